#pragma once

#include <QColor>

namespace platform {

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21 (black on
// white).
double contrastRatio(const QColor &a, const QColor &b);

// colour itself when it has at least the given contrast with background; otherwise colour mixed
// with white (on a dark background) or black (on a light one), as little as reaches it, or the
// far end where nothing does.
QColor withContrast(const QColor &colour, const QColor &background, double minimum);

} // namespace platform
