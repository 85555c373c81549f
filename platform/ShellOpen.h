#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// What shellOpen hands to the desktop for target, or an empty QUrl when it refuses it: a web
// address (a bare host such as "www.example.com" is taken as http, whatever lies in the current
// folder), a mailto address, or a file or folder that exists, named by an absolute path or a
// file URL. Every other scheme is refused, so text from a label or a file
// can never start a program of the desktop's choosing.
QUrl shellOpenUrl(const QString &target);

// Opens target in the desktop's handler for it (the browser for a web address) and returns at
// once. No command line is built from the text: the address goes to the desktop as a URL.
// Returns false when the target is refused or no handler takes it.
bool shellOpen(const QString &target);

} // namespace platform
