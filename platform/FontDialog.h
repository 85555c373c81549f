#pragma once

#include <QFontDialog>

namespace platform {

// The platform's font dialog with a font of its own, kept between showings: a style chosen in
// one showing is selected again at the next unless the caller changes the family, which keeps
// the weight and slant but not the face. Until a face is chosen the dialog opens on the one the
// font gets (the family's regular face for the upright normal weight), or for a family that is
// not installed on its substitute's. The font's size is held as a height in pixels and read back
// in points at the screen's logical resolution (see FontSize.h). Only installed families can be
// chosen; underline and strike-out are not offered.
class FontDialog : public QFontDialog
{
    Q_OBJECT

public:
    explicit FontDialog(QWidget *parent);

    QString fontName() const { return m_font.family(); }
    void setFontName(const QString &name); // one family, commas and all
    int fontSize() const; // points
    void setFontSize(int points);
    int fontHeight() const { return m_height; } // pixels, negative for a size in points
    // Family and style as last chosen.
    const QFont &dialogFont() const { return m_font; }

    // Shows the dialog modally with the font; true when the user confirmed, and the font is then
    // the one chosen. A cancel leaves the font as it was.
    bool execute();

private:
    int dpi() const;

    QFont m_font;
    int m_height;
};

} // namespace platform
