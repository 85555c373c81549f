#pragma once

#include <QList>
#include <QPoint>

#include <optional>

// Where the keys of a language go: square keys of one size, butting against each other in rows,
// and the client area that holds them. All arithmetic is 32-bit and checked.

struct KeyGrid
{
    QList<QPoint> keys; // top-left corner of each key, in character order
    std::optional<int> clientHeight;
    std::optional<int> clientWidth;
    // The arithmetic left 32 bits: keys holds those placed before that point, and the client
    // sizes not yet computed are empty.
    bool overflow = false;
};

// Keys per row: columns, or every key on one row when columns is below 1.
int keysPerRow(int keyCount, int columns);

// Lays out keyCount keys of side keySize, keysPerRow() to a row. The client area is as wide as
// a full row and as high as the rows started.
KeyGrid layoutKeys(int keyCount, int columns, int keySize);

enum class KeyStep { Left, Right, Up, Down };

// The key an arrow key moves the focus to from key index, along its row or column; index itself
// at the edge of the grid.
int neighbourKey(int index, int keyCount, int columns, KeyStep step);

// What the layout may ask of the window system, far beyond any screen: a client area of at most
// maxWindowSide pixels on a side (its backing store stays within 256 MB) and keys of at most
// maxKeySide (the style draws a key into a pixmap of its full size). Keys keep their places.
constexpr int maxWindowSide = 8192;
constexpr int maxKeySide = 1024;
int clampPosition(int value); // to -maxWindowSide..maxWindowSide
int clampWindowSide(int value); // to 0..maxWindowSide
int clampKeySide(int value); // to 0..maxKeySide

// Point size a key's font is drawn in: the language's size, kept within what is worth rendering.
int keyFontPointSize(int fontSize);
