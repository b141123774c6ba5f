#pragma once

#include <QWidget>

class AppServices;
class EmployeeAccessPage;
class GlassFloatingNavBar;
class HomeNav;
class LazyPage;
class ProfileTab;
class QStackedWidget;

// The employee's home: "接入" and "我的" behind a floating bottom bar; "我的" is created when it is
// first shown (or asked for), and both stay alive while the other is shown.
class EmployeeHome : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeHome(AppServices &services, QWidget *parent = nullptr);

    int selectedIndex() const;
    void select(int index);
    EmployeeAccessPage *accessPage() const { return m_access; }
    ProfileTab *profileTab() const;
    GlassFloatingNavBar *navBar() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QStackedWidget *m_pages;
    EmployeeAccessPage *m_access;
    LazyPage *m_profile;
    HomeNav *m_nav = nullptr;
};
