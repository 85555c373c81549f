#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The desktop clipboard, one operation at a time.
void clearClipboard();
QString clipboardText(); // empty when the clipboard holds no text
void setClipboardText(const QString &text); // replaces every format with this text

// Rich text in one font, as other programs read it from the clipboard: an RTF document
// ("text/rtf"; "Rich Text Format" on Windows) and an HTML fragment ("text/html").
QByteArray rtfDocument(const QString &text, const QString &fontFamily, int pointSize);
QString htmlFragment(const QString &text, const QString &fontFamily, int pointSize);

// A rich-text edit control that is never shown: it stages one line of text in one font and
// copies its selection to the clipboard as rich text together with the plain text.
// Like the Windows control it stands for, "select all" also covers the closing paragraph
// mark, so the selection is one longer than the text.
class RichEdit
{
public:
    void clear();
    QString text() const { return m_text; }
    void setText(const QString &text);

    void selectAll();
    int selLength() const { return m_selLength; }
    void setSelLength(int length);

    void setFont(const QString &family, int pointSize);

    // Puts the selected characters on the clipboard as plain text, HTML and RTF.
    void copyToClipboard() const;

private:
    QString m_text;
    int m_selLength = 0;
    QString m_family;
    int m_pointSize = 0;
};

} // namespace platform
