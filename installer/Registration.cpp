/*
 * Builds the desktop entry and icon for an installed folder and writes both below the user's data
 * folder. completeInstallation calls registerInstallation, which takes its bytes from iconContent
 * and desktopEntry; the entry starts from a built-in resource and has the folder's paths worked
 * in. Removal uses the same file names, paths and folder line to find what to delete, so a change
 * here also changes what it recognises.
 */
#include "Registration.h"

#include "FileWrite.h"
#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace installer {

namespace {

// A value of type string: backslashes and control characters escaped.
QString escapeString(const QString &text)
{
    // One pass over the input, so a backslash added here is not escaped again. A line feed in a
    // folder name cannot split the entry's line, which removal compares whole.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/keyzel/desktop/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString appId = QStringLiteral(KEYZEL_APP_ID);

} // namespace

QStringList shippedFileNames()
{
    return {QStringLiteral("Keyzel95"),     QStringLiteral("Keyzel95.ini"), QStringLiteral("Keyzel95.wri"),
            QStringLiteral("Keyzel95.hlp"), QStringLiteral("Vendor.txt"),   QStringLiteral("Install.txt")};
}

QString desktopEntryPath()
{
    return platform::dataHome() + QStringLiteral("applications/") + appId + QStringLiteral(".desktop");
}

QString iconPath()
{
    return platform::dataHome() + QStringLiteral("icons/hicolor/scalable/apps/") + appId + QStringLiteral(".svg");
}

QString execArgument(const QString &argument)
{
    // Order matters: shell-style quoting first, then percent signs, then the string escapes. A $
    // becomes \$ and leaves as \\$; one backslash becomes two and leaves as four. A % is doubled
    // because a single one starts a field code.
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The string escapes apply first when the entry is read, so the quoting's backslashes double.
    return escapeString(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

QString folderLine(const QString &folder)
{
    return QStringLiteral("X-Keyzel95-Folder=") + escapeString(folder);
}

QByteArray desktopEntry(const QString &folder, const QString &installer)
{
    const QString program = folder + QStringLiteral("Keyzel95");
    QStringList lines;
    const QStringList shipped = QString::fromUtf8(resource(QStringLiteral("entry.desktop"))).split(QLatin1Char('\n'));
    for (const QString &line : shipped) {
        // One shipped line becomes two: Exec is a command line and needs quoting, while TryExec is
        // a plain path and gets the string escapes alone.
        if (line.startsWith(QStringLiteral("Exec="))) {
            lines << QStringLiteral("Exec=") + execArgument(program)
                  << QStringLiteral("TryExec=") + escapeString(program);
        } else if (!line.isEmpty()) {
            lines << line;
        }
    }
    // Actions and the folder line join the group the shipped text ends in, so they must precede
    // the new group header, which claims all keys after it.
    lines << QStringLiteral("Actions=Uninstall;") << folderLine(folder) << QString()
          << QStringLiteral("[Desktop Action Uninstall]") << QStringLiteral("Name=Uninstall Keyzel95")
          << QStringLiteral("Exec=") + execArgument(installer) + QStringLiteral(" --uninstall ")
                 + execArgument(folder);
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray iconContent()
{
    return resource(QStringLiteral("icon.svg"));
}

std::optional<QString> registerInstallation(const QString &folder, const QString &installer)
{
    // The icon goes first and the loop stops at the first failure, so no entry is written when the
    // icon could not be.
    const std::pair<QString, QByteArray> files[] = {{iconPath(), iconContent()},
                                                    {desktopEntryPath(), desktopEntry(folder, installer)}};
    for (const auto &[path, content] : files) {
        QString reason;
        if (!QDir().mkpath(QFileInfo(path).path()))
            return QStringLiteral("Unable to create directory ") + QFileInfo(path).path();
        if (!platform::writeWholeFile(path, content, &reason))
            return QStringLiteral("Unable to write %1: %2").arg(path, reason);
    }
    return std::nullopt;
}

QString completeInstallation(const QString &folder, const QString &installer)
{
    // The files are already copied, so a failed registration only adds its reason to the success
    // message.
    const QString done = QStringLiteral("InstallationComplete\n\nKeyzel95 is in ") + folder;
    if (const std::optional<QString> problem = registerInstallation(folder, installer))
        return done + QStringLiteral("\n\nIt could not be added to the applications menu:\n") + *problem;
    return done + QStringLiteral("\nand in the applications menu (Accessories or Utilities).");
}

} // namespace installer
