#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// A page of a home's stack whose content is made the first time the page is shown or asked for,
// and then stays: a page that is not on the first screen costs nothing at start-up (its widgets,
// style rules and font engines). The content fills the page.
class LazyPage final : public QWidget {
    Q_OBJECT
public:
    using Make = std::function<QWidget *()>;
    explicit LazyPage(Make make, QWidget *parent = nullptr);

    // The content, made now if it was not yet.
    QWidget *content();
    bool made() const { return m_content != nullptr; }

    void setVisible(bool visible) override;

private:
    void placeInFocusChain();

    Make m_make;
    QPointer<QWidget> m_content;
};
