#pragma once

#include "app/base/outcome.h"
#include "app/console/console_pages.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>

class AppServices;
class QCheckBox;
class ElidedLabel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Spinner;

// Blocks networks for the whole organization (deviceId "") or for one access client: every known
// network (site subnets, approved routes, the destinations of rules that apply) with a switch,
// allowed by default. Switching one off creates a blocking rule or re-enables the disabled one;
// switching it on deletes this screen's rule. A block of the whole organization shows on a client's
// screen and cannot be switched there. Pushed on the home's page stack.
class AccessRulesScreen : public QWidget {
    Q_OBJECT
public:
    AccessRulesScreen(AppServices &services, QString deviceId, QString title, QWidget *parent = nullptr);

    QString deviceId() const { return m_deviceId; }
    bool organizationWide() const { return m_deviceId.isEmpty(); }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_error; }
    // The listed networks in order.
    QStringList networks() const;
    bool isPending(const QString &cidr) const { return m_pending.contains(cidr); }

    void load();
    // Blocks cidr (allowed false) or lifts this screen's block of it.
    void setAllowed(const QString &cidr, bool allowed);
    // "禁止访问自定义网段": asks for a network and blocks it.
    void addCustomNetwork();

Q_SIGNALS:
    // After each load, successful or not.
    void loaded();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Row {
        QWidget *widget = nullptr;
        QLabel *icon = nullptr;
        Spinner *spinner = nullptr;
        ElidedLabel *subtitle = nullptr;
        QCheckBox *toggle = nullptr;
    };

    void _loaded(const Outcome<AccessRulesPage> &outcome);
    void _saved(const QString &cidr, const Outcome<void> &outcome);
    void render();
    void updateRow(const QString &cidr, Row &row);
    Row makeRow(const QString &cidr);
    void back();

    AppServices &m_services;
    QString m_deviceId;
    QString m_title;
    bool m_loading = false;
    bool m_reloadAgain = false;
    QString m_error;
    AccessRulesPage m_page;
    QList<QString> m_networks;
    QHash<QString, QString> m_labels;
    QSet<QString> m_pending;
    // Networks whose save is done and whose state arrives with the next load.
    QSet<QString> m_awaitingLoad;

    QLabel *m_status;
    Spinner *m_spinner;
    QPushButton *m_refresh;
    QLabel *m_empty;
    QVBoxLayout *m_rowsLayout;
    QHash<QString, Row> m_rows;
};
