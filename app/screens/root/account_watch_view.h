#pragma once

#include <QWidget>

#include <memory>

class AccountWatch;
class AppServices;

// Wraps a signed-in home: runs the account watch while the home is shown (periodic check, check
// on return to the foreground) and shows its one-time notices.
class AccountWatchView : public QWidget {
    Q_OBJECT
public:
    AccountWatchView(AppServices &services, QWidget *home, QWidget *parent = nullptr);
    ~AccountWatchView() override;

    QWidget *home() const { return m_home; }
    AccountWatch &watch() const { return *m_watch; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_home;
    std::unique_ptr<AccountWatch> m_watch;
    bool m_bannerShown = false;
};
