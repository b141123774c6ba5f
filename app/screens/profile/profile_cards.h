#pragma once

#include "app/screens/widgets/card.h"

class Session;
class QLabel;
class ElidedLabel;
class QPushButton;

// "发现新版本 v{version}" with "下载"; hidden while no update is offered.
class UpdateCard : public Card {
    Q_OBJECT
public:
    explicit UpdateCard(QWidget *parent = nullptr);
    void refresh(const Session &state);
    QString url() const { return m_url; }

Q_SIGNALS:
    void downloadRequested(const QString &url);

private:
    QLabel *m_title;
    QString m_url;
};

// The signed-in account: avatar letter, name, "@account" and the role tag.
class AccountCard : public Card {
    Q_OBJECT
public:
    explicit AccountCard(QWidget *parent = nullptr);
    void refresh(const Session &state);

    // The shown parts, for a given session (exposed for tests).
    static QString avatarLetter(const QString &displayName);
    static QString shownName(const QString &displayName, const QString &account);
    static QString handle(const QString &displayName, const QString &account);

private:
    QLabel *m_avatar;
    ElidedLabel *m_name;
    ElidedLabel *m_handle;
    QLabel *m_role;
};

// The plan of the active identity: name, state, expiry and licences, and the upgrade path.
class PlanCard : public Card {
    Q_OBJECT
public:
    explicit PlanCard(QWidget *parent = nullptr);
    void refresh(const Session &state);
    // Superadmins see no plan.
    static bool shownFor(const Session &state);
    // "到期：2026-12-31 · 软件 3 台 + 硬件 2 台 · 已用 4 台" (translated).
    static QString detailLine(const Session &state);

Q_SIGNALS:
    void upgradeRequested();

private:
    QLabel *m_name;
    QLabel *m_status;
    QLabel *m_detail;
    QLabel *m_note;
    QPushButton *m_upgrade;
};
