#include "Application.h"

#include "MessageBoxes.h"

#include <exception>

namespace platform {

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

Application::Application(int &argc, char **argv, const QString &title)
    : QApplication(argc, argv)
{
    setApplicationName(title);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        errorBox(errorBoxText(QString::fromUtf8(e.what())));
    }
    return false;
}

} // namespace platform
