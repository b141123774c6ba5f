#include "app/screens/widgets/lazy_page.h"

#include <QVBoxLayout>

LazyPage::LazyPage(Make make, QWidget *parent) : QWidget(parent), m_make(std::move(make))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

namespace {

// Whether w takes focus as a part of `compound` (a widget whose focus proxy is inside it, such as
// a combo box and its line edit): moving the compound in the focus chain moves such parts with it.
bool partOf(const QWidget *compound, const QWidget *w)
{
    const QWidget *proxy = compound->focusProxy();
    return proxy && compound->isAncestorOf(proxy) && compound->isAncestorOf(w);
}

} // namespace

QWidget *LazyPage::content()
{
    if (!m_content && m_make) {
        QWidget *made = std::exchange(m_make, Make())();
        layout()->addWidget(made);
        m_content = made;
        placeInFocusChain();
    }
    return m_content;
}

void LazyPage::placeInFocusChain()
{
    // Made after the rest of the window, the content's widgets were put last in the window's focus
    // chain (after the navigation bar, for one): they go where this page stands, after the last
    // widget before it that takes focus.
    QWidget *anchor = nullptr;
    for (QWidget *w = previousInFocusChain(); w && w != this && w != window(); w = w->previousInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && !isAncestorOf(w)) {
            anchor = w;
            break;
        }
    }
    if (!anchor)
        return;
    QList<QWidget *> parts;
    if (m_content->focusPolicy() != Qt::NoFocus)
        parts.append(m_content);
    for (QWidget *w = m_content->nextInFocusChain(); w && w != m_content; w = w->nextInFocusChain()) {
        if (m_content->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
            parts.append(w);
    }
    QWidget *previous = anchor;
    for (QWidget *w : std::as_const(parts)) {
        if (previous != anchor && partOf(previous, w))
            continue;
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void LazyPage::setVisible(bool visible)
{
    // Made before the page is shown, so it is shown with it.
    if (visible)
        content();
    QWidget::setVisible(visible);
}
