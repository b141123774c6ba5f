#pragma once

#include "app/api/console_records.h"
#include "app/base/outcome.h"

#include <QWidget>

class AlertListModel;
class AlertCardDelegate;
class AppServices;
class PageHeader;
class QLabel;
class QListView;
class QPushButton;
class Spinner;

// The organization's alerts ("告警 (n)"), pushed on the home's page stack: one card per alert with
// its severity, age, message and device. A failed reload keeps the cards it shows.
class AlertsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AlertsScreen(AppServices &services, QWidget *parent = nullptr);

    void load();
    bool loading() const { return m_loading; }
    // "加载失败：…" of the last load, "" after a successful one.
    QString errorText() const { return m_error; }
    QString title() const;
    QListView *list() const { return m_list; }
    const AlertListModel &model() const { return *m_model; }

Q_SIGNALS:
    // After each load, successful or not.
    void loaded();
    // The person left the screen (back); it is removed from the stack right after.
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _loaded(const Outcome<QList<Alert>> &outcome);
    void render();
    void back();

    AppServices &m_services;
    PageHeader *m_header;
    QLabel *m_status;
    Spinner *m_spinner;
    QPushButton *m_refresh;
    QListView *m_list;
    AlertListModel *m_model;
    AlertCardDelegate *m_delegate;
    bool m_loading = false;
    bool m_loadedOnce = false;
    QString m_error;
};
