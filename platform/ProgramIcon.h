#pragma once

#include <QIcon>
#include <QList>

namespace platform {

// The picture of Keyzel95: a key cap showing é, from icons/ in 32 and 64 pixels square. Set once
// on the application, which every window shows unless it sets its own.
QIcon programIcon();

// One image of the icon, compiled in: width × height premultiplied ARGB pixels, row by row.
struct IconImage
{
    int width;
    int height;
    const quint32 *pixels;
};

// The images, generated at build time from icons/ (tools/embedicon).
QList<IconImage> programIconImages();

} // namespace platform
