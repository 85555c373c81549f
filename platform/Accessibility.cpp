/*
 * Gives marked containers an accessible object that lists just their unhidden child widgets.
 * listShownChildrenOnly installs a factory, marks the container with a property and attaches a
 * watcher. The factory answers for marked widgets, and its object works out the list anew on every
 * query, so it has no state to keep in step. The watcher tells assistive technology when that list
 * changes. Qt caches accessible objects, so the mark must be set before the container is first
 * queried.
 */
#include "Accessibility.h"

#include "Guarded.h"

#include <QAccessibleWidget>
#include <QChildEvent>
#include <QSet>
#include <QWidget>

namespace platform {

namespace {

constexpr char shownOnlyProperty[] = "keyzel_listShownChildrenOnly";

QWidgetList shownChildren(const QWidget *container)
{
    QWidgetList shown;
    for (QObject *object : container->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // isHidden() is about the child's own state, so children stay listed while their window as
        // a whole is out of sight. Child windows such as dialogs are left out, as they are
        // top-level objects of their own.
        if (child && !child->isWindow() && !child->isHidden())
            shown.append(child);
    }
    return shown;
}

class ShownChildrenAccessible : public QAccessibleWidget
{
public:
    explicit ShownChildrenAccessible(QWidget *container)
        : QAccessibleWidget(container, QAccessible::Client)
    {
    }

    int childCount() const override { return int(shownChildren(widget()).size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList shown = shownChildren(widget());
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // An object that is no widget casts to null, which the list never holds, so the answer is
        // -1.
        return child ? int(shownChildren(widget()).indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }
};

QAccessibleInterface *shownChildrenFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Null leaves the widget to Qt's other factories and so to its usual accessible object.
    return widget && widget->property(shownOnlyProperty).toBool() ? new ShownChildrenAccessible(widget) : nullptr;
}

// Watches the container's children: one explicitly hidden leaves the list, one shown again joins
// it. A window hiding as a whole changes nothing.
class ChildVisibilityWatcher : public QObject
{
public:
    explicit ChildVisibilityWatcher(QWidget *container)
        : QObject(container)
    {
        // Children present now get the filter here, later ones through ChildAdded. The watcher is
        // itself a child of the container; eventFilter passes it over because it is not a widget.
        container->installEventFilter(this);
        for (QObject *child : container->children())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        runGuarded([&] {
            // Removed children are forgotten by address alone, as the object may already be half
            // destroyed. Otherwise a new child at the same address could be taken for the old one.
            if (watched == parent()) {
                if (event->type() == QEvent::ChildAdded)
                    static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
                else if (event->type() == QEvent::ChildRemoved)
                    m_left.remove(static_cast<QChildEvent *>(event)->child());
                return;
            }
            auto *child = qobject_cast<QWidget *>(watched);
            if (!child)
                return;
            // m_left pairs the two announcements: a repeated Hide is not announced twice, and a
            // Show counts only after an announced Hide.
            if (event->type() == QEvent::Hide && child->isHidden() && !m_left.contains(child)) {
                m_left.insert(child);
                announce(child, QAccessible::ObjectDestroyed);
            } else if (event->type() == QEvent::Show && m_left.remove(child)) {
                announce(child, QAccessible::ObjectCreated);
            }
        });
        return false;
    }

private:
    static void announce(QWidget *child, QAccessible::Event kind)
    {
        QAccessibleEvent event(child, kind);
        QAccessible::updateAccessibility(&event);
    }

    QSet<QObject *> m_left;
};

} // namespace

void listShownChildrenOnly(QWidget *container)
{
    static const bool installed = [] {
        QAccessible::installFactory(shownChildrenFactory);
        return true;
    }();
    Q_UNUSED(installed);
    container->setProperty(shownOnlyProperty, true);
    // The container owns the watcher as its parent and deletes it.
    new ChildVisibilityWatcher(container);
}

} // namespace platform
