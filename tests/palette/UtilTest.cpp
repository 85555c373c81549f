/*
 * Pins down the small text, arithmetic and list helpers by feeding them fixed inputs and comparing
 * the results. Ordinary values go through plain equality checks. Failing inputs go through a try
 * block that reports a test failure if the call returns, and otherwise compares the exact message
 * of the caught platform::Error. Those messages are therefore part of the contract: rewording one
 * breaks these tests.
 */
#include "Util.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Util, cutAfterLastAndReverseTextWorkOnWholeCharacters)
{
    // cut is the text before the last match, with the separator itself gone: "/Keyzel95" cut at
    // "/" leaves an empty text.
    struct Case {
        const char *text;
        const char *character;
        const char *cut;
        const char *reversed;
    };
    const Case cases[] = {
        {"/opt/keyzel/Keyzel95", "/", "/opt/keyzel", "59lezyeK/lezyek/tpo/"},
        {"Keyzel95", "/", "Keyzel95", "59lezyeK"},  // no separator: the whole text
        {"/Keyzel95", "/", "", "59lezyeK/"},
        {"", "/", "", ""},
        // e + COMBINING ACUTE is one character: it moves as a whole and is not an "e".
        {"ae\u0301e\u0301b", "e", "ae\u0301e\u0301b", "be\u0301e\u0301a"},
        {"ae\u0301be\u0301c", "e\u0301", "ae\u0301b", "ce\u0301be\u0301a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CutAfterLast(text, QString::fromUtf8(c.character)), QString::fromUtf8(c.cut));
        EXPECT_EQ(ReverseText(text), QString::fromUtf8(c.reversed));
    }
}

TEST(Util, intMaxAndCheckedArithmetic)
{
    EXPECT_EQ(IntMax(45, 28), 45);
    EXPECT_EQ(IntMax(28, 45), 45);
    EXPECT_EQ(IntMax(-3, -7), -3);

    EXPECT_EQ(CheckedAdd(INT_MAX - 1, 1), INT_MAX);
    // -2147441940 still fits an int. One step further, 46341 * 46341 = 2147488281 passes INT_MAX
    // (2147483647), so that product is in the failing list below.
    EXPECT_EQ(CheckedMul(-46341, 46340), -2147441940);
    // The unary plus turns each lambda into a plain function pointer. Without it the four lambdas
    // would have four different types and could not share one braced list.
    for (auto overflow : {+[] { CheckedAdd(INT_MAX, 1); }, +[] { CheckedAdd(INT_MIN, -1); },
                          +[] { CheckedMul(46341, 46341); }, +[] { CheckedMul(2000000000, 10); }}) {
        try {
            overflow();
            ADD_FAILURE() << "no overflow reported";
        } catch (const platform::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Integer overflow"));
        }
    }
}

TEST(Util, strToIntAcceptsDecimalWholeNumbersOnly)
{
    EXPECT_EQ(StrToInt(QStringLiteral("5")), 5);
    EXPECT_EQ(StrToInt(QStringLiteral("-12")), -12);
    EXPECT_EQ(StrToInt(QStringLiteral("+7")), 7);
    EXPECT_EQ(StrToInt(QStringLiteral("2147483647")), INT_MAX);
    // The last entry is a digit from another script and 2147483648 is INT_MAX + 1; both are
    // refused like ordinary garbage.
    for (const char *bad : {"", "found", "1.5", "12abc", " 5", "5 ", "0x10", "$10", "2147483648", "\u0665"}) {
        const QString text = QString::fromUtf8(bad);
        try {
            StrToInt(text);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const platform::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

TEST(Util, listItemReportsAnIndexOutsideTheList)
{
    const QStringList items = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(ListItem(items, 1), QStringLiteral("b"));
    // 2 equals the size of the list, so it is the first index past the end.
    for (int index : {2, -1}) {
        try {
            ListItem(items, index);
            ADD_FAILURE() << index;
        } catch (const platform::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (%1)").arg(index));
        }
    }
    try {
        ListItem({}, 0);
        ADD_FAILURE();
    } catch (const platform::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (0)"));
    }
}
