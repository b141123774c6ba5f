#pragma once

#include <QWidget>

class AppServices;
class EmployeeAccessPage;
class GlassFloatingNavBar;
class HomeNav;
class ProfileTab;
class QStackedWidget;

// The employee's home: "接入" and "我的" behind a floating bottom bar; both pages are created once
// and stay alive while the other is shown.
class EmployeeHome : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeHome(AppServices &services, QWidget *parent = nullptr);

    int selectedIndex() const;
    void select(int index);
    EmployeeAccessPage *accessPage() const { return m_access; }
    ProfileTab *profileTab() const { return m_profile; }
    GlassFloatingNavBar *navBar() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QStackedWidget *m_pages;
    EmployeeAccessPage *m_access;
    ProfileTab *m_profile;
    HomeNav *m_nav = nullptr;
};
