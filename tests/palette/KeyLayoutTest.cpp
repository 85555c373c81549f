/*
 * Checks the arithmetic of the key grid without any window: where keys go, how large the client
 * area is, where an arrow key leads, and how sizes are limited. The layout cases stand in one
 * table that a single parameterised test runs through. Values too large for 32 bits are expected
 * to be reported as overflow, not wrapped round.
 */
#include "KeyLayout.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// An empty width or height means that this side could not be computed. On overflow the positions
// still list the keys placed before it happened.
struct LayoutCase {
    const char *name;
    int keys;
    int columns;
    int keySize;
    QList<QPoint> positions;
    std::optional<int> width;
    std::optional<int> height;
    bool overflow;
};

class KeyLayoutTable : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(KeyLayoutTable, placesKeysAndSizesTheClientArea)
{
    const LayoutCase &c = GetParam();
    const KeyGrid grid = layoutKeys(c.keys, c.columns, c.keySize);
    EXPECT_EQ(grid.keys, c.positions);
    EXPECT_EQ(grid.clientWidth, c.width);
    EXPECT_EQ(grid.clientHeight, c.height);
    EXPECT_EQ(grid.overflow, c.overflow);
}

// Builds one row from the left edge: row(2, 45, 45) gives (0, 45) and (45, 45).
QList<QPoint> row(int count, int keySize, int top = 0)
{
    QList<QPoint> points;
    for (int k = 0; k < count; ++k)
        points.append(QPoint(k * keySize, top));
    return points;
}

// With columns given, the width is columns * size however few keys there are; with none it is keys
// * size, as in 7 * 45 = 315. A key is placed if its corner fits in 32 bits: 2000000000 does, but
// its far edge at 3000000000 or more does not, and the layout stops there.
const LayoutCase layoutCases[] = {
    {"sevenInFiveColumns", 7, 5, 45, row(5, 45) + row(2, 45, 45), 225, 90, false},
    {"fullRowOpensNoSecondRow", 5, 5, 45, row(5, 45), 225, 45, false},
    {"shortRowKeepsFullWidth", 3, 5, 45, row(3, 45), 225, 45, false},
    {"noCharacters", 0, 5, 45, {}, 225, 0, false},
    {"noColumnsPutsAllOnOneRow", 7, 0, 45, row(7, 45), 315, 45, false},
    {"negativeColumnsPutsAllOnOneRow", 3, -4, 30, row(3, 30), 90, 30, false},
    {"noColumnsNoCharacters", 0, 0, 45, {}, 0, 0, false},
    {"oneColumn", 3, 1, 28, {QPoint(0, 0), QPoint(0, 28), QPoint(0, 56)}, 28, 84, false},
    // Beyond the forty keys of old every character still gets its own place.
    {"fortyThreeCharacters", 43, 10, 20,
     row(10, 20) + row(10, 20, 20) + row(10, 20, 40) + row(10, 20, 60) + row(3, 20, 80), 200, 100, false},
    // The second key's right edge leaves 32 bits: the first key stays placed, no client size.
    {"overflowAlongTheRow", 3, 5, 2000000000, {QPoint(0, 0), QPoint(2000000000, 0)}, std::nullopt,
     std::nullopt, true},
    // All keys placed, but the width of five keys does not fit.
    {"overflowInTheWidth", 1, 5, 1000000000, {QPoint(0, 0)}, std::nullopt, 1000000000, true},
    {"overflowDownTheColumn", 4, 1, 1000000000,
     {QPoint(0, 0), QPoint(0, 1000000000), QPoint(0, 2000000000)}, std::nullopt, std::nullopt, true},
    {"zeroKeySize", 3, 2, 0, {QPoint(0, 0), QPoint(0, 0), QPoint(0, 0)}, 0, 0, false},
};

// The case names become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(KeyLayout, KeyLayoutTable, testing::ValuesIn(layoutCases),
                         [](const testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

} // namespace

TEST(KeyLayout, arrowsMoveAlongRowsAndColumnsAndStopAtTheEdges)
{
    // 7 keys in rows of 3:  0 1 2 / 3 4 5 / 6
    struct Case {
        int from;
        KeyStep step;
        int to;
    };
    // A step with no key at its end stays put: below 4 would be 7, which does not exist, and 2
    // does not wrap to the next row. Key 6 stays on Right because it is the last, although its row
    // has room.
    const Case cases[] = {
        {0, KeyStep::Right, 1}, {2, KeyStep::Right, 2}, {3, KeyStep::Left, 3}, {4, KeyStep::Left, 3},
        {1, KeyStep::Down, 4},  {4, KeyStep::Down, 4},  {3, KeyStep::Down, 6}, {6, KeyStep::Up, 3},
        {1, KeyStep::Up, 1},    {6, KeyStep::Right, 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(neighbourKey(c.from, 7, 3, c.step), c.to) << c.from;
    // One row when columns is below 1.
    EXPECT_EQ(neighbourKey(5, 7, 0, KeyStep::Right), 6);
    EXPECT_EQ(neighbourKey(5, 7, 0, KeyStep::Down), 5);
}

TEST(KeyLayout, geometryAndFontStayWithinWhatQtDraws)
{
    EXPECT_EQ(clampKeySide(45), 45);
    EXPECT_EQ(clampKeySide(-45), 0);
    EXPECT_EQ(clampKeySide(2000000000), maxKeySide);
    // Sides are cut to a range from 0 up to their maximum, while positions may be negative and are
    // limited equally in both directions. A font size is raised to at least 1, since Qt does not
    // accept a point size of 0.
    EXPECT_EQ(clampWindowSide(9225), maxWindowSide);
    EXPECT_EQ(clampWindowSide(-1), 0);
    EXPECT_EQ(clampPosition(-2000000000), -maxWindowSide);
    EXPECT_EQ(clampPosition(-45), -45);
    EXPECT_EQ(keyFontPointSize(12), 12);
    EXPECT_EQ(keyFontPointSize(0), 1);
    EXPECT_EQ(keyFontPointSize(2000000000), 1000);
}
