#include "app/screens/widgets/accessible_role.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

const char kRoleProperty[] = "velmoraAccessibleRole";

// A button with the role it was given instead of the push button or check box Qt reports.
class RoleButtonAccessible : public QAccessibleWidget {
public:
    RoleButtonAccessible(QAbstractButton *button, QAccessible::Role role) : QAccessibleWidget(button, role)
    {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            QString name = widget()->accessibleName();
            if (name.isEmpty())
                name = button()->text().remove(QLatin1Char('&'));
            return name;
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (button()->isDown())
            s.pressed = true;
        if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
            if (role() == QAccessible::PageTab) {
                s.selectable = true;
                s.selected = button()->isChecked();
            }
        }
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (!widget()->isEnabled())
            return;
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    const auto r = QAccessible::Role(role.toInt());
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return new RoleButtonAccessible(button, r);
    return new QAccessibleWidget(static_cast<QWidget *>(object), r);
}

} // namespace

void setAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, int(role));
    // While an assistive technology listens, setting a text or name announces the change and so
    // makes the widget's interface with Qt's role (a checkable button becomes a check box); that
    // interface is dropped so that the next one asked for carries the role given here.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        if (QAccessible::isActive()) {
            QAccessibleEvent created(widget, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&created);
        }
    }
}
