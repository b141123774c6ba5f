#pragma once

#include <QList>
#include <QPointer>
#include <QStackedWidget>

class ElidedLabel;

// Screens opened on top of a root screen (step, sign-up, organizations, change phone). The first
// widget stays; pushed pages are deleted when they are popped. A pushed page gets the keyboard focus
// on its first field; popping it gives the focus back to what had it when the page was opened.
class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit PageStack(QWidget *root, QWidget *parent = nullptr);

    void push(QWidget *page);
    // Removes the top page (never the root) and deletes it later.
    void pop();
    // Back to the root page.
    void popAll();
    QWidget *top() const;

    // The nearest stack that widget is shown in, or null.
    static PageStack *of(QWidget *widget);

private:
    QList<QPointer<QWidget>> m_openers;
};

// The top bar of a pushed page: a back button ("pageBack", named "返回") and a title. Esc anywhere
// on the page asks for the way back too.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(const QString &title, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;

Q_SIGNALS:
    void backRequested();

private:
    ElidedLabel *m_title;
};
