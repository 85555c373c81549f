/*
 * Sets up the application object and shows an exception that a handler caught in an error box.
 */
#include "Application.h"

#include "DeferredIconStyle.h"
#include "Guarded.h"
#include "MessageBoxes.h"

#include <exception>

namespace platform {

QString errorBoxText(const QString &message)
{
    // Compares character codes. Digits and letters come after the full stop, so "Error 5" becomes
    // "Error 5.", while a text that already ends in one stays unchanged.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

Application::Application(int &argc, char **argv, const QString &title)
    : QApplication(argc, argv)
{
    setApplicationName(title);
    setStyle(new DeferredIconStyle);
}

// The pointer must not be null, since rethrowing a null one is undefined. An exception leaving
// this noexcept function would end the program, hence the second try block.
void showEscapedError(std::exception_ptr error) noexcept
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    try {
        errorBox(errorBoxText(message));
    } catch (...) {
        // Nothing is left to tell the user with; the program goes on.
    }
}

} // namespace platform
