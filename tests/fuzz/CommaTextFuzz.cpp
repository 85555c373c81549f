// libFuzzer target for the comma-text reader. The input is split twice, read as UTF-8 and as
// UTF-16 code units (the latter brings lone surrogates). Every item must come from the text,
// no surrogate pair may be cut, and the items must survive a round trip through their fully
// quoted form.

#include "FuzzCheck.h"

#include "CommaText.h"

#include <cstddef>
#include <cstdint>

namespace {

// "" stands for one " inside a quoted item.
QString doubledQuotes(const QString &item)
{
    QString out = item;
    return out.replace(u'"', QStringLiteral("\"\""));
}

void checkSplit(const QString &text)
{
    const QStringList items = platform::splitCommaText(text);

    const qsizetype nul = text.indexOf(QChar(0));
    const QString beforeNul = nul < 0 ? text : text.first(nul);
    if (nul >= 0)
        FUZZ_CHECK(platform::splitCommaText(beforeNul) == items);

    QStringList quoted;
    for (const QString &item : items) {
        FUZZ_CHECK(!item.contains(QChar(0)));
        // An item is a piece of the text, or of a quoted item with its quotes doubled.
        FUZZ_CHECK(beforeNul.contains(item) || beforeNul.contains(doubledQuotes(item)));
        if (text.isValidUtf16())
            FUZZ_CHECK(item.isValidUtf16());
        quoted += u'"' + doubledQuotes(item) + u'"';
    }
    FUZZ_CHECK(items.size() <= beforeNul.size());
    FUZZ_CHECK(platform::splitCommaText(quoted.join(u',')) == items);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    checkSplit(QString::fromUtf8(bytes, qsizetype(size)));
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i < size / 2; ++i)
        units[qsizetype(i)] = QChar(char16_t(data[2 * i] | data[2 * i + 1] << 8));
    checkSplit(units);
    return 0;
}
