#pragma once

#include <QString>

namespace platform {

// The desktop clipboard, one operation at a time.
void clearClipboard();
QString clipboardText(); // empty when the clipboard holds no text
void setClipboardText(const QString &text); // replaces every format with this text

// A rich-text edit control that is never shown: it stages one line of text in one font and
// copies its selection to the clipboard as rich text together with the plain text.
// Like the Windows control it stands for, "select all" also covers the closing paragraph
// mark, so the selection is one longer than the text. Lengths count characters as this
// program does, in grapheme clusters (see Graphemes.h).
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

    // Replaces the clipboard's content with the selected characters (the paragraph mark is not
    // copied) as plain text, "text/html" and RTF ("text/rtf", and "text/richtext" for older
    // office suites), the rich forms in the control's font (see RichText.h). An empty selection
    // leaves the clipboard alone, as the Windows control does.
    void copyToClipboard() const;

private:
    QString m_text;
    int m_selLength = 0;
    QString m_family;
    int m_pointSize = 0;
};

} // namespace platform
