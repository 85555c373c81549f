#include "ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace platform {

QUrl shellOpenUrl(const QString &target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return {};
    // No working folder: a bare host such as "www.example.com" stays a web address even where a
    // file of that name lies in the current folder. Only an absolute path names a file.
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid())
        return {};
    if (url.isLocalFile())
        return QFileInfo::exists(url.toLocalFile()) ? url : QUrl();
    const QString scheme = url.scheme();
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? QUrl() : url;
    if (scheme == u"mailto")
        return url.path().isEmpty() ? QUrl() : url;
    return {};
}

bool shellOpen(const QString &target)
{
    const QUrl url = shellOpenUrl(target);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}

} // namespace platform
