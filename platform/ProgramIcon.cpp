#include "ProgramIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace platform {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {32, 64}) {
        QImageReader reader(QStringLiteral(":/keyzel/icons/Keyzel95-%1.png").arg(size), "png");
        // Detecting the format would load every image format plug-in on the system to ask it
        // first; the built-in PNG reader needs none.
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace platform
