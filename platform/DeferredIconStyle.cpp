/*
 * Postpones loading the extension arrows by returning an icon whose engine holds only the request.
 * The engine's queries go through one accessor, which fetches the real icon from the base style
 * once and keeps it.
 */
#include "DeferredIconStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace platform {

namespace {

// Asks the base style for the icon at the first call that needs its pictures.
class DeferredIconEngine : public QIconEngine
{
public:
    DeferredIconEngine(const QProxyStyle *style, QStyle::StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget)
        : m_style(style)
        , m_which(which)
        , m_widget(widget)
    {
        // Copied because the icon can outlive the caller's option; only the plain QStyleOption
        // part is kept.
        if (option)
            m_option = *option;
        else
            m_option.direction = widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // The callers have applied the device pixel ratio already.
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // A ratio of 1.0 stops QIcon from scaling again: on a screen of ratio 2, a request for 32
        // pixels would otherwise become 64.
        return icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Even this question loads the icon, since only the base style knows the answer.
    bool isNull() override { return icon().isNull(); }
    QString iconName() override { return icon().name(); }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    // Asks baseStyle(), not m_style itself, whose standardIcon would return another deferred icon
    // and recurse without end. A null result is kept too, so the lookup is not repeated.
    const QIcon &icon()
    {
        // A style replaced meanwhile leaves no icon.
        if (!m_icon)
            m_icon = m_style ? m_style->baseStyle()->standardIcon(m_which, &m_option, m_widget) : QIcon();
        return *m_icon;
    }

    QPointer<const QProxyStyle> m_style;
    QStyle::StandardPixmap m_which;
    QStyleOption m_option;
    // Becomes null if the widget is deleted before the first use.
    QPointer<const QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option, const QWidget *widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIconEngine(this, standardIcon, option, widget));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace platform
