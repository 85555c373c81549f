#pragma once

#include <QStringList>

namespace platform {

// Splits one line of comma text into its items:
//  1. characters 1..32 (blanks and control characters) before an item are skipped;
//  2. an item that begins with '"' runs to the next single '"'; "" inside stands for one '"';
//     without a closing quote the item is the rest of the text less its last character;
//     text straight after a closing quote begins the next item;
//  3. any other item runs up to the next character 0..32 or comma, and may be empty;
//  4. after an item, characters 1..32 are skipped, then one comma and the blanks after it;
//  5. ",," gives an empty item, a leading comma an empty first item, a trailing comma nothing
//     more; an empty or all-blank text gives no items.
// Characters beyond ASCII are ordinary item characters. A NUL ends the text, as it ends the
// C string the platform's list reader walks.
QStringList splitCommaText(const QString &text);

} // namespace platform
