#pragma once

#include <QWidget>

class AppServices;
class GlassFloatingNavBar;
class HomeNav;
class QStackedWidget;

// The administrator's home: five tabs behind one navigation bar, each created when it is first
// shown (or asked for with tab()) and then kept alive (each keeps its state while another is shown).
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabCount = 5;

    explicit HomeScreen(AppServices &services, QWidget *parent = nullptr);

    int selectedIndex() const;
    void select(int index);
    // The tab at index, created now if it was not yet.
    QWidget *tab(int index) const;
    GlassFloatingNavBar *navBar() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QStackedWidget *m_tabs;
    HomeNav *m_nav = nullptr;
};
