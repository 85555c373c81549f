/*
 * Checks the conversion between font sizes in points and font heights in pixels, in both
 * directions. The two have opposite signs: a positive size gives a negative height. Fixed tables
 * pin down the rounding, a sweep proves that converting there and back loses nothing, and the last
 * test covers results that do not fit an int.
 */
#include "Error.h"
#include "FontSize.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform;

TEST(FontSize, pointsAndPixelsConvertAtTheScreensResolution)
{
    struct Case {
        int points;
        int dpi;
        int height;
    };
    // The height is -(points * dpi / 72), rounded: 8 * 96 / 72 = 10.67 gives -11.
    const Case toHeight[] = {
        {8, 96, -11},   // 10.67
        {9, 96, -12},
        {10, 96, -13},  // 13.33
        {12, 96, -16},
        {72, 96, -96},
        {12, 120, -20},
        {3, 84, -4},    // 3.5: halves go away from zero
        {-3, 84, 4},
        {-8, 96, 11},   // a negative size is a positive (cell) height
        {0, 96, 0},
        {8, 72, -8},
    };
    for (const Case &c : toHeight) {
        SCOPED_TRACE(testing::Message() << c.points << " pt at " << c.dpi << " dpi");
        EXPECT_EQ(fontHeightFromSize(c.points, c.dpi), c.height);
    }

    // The way back is -(height * 72 / dpi), rounded: 11 * 72 / 96 = 8.25 gives 8.
    const Case toSize[] = {
        {8, 96, -11},   // 8.25
        {10, 96, -13},  // 9.75
        {2, 96, -2},    // 1.5
        {-8, 96, 11},
        {96, 96, -128},
        {72, 96, -96},
        {0, 96, 0},
        {20, 120, -33}, // 19.8
    };
    for (const Case &c : toSize) {
        SCOPED_TRACE(testing::Message() << c.height << " px at " << c.dpi << " dpi");
        EXPECT_EQ(fontSizeFromHeight(c.height, c.dpi), c.points);
    }
}

TEST(FontSize, everySizeSurvivesTheRoundTripAtTheUsualResolutions)
{
    // The round trip holds because these screens have at least one pixel per point. At 96 dpi,
    // rounding to half a pixel shifts the size by at most 0.375 points, which rounds away again.
    for (int dpi : {72, 96, 120, 144, 192}) {
        for (int points = -200; points <= 2000; ++points)
            ASSERT_EQ(fontSizeFromHeight(fontHeightFromSize(points, dpi), dpi), points) << points << " at " << dpi;
    }
}

TEST(FontSize, resultsBeyond32BitsAreAnOverflow)
{
    EXPECT_EQ(fontHeightFromSize(INT_MAX, 72), -INT_MAX);
    EXPECT_EQ(fontSizeFromHeight(INT_MIN + 1, 72), INT_MAX);
    // True for the overflow message alone; a normal return or a different message gives false.
    const auto overflows = [](auto convert) {
        try {
            convert();
        } catch (const Error &e) {
            return e.message() == QStringLiteral("Integer overflow");
        }
        return false;
    };
    EXPECT_TRUE(overflows([] { return fontHeightFromSize(INT_MAX, 96); }));
    EXPECT_TRUE(overflows([] { return fontHeightFromSize(INT_MIN, 72); })); // -INT_MIN has no int
    EXPECT_TRUE(overflows([] { return fontSizeFromHeight(INT_MIN, 72); }));
    // 100000000 * 72 is 7200000000, far beyond an int, even though the input itself fits.
    EXPECT_TRUE(overflows([] { return fontSizeFromHeight(-100000000, 1); }));
}
