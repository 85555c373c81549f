#include "ProgramIcon.h"

namespace platform {

QIcon programIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/keyzel/icons/Keyzel95-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/keyzel/icons/Keyzel95-64.png"), QSize(64, 64));
    return icon;
}

} // namespace platform
