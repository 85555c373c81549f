#pragma once

#include <QPoint>
#include <QRect>

namespace platform {

// Where a window's frame goes so that it lies within area (a screen's available part): moved as
// little as needed. A frame wider or taller than area is put at area's left or top edge, so the
// menu bar and the first keys stay on the screen.
QPoint fitWithin(const QRect &frame, const QRect &area);

} // namespace platform
