/*
 * Builds folder paths from environment variables, or under the home folder when the variable holds
 * no absolute path.
 */
#include "XdgFolders.h"

#include "FileServices.h"

#include <QDir>

namespace platform {

namespace {

QString fromEnvironment(const char *variable, const QString &underHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(value))
        return withTrailingSlash(value);
    // underHome must bring its own trailing slash, as none is added here.
    return withTrailingSlash(QDir::homePath()) + underHome;
}

} // namespace

QString dataHome()
{
    return fromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share/"));
}

QString configHome()
{
    return fromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config/"));
}

} // namespace platform
