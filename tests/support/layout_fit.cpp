#include "tests/support/layout_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextDocumentFragment>

namespace layout_fit {

namespace {

constexpr QChar kEllipsis(0x2026);

QString plain(const QString &text, Qt::TextFormat format)
{
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QString shown(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return plain(l->text(), l->textFormat());
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text().isEmpty() ? e->placeholderText() : e->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    return {};
}

QString describe(const QWidget *w)
{
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += QLatin1Char('#') + w->objectName();
    QString text = shown(w).simplified();
    if (text.size() > 40)
        text = text.left(39) + kEllipsis;
    if (!text.isEmpty())
        d += QStringLiteral(" \"") + text + QLatin1Char('"');
    if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_")) {
        // A widget without a name of its own: where it sits.
        for (const QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
            if (!a->objectName().isEmpty() && !a->objectName().startsWith(u"qt_")) {
                d += QStringLiteral(" in ") + QString::fromLatin1(a->metaObject()->className()) + QLatin1Char('#') +
                     a->objectName();
                break;
            }
        }
    }
    return d;
}

QRect rectIn(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The view a scroll area shows its content in (the content may scroll below it).
bool isScrollView(const QWidget *w)
{
    auto *area = qobject_cast<const QAbstractScrollArea *>(w ? w->parentWidget() : nullptr);
    return area && area->viewport() == w;
}

// The width a layout gives w at least (what QLayout's smart minimum takes).
int minimumWidth(const QWidget *w)
{
    if (w->minimumWidth() > 0)
        return w->minimumWidth();
    const QSizePolicy policy = w->sizePolicy();
    if (policy.horizontalPolicy() == QSizePolicy::Ignored)
        return 0;
    if (policy.horizontalPolicy() & QSizePolicy::ShrinkFlag)
        return qMax(0, w->minimumSizeHint().width());
    return qMax(0, w->sizeHint().width());
}

// A label that elides on purpose: its text ends in "…" and the tooltip holds the whole text.
bool elidedOnPurpose(const QLabel *l, QStringList &out)
{
    const QString text = plain(l->text(), l->textFormat());
    const qsizetype cut = text.indexOf(kEllipsis);
    if (cut < 0 || cut != text.size() - 1)
        return false;
    // The tooltip as it is shown: one that looks like markup is read as markup.
    const QString tip = plain(l->toolTip(), Qt::AutoText);
    if (tip.isEmpty() || !tip.startsWith(text.left(cut)) || tip.size() <= cut) {
        out << describe(l) + QStringLiteral(": elided without the whole text in its tooltip");
        return true;
    }
    return true;
}

// The box layout (under layout) that holds w directly, or none.
const QBoxLayout *boxHolding(const QLayout *layout, const QWidget *w)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w)
            return qobject_cast<const QBoxLayout *>(layout);
        if (const QBoxLayout *inner = boxHolding(item->layout(), w))
            return inner;
    }
    return nullptr;
}

// w sits in a vertical box layout with another shown item.
bool inColumnOfSeveral(const QWidget *w)
{
    const QBoxLayout *box = w->parentWidget() ? boxHolding(w->parentWidget()->layout(), w) : nullptr;
    if (!box || (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop))
        return false;
    int shown = 0;
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem *item = box->itemAt(i);
        if (item->widget() ? item->widget()->isVisible() : !item->isEmpty())
            ++shown;
    }
    return shown > 1;
}

void checkLabel(const QLabel *l, QStringList &out)
{
    if (l->text().isEmpty())
        return;
    // Text given far more height than it asks for in a column of several: the column spread its
    // lines apart over room nothing else took (a list hidden below them, say). A line alone in a
    // tall row is centred there and fine.
    const int asks = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
    if (l->height() > 2 * asks && l->height() - asks > 24 && l->minimumHeight() < l->height() && inColumnOfSeveral(l))
        out << describe(l) +
                   QStringLiteral(": stretched to %1 px of height (needs %2): its column spreads the room left "
                                  "over its lines")
                       .arg(l->height())
                       .arg(asks);
    if (l->wordWrap()) {
        const int need = l->heightForWidth(l->width());
        if (need > l->height() + 1)
            out << describe(l) +
                       QStringLiteral(": wrapped text needs %1 px of height, has %2").arg(need).arg(l->height());
        const int wordWidth = l->minimumSizeHint().width();
        if (wordWidth > l->width())
            out << describe(l) + QStringLiteral(": a word needs %1 px of width, has %2").arg(wordWidth).arg(l->width());
        return;
    }
    if (elidedOnPurpose(l, out))
        return;
    const int need = l->sizeHint().width();
    if (need > l->width())
        out << describe(l) +
                   QStringLiteral(": text needs %1 px, has %2 (neither wrapped nor elided)").arg(need).arg(l->width());
    const int height = l->sizeHint().height();
    if (height > l->height() + 1)
        out << describe(l) + QStringLiteral(": text needs %1 px of height, has %2").arg(height).arg(l->height());
}

void checkButton(const QAbstractButton *b, QStringList &out)
{
    if (b->text().isEmpty())
        return;
    // Buttons that paint themselves report what they need through their size hint too.
    const QSize need = b->sizeHint();
    if (need.width() > b->width())
        out << describe(b) + QStringLiteral(": text needs %1 px, has %2").arg(need.width()).arg(b->width());
    if (need.height() > b->height() + 1)
        out << describe(b) + QStringLiteral(": text needs %1 px of height, has %2").arg(need.height()).arg(b->height());
}

void checkLineEdit(const QLineEdit *e, QStringList &out)
{
    const bool placeholder = e->text().isEmpty();
    const QString text = placeholder ? e->placeholderText() : e->displayText();
    if (text.isEmpty())
        return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    QRect area = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    area = area.marginsRemoved(e->textMargins());
    // Side buttons (actions such as "show password") take their part of the field.
    const auto children = e->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *c : children) {
        if (!c->isVisible())
            continue;
        if (c->geometry().center().x() > area.center().x())
            area.setRight(qMin(area.right(), c->geometry().left() - 1));
        else
            area.setLeft(qMax(area.left(), c->geometry().right() + 1));
    }
    const int room = area.width() - 4; // the field's own margin on each side
    const int need = e->fontMetrics().horizontalAdvance(text);
    if (need > room)
        out << describe(e) + QStringLiteral(": %1 needs %2 px, the field shows %3")
                                 .arg(placeholder ? QStringLiteral("placeholder") : QStringLiteral("text"))
                                 .arg(need)
                                 .arg(room);
}

void checkCombo(const QComboBox *c, QStringList &out)
{
    if (c->currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.currentText = c->currentText();
    opt.currentIcon = c->itemIcon(c->currentIndex());
    opt.iconSize = c->iconSize();
    opt.subControls = QStyle::SC_All;
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    int need = c->fontMetrics().horizontalAdvance(opt.currentText);
    if (!opt.currentIcon.isNull())
        need += opt.iconSize.width() + 4;
    if (need > field.width())
        out << describe(c) + QStringLiteral(": text needs %1 px, the box shows %2").arg(need).arg(field.width());
}

// What makes w too wide: follow the child that needs the most width (a stacked widget's hidden
// pages count, they set its minimum too) down to the widget whose own content needs it.
QString widestInside(const QWidget *w)
{
    const QWidget *at = w;
    for (;;) {
        const QWidget *next = nullptr;
        int most = 0;
        const bool stacked = qobject_cast<const QStackedWidget *>(at) != nullptr;
        const auto children = at->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (const QWidget *c : children) {
            if (c->isWindow() || (c->isHidden() && !stacked))
                continue;
            const int need = minimumWidth(c);
            if (need > most) {
                most = need;
                next = c;
            }
        }
        int margins = at->contentsMargins().left() + at->contentsMargins().right();
        if (at->layout())
            margins += at->layout()->contentsMargins().left() + at->layout()->contentsMargins().right();
        if (!next || most + margins + 2 < minimumWidth(at) || most <= 0)
            break; // nothing inside needs it alone: a row of several does
        at = next;
    }
    if (at == w)
        return {};
    return QStringLiteral(" (needed by %1: %2 px%3)")
        .arg(describe(at))
        .arg(minimumWidth(at))
        .arg(at->isVisible() ? QString() : QStringLiteral(", a page not shown"));
}

// Geometry and text of every visible widget under window (window itself excluded).
void checkTree(QWidget *window, QStringList &out)
{
    QSet<const QWidget *> outside;
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->window() != window || !w->isVisible() || w->size().isEmpty())
            continue; // a dialog's widgets are checked with the dialog
        if (qobject_cast<QScrollBar *>(w) && w->parentWidget() &&
            w->parentWidget()->objectName() == u"qt_scrollarea_hcontainer")
            out << describe(w->parentWidget()->parentWidget()) + QStringLiteral(": scrolls sideways");

        // Inside its window and each widget it sits in; below a scroll view only beside it.
        bool reported = false;
        for (const QWidget *a = w->parentWidget(); a && a != window; a = a->parentWidget()) {
            if (outside.contains(a)) {
                reported = true; // an ancestor already reaches out; its children say nothing new
                break;
            }
        }
        if (!reported) {
            const QRect r = rectIn(w, window);
            bool vertical = true;
            for (const QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
                if (isScrollView(a))
                    vertical = false; // the content scrolls up and down behind its view
                const QRect ar = a == window ? window->rect() : rectIn(a, window);
                QString what;
                if (r.left() < ar.left())
                    what = QStringLiteral("%1 px left of").arg(ar.left() - r.left());
                else if (r.right() > ar.right())
                    what = QStringLiteral("%1 px right of").arg(r.right() - ar.right());
                else if (vertical && r.top() < ar.top())
                    what = QStringLiteral("%1 px above").arg(ar.top() - r.top());
                else if (vertical && r.bottom() > ar.bottom())
                    what = QStringLiteral("%1 px below").arg(r.bottom() - ar.bottom());
                if (!what.isEmpty()) {
                    out << describe(w) + QStringLiteral(": reaches ") + what + QLatin1Char(' ') +
                               (a == window ? QStringLiteral("the window") : describe(a)) + widestInside(w);
                    outside.insert(w);
                    break;
                }
                if (a == window)
                    break;
            }
        }

        // Not squeezed below what its layout would give it at least.
        const int min = minimumWidth(w);
        if (min > w->width() && !qobject_cast<const QLabel *>(w) && !qobject_cast<const QAbstractButton *>(w))
            out << describe(w) + QStringLiteral(": squeezed to %1 px, needs %2").arg(w->width()).arg(min) +
                       widestInside(w);

        if (auto *l = qobject_cast<const QLabel *>(w))
            checkLabel(l, out);
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            checkButton(b, out);
        else if (auto *e = qobject_cast<const QLineEdit *>(w))
            checkLineEdit(e, out);
        else if (auto *c = qobject_cast<const QComboBox *>(w))
            checkCombo(c, out);
    }
}

// Pending layout requests go up a widget's parents one event at a time (a scroll area's content,
// then the area, then the page): several rounds, then a short wait for timers of zero delay.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QTest::qWait(30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

} // namespace

QStringList problems(QWidget *window)
{
    QStringList out;
    if (!window || !window->isVisible())
        return {QStringLiteral("the window is not shown")};
    window = window->window();
    if (window->width() > kWindowWidth)
        out << describe(window) +
                   QStringLiteral(": %1 px wide, the window is %2").arg(window->width()).arg(kWindowWidth);
    checkTree(window, out);

    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (!dialog || dialog == window || !dialog->isVisible() || !dialog->parentWidget() ||
            dialog->parentWidget()->window() != window)
            continue;
        QStringList own;
        if (dialog->width() > window->width())
            own << QStringLiteral("%1 px wide, wider than its window (%2)").arg(dialog->width()).arg(window->width());
        const QPoint offset = dialog->geometry().center() - window->geometry().center();
        if (qAbs(offset.x()) > 2 || (dialog->height() <= window->height() && qAbs(offset.y()) > 2))
            own << QStringLiteral("not centred on its window (off by %1, %2)").arg(offset.x()).arg(offset.y());
        for (const QString &p : std::as_const(own))
            out << describe(dialog) + QStringLiteral(": ") + p;
        QStringList inner;
        checkTree(dialog, inner);
        for (const QString &p : std::as_const(inner))
            out << describe(dialog) + QStringLiteral(" > ") + p;
    }
    return out;
}

QString check(QWidget *window, const QString &context)
{
    settle();
    const QStringList found = problems(window);
    if (found.isEmpty())
        return {};
    // Each fault in full (a test's failure message is cut at its length limit).
    for (const QString &p : found)
        qWarning("layout fault: %s: %s", qPrintable(context), qPrintable(p));
    return context + QStringLiteral(": ") + QString::number(found.size()) + QStringLiteral(" layout faults\n  ") +
           found.join(QStringLiteral("\n  "));
}

} // namespace layout_fit
