#pragma once

#include <QString>

namespace testsupport {

// Text written in the test's UTF-8 source.
inline QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace testsupport
