/*
 * Runs the removal as a dialogue: checks that something is installed, asks, removes, then reports
 * the removed, failed and kept parts in one message.
 */
#include "UninstallFlow.h"

#include "MessageBoxes.h"
#include "Uninstall.h"

int runUninstall(const QString &folder, const QString &shippedSettings)
{
    // Nothing to remove and a declined question both end with status 0, before any file is
    // touched.
    if (!installer::isInstalledIn(folder)) {
        platform::informationBox(QStringLiteral("Keyzel95 is not installed in ") + folder);
        return 0;
    }
    if (!platform::confirmBox(QStringLiteral("Remove Keyzel95 from %1 and from the applications menu?").arg(folder)))
        return 0;
    const installer::UninstallResult result = installer::uninstall(folder, shippedSettings, platform::confirmBox);
    QString text = result.failed.isEmpty()
        ? QStringLiteral("Keyzel95 has been removed from ") + folder
        : QStringLiteral("Keyzel95 could not be removed completely from %1:\n\n%2")
              .arg(folder, result.failed.join(QLatin1Char('\n')));
    if (!result.kept.isEmpty())
        text += QStringLiteral("\n\nLeft in place:\n") + result.kept.join(QLatin1Char('\n'));
    platform::informationBox(text);
    // Files left in place do not count as failures, so they leave the status at 0.
    return result.failed.isEmpty() ? 0 : 1;
}
