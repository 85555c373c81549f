#pragma once

#include <QProxyStyle>

namespace platform {

// The desktop's own style, handing out the arrow of menu bar and tool bar extension buttons
// unread: it is read the first time it is drawn or measured. Every menu bar asks for it when it
// is made, though the button shows only when the menus do not fit, and reading an icon file
// makes Qt's image reader load every image format plug-in on the system to ask it first.
class DeferredIconStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace platform
