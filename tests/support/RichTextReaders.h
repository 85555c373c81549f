#pragma once

// Readers for the rich text the clipboard carries, written apart from the writers: they know
// RTF, HTML and CSS, not our output. Unit tests and the rich-text fuzz target share them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What an RTF reader takes from a one-font document.
struct RtfContent
{
    QString fontName;
    int halfPoints = 0;
    QString text;
};

// Reads a one-font RTF document: decodes \uN (skipping \uc fallback characters), \'xx,
// escaped symbols, \tab and \par. Sets ok only when the document is 7-bit ASCII and one
// balanced group.
RtfContent readRtf(const QByteArray &rtf, bool *ok);

// What a strict HTML reader takes from a fragment: its character data (<br> read as a line
// break) and the style attribute of every element that has one.
struct HtmlContent
{
    QString text;
    QStringList styles;
};

// Sets ok only when every '<' opens a tag that ends at the next '>', every '&' starts a
// character reference of HTML's basic set or a numeric one, attribute values are double-quoted,
// and every element but the void ones (meta, br) closes in order.
HtmlContent readHtml(const QString &html, bool *ok);

struct CssDeclaration
{
    QString property; // lower case
    QString value;    // as written, blanks around it dropped
};

// The declarations of a style attribute, split at each ';' outside a string. Sets ok only when
// every string ends on its line and every declaration has a ':'.
QList<CssDeclaration> readCssDeclarations(const QString &style, bool *ok);

// The text of a value that is exactly one CSS string, its escapes undone. Sets ok only then.
QString readCssString(const QString &value, bool *ok);

// Undoes CSS string escapes: a backslash with one to six hex digits and an optional space, or
// a backslash before any other character.
QString cssUnescape(const QString &css);
