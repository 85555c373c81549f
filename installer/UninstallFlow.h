#pragma once

#include <QString>

// Install --uninstall: asks first, removes the installation in folder (see Uninstall.h) and tells
// what was done. shippedSettings is the installer's own Keyzel95.ini. Returns the exit status:
// 0 when nothing failed.
int runUninstall(const QString &folder, const QString &shippedSettings);
