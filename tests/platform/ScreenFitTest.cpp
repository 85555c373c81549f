#include "ScreenFit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char *name;
    QRect frame;
    QRect area;
    QPoint place;
};

class ScreenFitTable : public testing::TestWithParam<FitCase>
{
};

TEST_P(ScreenFitTable, movesTheFrameIntoTheAreaAsLittleAsNeeded)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(platform::fitWithin(c.frame, c.area), c.place);
}

const QRect screen(0, 0, 1280, 1024);
const QRect panelled(0, 30, 1280, 994); // a panel along the top

const FitCase fitCases[] = {
    {"alreadyInside", QRect(540, 412, 200, 200), screen, QPoint(540, 412)},
    {"touchingTheEdges", QRect(0, 0, 1280, 1024), screen, QPoint(0, 0)},
    // 20 keys of 45 grown right from the centre reach 1441.
    {"grownPastTheRight", QRect(541, 412, 900, 520), screen, QPoint(380, 412)},
    {"grownPastTheBottom", QRect(540, 412, 200, 700), screen, QPoint(540, 324)},
    {"pastTheLeftAndTop", QRect(-50, -20, 300, 200), screen, QPoint(0, 0)},
    // Wider or taller than the area: the left and top edges stay on it.
    {"tallerThanTheScreen", QRect(540, 412, 225, 6169), screen, QPoint(540, 0)},
    {"widerThanTheScreen", QRect(300, 100, 1800, 300), screen, QPoint(0, 100)},
    {"largerBothWays", QRect(-500, 900, 8192, 8192), screen, QPoint(0, 0)},
    {"belowAPanel", QRect(100, 10, 300, 200), panelled, QPoint(100, 30)},
    {"tallUnderAPanel", QRect(100, 500, 300, 2000), panelled, QPoint(100, 30)},
    // The options dialog's designed place on a screen of 640 x 512 (1280 x 1024 at scale 2).
    {"fixedPlaceOnAScaledScreen", QRect(612, 271, 375, 205), QRect(0, 0, 640, 512), QPoint(265, 271)},
    {"secondScreenToTheRight", QRect(2400, 100, 400, 300), QRect(1280, 0, 1024, 768), QPoint(1904, 100)},
    {"emptyArea", QRect(10, 10, 100, 100), QRect(), QPoint(0, 0)},
};

INSTANTIATE_TEST_SUITE_P(ScreenFit, ScreenFitTable, testing::ValuesIn(fitCases),
                         [](const testing::TestParamInfo<FitCase> &info) { return info.param.name; });

} // namespace
