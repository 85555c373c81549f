#pragma once

#include <QByteArray>
#include <QString>

// A copy of a TrueType or OpenType font whose name table gives it another family name, for tests
// that need a family no system has (one whose name holds a comma, say). The new table holds the
// family, the subfamily "Regular", the full name and a PostScript name made of the family's
// letters and digits. Empty when font is not a font file this can read.
QByteArray renamedFont(const QByteArray &font, const QString &family);
