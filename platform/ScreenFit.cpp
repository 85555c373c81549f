#include "ScreenFit.h"

#include <algorithm>

namespace platform {

namespace {

// The start of a span of length size along an axis, moved into [first, first + room).
int fitSpan(int start, int size, int first, int room)
{
    // 64 bits: a frame may reach far beyond the screen.
    const qint64 end = qint64(start) + size;
    const qint64 last = qint64(first) + room;
    qint64 fitted = start;
    if (end > last)
        fitted = last - size;
    return int(std::max<qint64>(fitted, first));
}

} // namespace

QPoint fitWithin(const QRect &frame, const QRect &area)
{
    return QPoint(fitSpan(frame.x(), frame.width(), area.x(), area.width()),
                  fitSpan(frame.y(), frame.height(), area.y(), area.height()));
}

} // namespace platform
