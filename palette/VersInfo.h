#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

// Gives access to the fixed file information (VS_FIXEDFILEINFO) of the version resource held by
// its TVersionInfoResource. FRecord points into that component's block without owning it, or is
// null (also when the resource's fixed part is too short to be one); the component clears it
// before releasing the block.
class TFixedFileVersionInfo
{
public:
    const char *FRecord = nullptr;
};

// Reads the version resource of a program file, by default the running program's own, and offers
// its ten standard strings. The component keeps a private copy of the whole resource and looks
// each string up in it on every read, so nothing is cached.
//
// Every failure (no file, no resource, a malformed one, a missing string) reads as empty texts;
// nothing is reported or thrown except running out of memory.
class TVersionInfoResource : public QObject
{
    Q_OBJECT

public:
    explicit TVersionInfoResource(QObject *owner = nullptr);

    // The file to read; empty means the running program. Writing always reads the file again,
    // even when the name is unchanged.
    const QString &Filename() const { return FFilename; }
    void setFilename(const QString &filename);

    // For a component living in a shared library, whether to read the program's file rather than
    // the library's. Our code is linked into the programs themselves, so both choices read the
    // running program; a change still reads it again, an unchanged value does nothing.
    bool ForceEXE() const { return FForceEXE; }
    void setForceEXE(bool forceExe);

    // Called by the owner once its stored properties are set: reads the resource.
    void Loaded();

    // Discards what the component holds and reads the chosen file's resource afresh.
    void ReadVersionInfo();

    // The string with the given index (0 CompanyName ... 9 Comments); empty for any other index.
    QString GetIndexedString(int index) const;
    // The named string of the current translation, or an empty text.
    QString GetStringValue(const QString &key) const;

    QString CompanyName() const { return GetIndexedString(0); }
    QString FileDescription() const { return GetIndexedString(1); }
    QString FileVersion() const { return GetIndexedString(2); }
    QString InternalName() const { return GetIndexedString(3); }
    QString LegalCopyright() const { return GetIndexedString(4); }
    QString LegalTrademarks() const { return GetIndexedString(5); }
    QString OriginalFilename() const { return GetIndexedString(6); }
    QString ProductName() const { return GetIndexedString(7); }
    QString ProductVersion() const { return GetIndexedString(8); }
    QString Comments() const { return GetIndexedString(9); }

    // The translation keys of the resource ("080904E4"), in resource order, duplicates kept.
    const QStringList &Translations() const { return FTranslations; }
    const TFixedFileVersionInfo &FixedInfo() const { return FFixedInfo; }
    // The size of the held copy of the resource; 0 when there is none.
    quint32 InfoSize() const { return FInfoSize; }

private:
    QString FFilename;
    bool FForceEXE = false;
    // In this order so that destruction drops FFixedInfo's reference before the block it points into.
    std::unique_ptr<char[]> FInfoBlock;
    quint32 FInfoSize = 0;
    QStringList FTranslations;
    int FTranslationIndex = 0;
    TFixedFileVersionInfo FFixedInfo;
};
