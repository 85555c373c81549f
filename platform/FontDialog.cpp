#include "FontDialog.h"

#include "FontSize.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QScreen>

namespace platform {

FontDialog::FontDialog(QWidget *parent)
    : QFontDialog(parent)
    , m_font(QStringList{QStringLiteral("Arial")})
    , m_height(-11)
{
    // The platform's own dialog may offer effects and fonts of its own choosing.
    setOption(QFontDialog::DontUseNativeDialog);
    // The effects (underline, strike-out) are the only check boxes; their group goes. The sample
    // beside it keeps the height the group gave their row.
    for (QCheckBox *effect : findChildren<QCheckBox *>()) {
        QWidget *effects = effect->parentWidget();
        if (auto *sample = findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit")))
            sample->parentWidget()->setMinimumHeight(effects->sizeHint().height());
        effects->hide();
    }
}

void FontDialog::setFontName(const QString &name)
{
    if (name == m_font.family())
        return;
    // The face chosen before belongs to the old family; the weight and slant carry over.
    m_font.setFamilies({name});
    m_font.setStyleName(QString());
}

int FontDialog::fontSize() const
{
    return fontSizeFromHeight(m_height, dpi());
}

void FontDialog::setFontSize(int points)
{
    m_height = fontHeightFromSize(points, dpi());
}

bool FontDialog::execute()
{
    QFont shown = m_font;
    shown.setPointSize(qMax(1, fontSize())); // the dialog has no size below one point
    // The dialog selects a face by its name and falls back to the family's first face, which
    // can be any (DejaVu Sans lists "Oblique" first). Name the face the font actually gets: for
    // a family that is not installed, the substitute's.
    if (shown.styleName().isEmpty()) {
        const QFontInfo used(shown);
        if (QFontDatabase::styles(used.family()).contains(used.styleName())) {
            shown.setFamilies({used.family()});
            shown.setStyleName(used.styleName());
        }
    }
    setCurrentFont(shown);
    if (exec() != QDialog::Accepted)
        return false;
    m_font = selectedFont();
    m_height = fontHeightFromSize(qRound(m_font.pointSizeF()), dpi());
    return true;
}

int FontDialog::dpi() const
{
    return qMax(1, qRound(screen()->logicalDotsPerInchY()));
}

} // namespace platform
