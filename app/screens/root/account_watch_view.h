#pragma once

#include <QWidget>

class AccountWatch;
class AppServices;

// Wraps a signed-in home: asks the session's account watch for a check when the window returns to
// the foreground and shows the watch's one-time notices. The periodic check is the session's and
// goes on while the window is hidden.
class AccountWatchView : public QWidget {
    Q_OBJECT
public:
    AccountWatchView(AppServices &services, QWidget *home, QWidget *parent = nullptr);
    ~AccountWatchView() override;

    QWidget *home() const { return m_home; }
    AccountWatch &watch() const { return m_watch; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_home;
    AccountWatch &m_watch;
    bool m_bannerShown = false;
};
