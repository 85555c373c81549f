/*
 * Does the arithmetic of the key grid: where keys go, which key an arrow reaches, and the limits
 * on sizes handed to the window system. Layout and focus moves take their row length from the same
 * function, so they agree on the grid's shape. Nothing here keeps state or touches a widget.
 */
#include "KeyLayout.h"

#include "Error.h"
#include "Util.h"

#include <QtGlobal>

namespace {

// Glyphs are drawn as paths beyond a few hundred points; larger sizes cost time and show nothing
// more inside a key.
constexpr int maxKeyPointSize = 1000;

} // namespace

int keysPerRow(int keyCount, int columns)
{
    return columns >= 1 ? columns : keyCount;
}

KeyGrid layoutKeys(int keyCount, int columns, int keySize)
{
    const int perRow = keysPerRow(keyCount, columns);
    KeyGrid grid;
    try {
        int x = 0;
        int y = 0;
        int column = 0;
        int rows = 0;
        for (int k = 0; k < keyCount; ++k) {
            grid.keys.append(QPoint(x, y));
            x = CheckedAdd(x, keySize);
            // True after the first key of a row, so rows counts rows started: 7 keys of side 45, 5
            // to a row, start 2 rows and give a client area 225 wide and 90 high.
            if (x == keySize)
                ++rows;
            if (++column == perRow) {
                column = 0;
                x = 0;
                y = CheckedAdd(y, keySize);
            }
        }
        grid.clientHeight = CheckedMul(keySize, rows);
        grid.clientWidth = CheckedMul(keySize, perRow);
    } catch (const platform::Error &) {
        grid.overflow = true;
    }
    return grid;
}

int neighbourKey(int index, int keyCount, int columns, KeyStep step)
{
    const int perRow = keysPerRow(keyCount, columns);
    if (perRow < 1 || index < 0 || index >= keyCount)
        return index;
    int next = index;
    switch (step) {
    case KeyStep::Left:
        if (index % perRow > 0)
            next = index - 1;
        break;
    case KeyStep::Right:
        if (index % perRow < perRow - 1)
            next = index + 1;
        break;
    case KeyStep::Up:
        next = index - perRow;
        break;
    case KeyStep::Down:
        next = index + perRow;
        break;
    }
    // Up and Down may leave the grid. With 7 keys, 5 to a row, Down from 1 reaches 6, but from 3
    // it would be 8, so 3 stays.
    return next >= 0 && next < keyCount ? next : index;
}

int clampPosition(int value)
{
    return qBound(-maxWindowSide, value, maxWindowSide);
}

int clampWindowSide(int value)
{
    return qBound(0, value, maxWindowSide);
}

int clampKeySide(int value)
{
    return qBound(0, value, maxKeySide);
}

int keyFontPointSize(int fontSize)
{
    return qBound(1, fontSize, maxKeyPointSize);
}
