#pragma once

#include "app/access/tunnel_connect.h"
#include "app/base/velmora_localizations.h"
#include "app/screens/widgets/card.h"
#include "app/tunnel/restricted_dst.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QGridLayout;
class TunnelPrivacyDisclosure;
class TunnelService;
class TunnelToggleButton;

// The connect/disconnect card of the access screens: the live state of the tunnel, how long it has
// been up, the ranges it makes reachable and what an administrator has forbidden, and one round
// button that connects (after the privacy disclosure and the owner's prepare step) or disconnects.
class TunnelHero : public QWidget {
    Q_OBJECT
public:
    using Language = VelmoraLocalizations::Language;
    // Returns the configuration text to connect with, or none to stop.
    using Prepare = PrepareConnect;

    TunnelHero(TunnelService &tunnel, TunnelPrivacyDisclosure &disclosure, Language language,
               QWidget *parent = nullptr);

    void setConf(const std::optional<QString> &conf);
    void setName(const QString &name);
    // The owning screen is generating a configuration.
    void setBusy(bool busy);
    // Shows "删除本机接入配置" when set.
    void setOnForget(std::function<void()> onForget);
    void setRestricted(const QList<RestrictedDst> &restricted);
    void setPrepare(Prepare prepare);

    // Connects or disconnects, as the round button does.
    void toggle();
    // Redraws from the tunnel's state.
    void refresh();

    bool isBusy() const;
    // What the round button does now: disconnect (a tunnel up, or one whose stop did not complete)
    // or connect.
    bool pressDisconnects() const;
    QString title() const;
    QString subtitle() const;

    // The AllowedIPs ranges of a configuration, without the default routes.
    static QStringList reachable(const QString &conf);
    // "m:ss" under an hour, "h:mm:ss" from an hour on.
    static QString formatUptime(std::chrono::milliseconds uptime);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void renderRanges();
    // A connect or disconnect this card started has ended.
    void settle();

    TunnelService &m_tunnel;
    TunnelPrivacyDisclosure &m_disclosure;
    Language m_language;
    std::optional<QString> m_conf;
    QString m_name;
    bool m_busy = false;
    bool m_localBusy = false;
    bool m_connectPending = false; // a pressed connect runs (its configuration fetched, then the tunnel started)
    std::function<void()> m_onForget;
    QList<RestrictedDst> m_restricted;
    Prepare m_prepare;
    QTimer m_tick;

    Card *m_main;
    TunnelToggleButton *m_toggle;
    QLabel *m_title;
    QLabel *m_nameLabel;
    QLabel *m_subtitle;
    QPushButton *m_forget;
    Card *m_ranges;
    QGridLayout *m_chips;
    QLabel *m_rangesNote;
    QLabel *m_restrictedLine;
};
