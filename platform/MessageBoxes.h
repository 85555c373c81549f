#pragma once

#include <QString>

namespace platform {

// Every message to the user goes through one of these. Each box is modal, centred on the screen,
// and shows its text as plain text: messages quote settings and paths, which must never become
// links or make the box load a resource.

// Caption "Information", information icon, one button "OK".
void informationBox(const QString &text);

// Caption "Confirm", question icon, buttons "&Yes" (the default) and "&No".
// Esc and the close box answer No. Returns true for Yes.
bool confirmBox(const QString &text);

// The standard error box: critical icon, one button "OK", captioned with the application's
// display name. Handlers leave this to platform::guarded() and platform::runGuarded().
void errorBox(const QString &text);

} // namespace platform
