/*
 * Loads a file's version resource into one memory block and answers string queries from it.
 * ReadVersionInfo does the loading, and setting the file name, changing the flag or calling Loaded
 * leads to it. It fills the block, the pointer to the fixed part and the list of translations
 * together, so the three describe the same file. GetIndexedString maps a number to a key, and
 * GetStringValue looks that key up under the current translation.
 */
#include "VersInfo.h"

#include "VersionResource.h"

#include <QtEndian>

namespace {

// The ten standard strings, in the order of their indexes.
const char *const standardKeys[] = {
    "CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
    "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion", "Comments",
};

// VS_FIXEDFILEINFO is thirteen 32-bit fields.
constexpr quint32 fixedFileInfoSize = 52;

} // namespace

TVersionInfoResource::TVersionInfoResource(QObject *owner)
    : QObject(owner)
{
}

void TVersionInfoResource::setFilename(const QString &filename)
{
    FFilename = filename;
    ReadVersionInfo();
}

void TVersionInfoResource::setForceEXE(bool forceExe)
{
    if (forceExe == FForceEXE)
        return;
    FForceEXE = forceExe;
    ReadVersionInfo();
}

void TVersionInfoResource::Loaded()
{
    ReadVersionInfo();
}

void TVersionInfoResource::ReadVersionInfo()
{
    // The fixed record points into the block, so it is cleared before the block is released.
    // Starting from empty also means that a failed read leaves nothing of the previous file
    // behind.
    FTranslations.clear();
    FFixedInfo.FRecord = nullptr;
    FInfoBlock.reset();
    FInfoSize = 0;

    // /proc/self/exe opens the running program's file even after it was moved or replaced.
    const QString file = FFilename.isEmpty() ? QStringLiteral("/proc/self/exe") : FFilename;
    const quint32 size = platform::fileVersionInfoSize(file);
    if (size != 0) {
        FInfoBlock = std::make_unique<char[]>(size);
        // A file that changed between the two calls counts as having no resource.
        if (platform::fileVersionInfo(file, size, FInfoBlock.get()))
            FInfoSize = size;
        else
            FInfoBlock.reset();
    }

    if (FInfoBlock) {
        const QByteArrayView block(FInfoBlock.get(), FInfoSize);
        QByteArrayView value;
        quint32 length = 0;
        // The length check keeps FRecord null for a record that is too short, so its users can
        // rely on all thirteen fields being there.
        if (platform::verQueryValue(block, u"\\", &value, &length) && length >= fixedFileInfoSize)
            FFixedInfo.FRecord = value.data();
        if (platform::verQueryValue(block, u"\\VarFileInfo\\Translation", &value, &length)) {
            // Each entry is four bytes, the language and then the code page, both little-endian.
            // The bytes 09 08 E4 04 give 0809 and 04E4, hence "080904E4". The loop condition
            // leaves out a trailing piece shorter than four bytes.
            for (quint32 at = 0; at + 4 <= length; at += 4) {
                const quint16 language = qFromLittleEndian<quint16>(value.data() + at);
                const quint16 codePage = qFromLittleEndian<quint16>(value.data() + at + 2);
                FTranslations.append(QStringLiteral("%1%2")
                                          .arg(language, 4, 16, QLatin1Char('0'))
                                          .arg(codePage, 4, 16, QLatin1Char('0'))
                                          .toUpper());
            }
        }
    }
    // The new file may have fewer translations than the last. With none at all the index is 0 and
    // still out of range, which is why GetStringValue checks it again.
    if (FTranslationIndex >= FTranslations.size())
        FTranslationIndex = 0;
}

QString TVersionInfoResource::GetIndexedString(int index) const
{
    if (index < 0 || index >= int(std::size(standardKeys)))
        return {};
    return GetStringValue(QString::fromLatin1(standardKeys[index]));
}

QString TVersionInfoResource::GetStringValue(const QString &key) const
{
    const QString translation =
        FTranslationIndex < FTranslations.size() ? FTranslations.at(FTranslationIndex) : QString();
    // For example "\StringFileInfo\080904E4\ProductName". The key must match the spelling built in
    // ReadVersionInfo: four hexadecimal digits for each part, padded with zeros.
    const QString path = QStringLiteral("\\StringFileInfo\\") + translation + QLatin1Char('\\') + key;
    if (!FInfoBlock)
        return {};
    QByteArrayView value;
    quint32 length = 0;
    if (!platform::verQueryValue(QByteArrayView(FInfoBlock.get(), FInfoSize), path, &value, &length))
        return {};
    return platform::versionText(value);
}
