/*
 * Lightens or darkens a colour until it is readable on a background. The ratio compares
 * gamma-expanded luminances, and the search blends towards white or black in even steps, testing
 * that ratio after each.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

double relativeLuminance(const QColor &c)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor mixed(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor withContrast(const QColor &colour, const QColor &background, double minimum)
{
    // Around 0.18 both ends contrast about equally: white gives 1.05 / 0.23 = 4.57, black 0.23 /
    // 0.05 = 4.6. Either side of it, this picks the stronger end.
    const QColor target = relativeLuminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    constexpr int steps = 50;
    for (int step = 0; step < steps; ++step) {
        // Step 0 tests colour unmixed; the last step mixes in 98 %.
        const QColor candidate = mixed(colour, target, double(step) / steps);
        if (contrastRatio(candidate, background) >= minimum)
            return candidate.toRgb();
    }
    return target;
}

} // namespace platform
