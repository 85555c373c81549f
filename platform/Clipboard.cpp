/*
 * Wraps the desktop clipboard and stages text for a rich copy. RichEdit holds text, font and a
 * selection that starts at the first character; copyToClipboard renders that selection in several
 * formats at once, so the receiving program can choose.
 */
#include "Clipboard.h"

#include "Graphemes.h"
#include "RichText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace platform {

void clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void RichEdit::clear()
{
    m_text.clear();
    m_selLength = 0;
}

void RichEdit::setText(const QString &text)
{
    m_text = text;
    // A length kept from the previous text could reach past the end of the new one.
    m_selLength = 0;
}

void RichEdit::selectAll()
{
    // The extra one is the paragraph mark: "abc" gives 4.
    m_selLength = graphemeCount(m_text) + 1;
}

void RichEdit::setSelLength(int length)
{
    m_selLength = std::clamp(length, 0, graphemeCount(m_text) + 1);
}

void RichEdit::setFont(const QString &family, int pointSize)
{
    m_family = family;
    m_pointSize = pointSize;
}

void RichEdit::copyToClipboard() const
{
    const QString selected = leftGraphemes(m_text, m_selLength);
    if (selected.isEmpty())
        return;
    // The clipboard takes ownership in setMimeData, so the object is not deleted here.
    auto *data = new QMimeData;
    data->setText(selected);
    data->setHtml(htmlFragment(selected, m_family, m_pointSize));
    // LibreOffice reads "text/rtf"; older OpenOffice-family suites read only "text/richtext".
    const QByteArray rtf = rtfDocument(selected, m_family, m_pointSize);
    data->setData(QStringLiteral("text/rtf"), rtf);
    data->setData(QStringLiteral("text/richtext"), rtf);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace platform
