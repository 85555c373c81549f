#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// The one exception type of both programs. A handler that meets a condition it cannot handle
// throws it; the guard the handler runs in shows the message in the standard error box and the
// program goes on (see Guarded.h).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace platform
