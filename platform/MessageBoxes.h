#pragma once

#include <QString>

namespace platform {

// Every message to the user goes through one of these. Each box is modal, centred on the screen.

// Caption "Information", information icon, one button "OK".
void informationBox(const QString &text);

// Caption "Confirm", question icon, buttons "&Yes" (the default) and "&No".
// Esc and the close box answer No. Returns true for Yes.
bool confirmBox(const QString &text);

// The standard error box: critical icon, one button "OK", captioned with the application's
// display name. Use Application's error path rather than calling this from a handler.
void errorBox(const QString &text);

} // namespace platform
