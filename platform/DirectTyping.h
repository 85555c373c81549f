#pragma once

#include <QString>

namespace platform {

// Typing text into the window that has the keyboard focus, as if it came from the keyboard: on
// X11 with the XTEST extension, through libxdo (the library behind xdotool). libxdo is loaded at
// the first call of any of these functions, never at start-up.

// Whether typing is possible: the X11 platform, a server with XTEST and libxdo on the system.
// The first call looks; later calls answer from memory.
bool directTypingAvailable();

// Types text into the focused window, in order: any Unicode text, including characters that no
// key of the current layout produces, combining marks and characters beyond the BMP. Such
// characters are bound to spare key codes first (see prepareTyping). Modifiers pressed for a
// character are released after it. The characters of alsoPrepare are bound as prepareTyping
// does. Throws Error when typing is not available or a character cannot be typed.
void typeText(const QString &text, const QString &alsoPrepare = QString());

// Binds the characters that no key of the layout gives to spare key codes, as far as there are
// any, so that typing them later changes nothing: each change of the key map makes every client
// reload it, clicks arriving meanwhile can go astray, and a program that reads the map only when
// it handles a key press needs the binding to last until then. Opens what typing keeps until
// endTyping (a connection to the display, the key map, libxdo's context), so that a click costs
// little more than its keys. Throws Error as typeText does.
void prepareTyping(const QString &characters);

// Undoes the bindings of spare key codes, so that the key map is the user's again, and closes
// what prepareTyping opened. Also done when the program ends.
void endTyping();

} // namespace platform
