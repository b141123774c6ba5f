#pragma once

#include "app/screens/widgets/card.h"

#include <optional>

class Session;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The subscription plan figures of the session that the overview's plan card shows.
struct OverviewPlan {
    std::optional<QString> code, name, status, expiresAt;
    std::optional<int> licensedSoft, licensedHw, licensedDevices, deviceCount;
    QString role;

    static OverviewPlan fromState(const Session &state);

    bool isFree() const;
    // "免费体验版", the plan's name, or "当前套餐".
    QString title() const;
    // "宽限期" or "已暂停" for a paid plan in grace or suspended, else "".
    QString tag() const;
    // "到期：yyyy-MM-dd" (or "不限期"), the licence figures and the devices in use, joined by " · ".
    QString detail() const;
    // "去升级" (free), "去续费" (grace or suspended) or "" (none; never for "org_viewer").
    QString action() const;
};

// "当前套餐": the plan's name with its tag, the detail line and the upgrade or renewal button, which
// sits to the right of the texts, or below them right-aligned when the card is narrower than
// 360 pixels.
class OverviewPlanCard : public Card {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 360;

    explicit OverviewPlanCard(const OverviewPlan &plan, QWidget *parent = nullptr);

    // Whether the button sits below the texts.
    bool narrow() const { return m_narrow; }
    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    void actionRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(bool narrow);

    QWidget *m_texts;
    QPushButton *m_button = nullptr;
    QHBoxLayout *m_wide;
    QHBoxLayout *m_below;
    bool m_narrow = false;
};
