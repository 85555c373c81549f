#pragma once

#include <QString>

namespace platform {

// A settings file of the Windows INI kind, read and written by full path with the semantics of
// the Windows private-profile functions. Nothing is cached: every call opens the file, so an
// object may live as long or as short as is convenient.
//
// Only a regular file of at most SmallFileLimit bytes is read (see FileServices.h), without ever
// blocking; a FIFO, a device, a folder or a larger file reads as a missing one. A byte-order mark
// at the very start says the encoding: UTF-8, UTF-16LE or UTF-16BE. Without one the file is
// UTF-8, or Windows-1252 when it is not valid UTF-8 (so is the text after a UTF-8 mark that is
// not valid UTF-8). A U+FEFF anywhere else is an ordinary character. Lines end with LF, CR LF
// or CR.
//
// Reads: section and key names passed in lose their spaces at either end and match without
// regard to case; the first matching section and the first matching key in it win. In the file,
// a section header is '[' and a name up to the first ']' (the rest of that line is ignored);
// blanks (space, tab, vertical tab) around names and values are dropped; a NUL ends a name or a
// value; a line starting with ';' is a comment; a line without '=' is never a key; lines before
// the first section belong to no section ("[]" is the section with the empty name). A value loses
// one pair of enclosing single or double quotes and is cut to its first 1023 characters (grapheme
// clusters). A missing or unreadable file, section or key gives the default, less its trailing
// spaces.
//
// Writes never lose data: every other byte of the file stays as it was, in its encoding and with
// its mark, and the new content replaces the old file whole (rewriteSmallFile: the file keeps its
// owner, group and permission bits, and a link to it stays a link). A new key goes after the last
// entry of its section, a new section at the end of the file, both with the file's own line break
// (CR LF in a new file, which is UTF-8 without a mark). A value with blanks at either end, or
// enclosed in one pair of quotes, is written inside double quotes so that it reads back exactly.
// A Windows-1252 file stays so unless the new text has no code there; then the whole file is
// rewritten as UTF-8. A refused or failed write throws platform::Error with the message "Unable
// to write to <path>" and leaves the file as it was; so does a file that is there but not
// readable or not writable, and a name or value that would change the file's structure or could
// not be read back: a line break (CR, LF, U+0085, U+2028, U+2029) or NUL anywhere, a key holding
// '=' or starting with '[' or ';', a section holding ']', a name with a tab or vertical tab at
// either end.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def) const;

    // The value as a 32-bit whole number: optional sign and decimal digits, or "$"/"0x" and one
    // to eight hexadecimal digits ("$FFFFFFFF" is -1). Anything else, or a decimal out of range,
    // gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    QString m_fileName;
};

// Whether two section or key names passed to IniFile name the same entry: they match without
// regard to case once the spaces at either end are dropped.
bool sameName(const QString &a, const QString &b);

// The conversion readInteger applies to a value's text: the number, or def when the text is not one.
int textToInt(const QString &text, int def);

} // namespace platform
