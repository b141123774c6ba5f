#pragma once

#include <QPointer>
#include <QWidget>

class AppServices;
class EmployeeAccessPage;
class GlassFloatingNavBar;
class ProfileTab;
class QStackedWidget;

// The employee's home: "接入" and "我的" behind a floating bottom bar; both pages are created once
// and stay alive while the other is shown.
class EmployeeHome : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeHome(AppServices &services, QWidget *parent = nullptr);

    int selectedIndex() const { return m_index; }
    void select(int index);
    EmployeeAccessPage *accessPage() const { return m_access; }
    ProfileTab *profileTab() const { return m_profile; }
    GlassFloatingNavBar *navBar() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void buildNavBar();

    AppServices &m_services;
    QStackedWidget *m_pages;
    EmployeeAccessPage *m_access;
    ProfileTab *m_profile;
    QPointer<GlassFloatingNavBar> m_nav;
    bool m_glass = true;
    int m_index = 0;
};
