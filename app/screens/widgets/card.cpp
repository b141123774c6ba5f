/*
 * Makes the basic widgets that screens are put together from, and marks them with dynamic
 * properties (card, role, variant) for a style sheet to select on. The functions keep no state
 * between calls: each sets up or reads the widget it is given or creates. A widget made without a
 * parent belongs to the caller until something adopts it.
 */
#include "app/screens/widgets/card.h"

#include "app/screens/widgets/elided_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Card::Card(QWidget *parent) : QFrame(parent), m_body(new QVBoxLayout(this))
{
    setProperty("card", true);
    m_body->setContentsMargins(16, 14, 16, 14);
    m_body->setSpacing(8);
}

QLabel *makeLabel(const QString &text, const QString &role, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Whatever a label shows may hold a name from the cloud: it is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (!role.isEmpty())
        label->setProperty("role", role);
    // Tags and avatars stay on one line; other roles wrap, the empty one included.
    label->setWordWrap(role != u"tag" && role != u"avatar");
    return label;
}

void makeSelectableByMouse(QLabel *label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Must come after the flags: setTextInteractionFlags sets a focus policy itself and would undo
    // this one.
    label->setFocusPolicy(Qt::NoFocus);
}

ElidedLabel *makeNameLabel(const QString &text, const QString &role, QWidget *parent)
{
    auto *label = new ElidedLabel(role, parent);
    label->setFullText(text);
    return label;
}

QLineEdit *makeInput(const QString &placeholder, const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(placeholder);
    edit->setObjectName(objectName);
    return edit;
}

void showErrorLine(QLabel *line, const QString &text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

QString errorLineText(const QLabel *line)
{
    // isHidden() asks about the line itself, so a line shown in a window that is not on screen yet
    // still gives its text, where isVisible() would say false.
    return line->isHidden() ? QString() : line->text();
}

QPushButton *makeButton(const QString &text, const QString &variant, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    if (!variant.isEmpty())
        button->setProperty("variant", variant);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // Enter presses a focused button as Space does (dialogs already work so).
    button->setAutoDefault(true);
    return button;
}
