/*
 * Turns characters into text for people, with Unicode data from ICU: names and code points to
 * describe a character, and a caption that stays visible on a button.
 */
#include "CharNames.h"

#include <QStringList>

#include <unicode/uchar.h>

#include <algorithm>

namespace {

constexpr char32_t dottedCircle = 0x25CC;
constexpr char32_t openBox = 0x2423; // the visible blank

bool isCombiningMark(char32_t c)
{
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

bool hasNoGlyph(char32_t c)
{
    const UChar32 u = static_cast<UChar32>(c);
    return u_isUWhiteSpace(u) || u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)
        || u_charType(u) == U_CONTROL_CHAR;
}

} // namespace

QString unicodeName(char32_t codePoint)
{
    // A name that does not fit makes ICU report an error, and the result is then an empty string.
    char name[256];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_charName(static_cast<UChar32>(codePoint), U_EXTENDED_CHAR_NAME, name, sizeof name, &error);
    return U_SUCCESS(error) ? QString::fromLatin1(name, length) : QString();
}

QString codePointText(char32_t codePoint)
{
    // Four is a minimum width: 0xE9 gives U+00E9, while 0x1F600 keeps its five digits.
    return QStringLiteral("U+%1").arg(static_cast<uint>(codePoint), 4, 16, QLatin1Char('0')).toUpper();
}

QString characterName(const QString &character)
{
    QStringList names;
    QStringList codePoints;
    for (const char32_t c : character.toUcs4()) {
        names.append(unicodeName(c));
        codePoints.append(codePointText(c));
    }
    return names.join(QStringLiteral(" + ")) + QStringLiteral(" (") + codePoints.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString keyCaption(const QString &character)
{
    const QList<uint> codePoints = character.toUcs4();
    if (codePoints.isEmpty())
        return character;
    QString caption = character;
    if (std::all_of(codePoints.begin(), codePoints.end(), hasNoGlyph)) {
        const char32_t standIn = u_isUWhiteSpace(static_cast<UChar32>(codePoints.front())) ? openBox : dottedCircle;
        caption = QString::fromUcs4(&standIn, 1);
    } else if (isCombiningMark(codePoints.front())) {
        // Only a leading mark lacks a base; one that follows a letter already has something to sit
        // on.
        caption.prepend(QString::fromUcs4(&dottedCircle, 1));
    }
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}
