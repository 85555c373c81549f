/*
 * Both conversions share one negated, rounded division with the factors swapped, so sizes and
 * heights carry opposite signs.
 */
#include "FontSize.h"

#include "Error.h"

#include <QtGlobal>

#include <climits>

namespace platform {

namespace {

// -(a × b ÷ c), rounded as the platform's MulDiv rounds.
int negatedMulDiv(int a, int b, int c)
{
    Q_ASSERT(c > 0);
    const qint64 product = qint64(a) * b;
    // Doubling keeps the half exact: 9 points at 100 dpi give (1800 + 72) / 144 = 13, returned as
    // -13.
    const qint64 magnitude = (2 * qAbs(product) + c) / (2 * qint64(c));
    if (magnitude > INT_MAX)
        throw Error(QStringLiteral("Integer overflow"));
    return int(product < 0 ? magnitude : -magnitude);
}

} // namespace

int fontHeightFromSize(int points, int dpi)
{
    return negatedMulDiv(points, dpi, 72);
}

int fontSizeFromHeight(int height, int dpi)
{
    return negatedMulDiv(height, 72, dpi);
}

} // namespace platform
