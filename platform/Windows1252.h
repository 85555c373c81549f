#pragma once

#include <QChar>

namespace platform {

// Windows-1252, the ANSI code page of Western Windows. Its five unassigned codes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number, as Windows' own conversion
// has it, so every byte survives a round trip.
QChar fromWindows1252(unsigned char byte);

// The code of c in Windows-1252, or -1 when the code page has none.
int toWindows1252(char32_t c);

} // namespace platform
