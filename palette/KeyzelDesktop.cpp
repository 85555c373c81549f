// The main window's ways with a real desktop: direct paste into the focused window, and the
// narrowest the window may be.
#include "Keyzel.h"

#include "DirectTyping.h"
#include "WindowManagement.h"

#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionMenuItem>

bool TMainForm::directPasteActive() const
{
    return FMode == 2 && platform::directTypingAvailable();
}

void TMainForm::offerDirectPaste()
{
    const bool available = platform::directTypingAvailable();
    DirectPaste->setVisible(available);
    DirectPaste->setEnabled(available);
}

void TMainForm::followMode()
{
    const bool typing = directPasteActive();
    for (KeyButton *key : std::as_const(FKeys))
        key->setFocusPolicy(typing ? Qt::NoFocus : Qt::StrongFocus);
    if (windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) != typing)
        platform::changeWindowFlag(this, Qt::WindowDoesNotAcceptFocus, typing);
    if (typing)
        platform::prepareTyping(FKeyChars);
    else
        platform::endTyping();
}

int TMainForm::narrowestClientWidth() const
{
    // The first item and the extension button that opens the items that do not fit.
    const QMenuBar *bar = menuBar();
    const QStyle *style = bar->style();
    QStyleOptionMenuItem item;
    item.initFrom(bar);
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.text = ModeMenuItem->title();
    const QSize text = bar->fontMetrics().size(Qt::TextShowMnemonic, item.text);
    const int first = style->sizeFromContents(QStyle::CT_MenuBarItem, &item, text, bar).width();
    const int extension = style->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, bar);
    const int margins = 2 * (style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar)
                             + style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, bar))
        + style->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar);
    return first + extension + margins;
}
