/*
 * Turns the compiled-in pixel arrays into one icon holding a pixmap for each image.
 */
#include "ProgramIcon.h"

#include <QImage>
#include <QPixmap>

namespace platform {

QIcon programIcon()
{
    QIcon icon;
    // QImage wraps the pixels without copying them; 32-bit rows need no padding.
    for (const IconImage &image : programIconImages())
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(image.pixels), image.width,
                                                 image.height, QImage::Format_ARGB32_Premultiplied)));
    return icon;
}

} // namespace platform
