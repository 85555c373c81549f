#pragma once

// A font's size in points and its height in screen pixels, as the platform's font objects convert
// them: height = -(size × dpi ÷ 72) and size = -(height × 72 ÷ dpi), each rounded to the nearest
// whole number (halves away from zero), dpi being the screen's logical resolution (> 0). A size
// in points gives a negative height. A result beyond ±2147483647 throws
// platform::Error("Integer overflow").

namespace platform {

int fontHeightFromSize(int points, int dpi);
int fontSizeFromHeight(int height, int dpi);

} // namespace platform
