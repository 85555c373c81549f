#pragma once

#include <QString>

namespace platform {

// A settings file of the Windows INI kind, read and written by full path with the semantics of
// the Windows private-profile functions. Nothing is cached: every call opens the file, so an
// object may live as long or as short as is convenient.
//
// Reads: section and key names match without regard to case; the first matching section and
// the first matching key in it win; blanks around a value are dropped, then one pair of
// enclosing single or double quotes; a value is cut to its first 1023 characters; a missing
// file, section or key gives the default.
//
// Writes never lose data: every other byte of the file stays as it was, and the new content
// replaces the old file atomically. A refused write throws platform::Error with the message
// "Unable to write to <path>"; so does a section, key or value that would change the file's
// structure (a line break or NUL anywhere, a key holding '=' or starting with '[').
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def) const;

    // The value as a 32-bit whole number: optional sign and decimal digits, or "$"/"0x" and one
    // to eight hexadecimal digits. Anything else, or a value out of range, gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    QString m_fileName;
};

// The conversion readInteger applies to a value's text: the number, or def when the text is not one.
int textToInt(const QString &text, int def);

} // namespace platform
