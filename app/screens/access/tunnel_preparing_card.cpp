/*
 * Shows how far the setup of the access nodes has come: a spinner, an explanation with a time
 * estimate, a bar, a count of ready nodes and the seconds waited. The static functions build each
 * text from a language and numbers alone, without a widget. The constructor lays out the fixed
 * parts, and render() fills in the rest from m_progress. The card keeps no clock of its own, so
 * the bar and the waited time move only when the owner calls setProgress().
 */
#include "app/screens/access/tunnel_preparing_card.h"

#include "app/screens/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {
// The bar counts in thousandths, so that it can move in steps finer than one percent.
constexpr int kBarSteps = 1000;
}

QString TunnelPreparingCard::titleText(Language language)
{
    // In these switches English breaks out to the return at the end, which also gives a value
    // outside the enum a text.
    switch (language) {
    case Language::Chinese:
        return QStringLiteral("正在为企业开通专属安全通道");
    case Language::Korean:
        return QStringLiteral("회사 전용 보안 채널을 개통하는 중");
    case Language::English:
        break;
    }
    return QStringLiteral("Setting up your organization's secure channel");
}

QString TunnelPreparingCard::estimateText(Language language, int expectedS)
{
    // Below a minute the seconds are shown as they are, so 45 gives "45s"; from 60 on the estimate
    // is in minutes.
    if (expectedS < 60) {
        switch (language) {
        case Language::Chinese:
            return QStringLiteral("通常 %1 秒内完成").arg(expectedS);
        case Language::Korean:
            return QStringLiteral("보통 %1초 이내 완료").arg(expectedS);
        case Language::English:
            break;
        }
        return QStringLiteral("usually done within %1s").arg(expectedS);
    }
    // Rounds to the nearest minute, with halves going up: 60 and 89 give 1, 90 gives 2. Dividing
    // by 60.0 matters, since an integer division would cut 90 down to 1.
    const int minutes = int(std::lround(expectedS / 60.0));
    switch (language) {
    case Language::Chinese:
        return QStringLiteral("通常 %1 分钟内完成").arg(minutes);
    case Language::Korean:
        return QStringLiteral("보통 %1분 이내 완료").arg(minutes);
    case Language::English:
        break;
    }
    return QStringLiteral("usually done within %1 min").arg(minutes);
}

QString TunnelPreparingCard::explanationText(Language language, int expectedS)
{
    // The estimate is a phrase in the same language that goes into the middle of the sentence, so
    // a change to its wording has to read well here too.
    const QString estimate = estimateText(language, expectedS);
    switch (language) {
    case Language::Chinese:
        return QStringLiteral("首次使用需要这一步，%1，完成后会自动继续连接，请不要离开本页面。").arg(estimate);
    case Language::Korean:
        return QStringLiteral(
                   "처음 사용할 때만 필요하며 %1. 완료되면 자동으로 연결을 계속하니 이 페이지를 벗어나지 마세요.")
            .arg(estimate);
    case Language::English:
        break;
    }
    return QStringLiteral(
               "This is needed the first time only, %1. Connection will continue automatically — please stay "
               "on this page.")
        .arg(estimate);
}

QString TunnelPreparingCard::readyText(Language language, int ready, int total)
{
    switch (language) {
    case Language::Chinese:
        return QStringLiteral("接入节点已就绪 %1 / %2").arg(ready).arg(total);
    case Language::Korean:
        return QStringLiteral("접속 노드 준비 %1 / %2").arg(ready).arg(total);
    case Language::English:
        break;
    }
    return QStringLiteral("Access nodes ready %1 / %2").arg(ready).arg(total);
}

QString TunnelPreparingCard::waitedText(Language language, qint64 seconds)
{
    switch (language) {
    case Language::Chinese:
        return QStringLiteral("已等待 %1 秒").arg(seconds);
    case Language::Korean:
        return QStringLiteral("%1초 대기").arg(seconds);
    case Language::English:
        break;
    }
    return QStringLiteral("Waited %1s").arg(seconds);
}

QString TunnelPreparingCard::cancelText(Language language)
{
    switch (language) {
    case Language::Chinese:
        return QStringLiteral("取消");
    case Language::Korean:
        return QStringLiteral("취소");
    case Language::English:
        break;
    }
    return QStringLiteral("Cancel");
}

TunnelPreparingCard::TunnelPreparingCard(const PrepProgress &progress, std::function<void()> onCancel,
                                         Language language, QWidget *parent)
    : Card(parent), m_progress(progress), m_onCancel(std::move(onCancel)), m_language(language)
{
    setObjectName(QStringLiteral("tunnel-preparing-card"));
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new Spinner(16, this), 0, Qt::AlignVCenter);
    m_title = makeLabel(titleText(language), QStringLiteral("heading"), this);
    m_title->setObjectName(QStringLiteral("preparing-title"));
    head->addWidget(m_title, 1);
    body()->addLayout(head);

    m_explanation = makeLabel(QString(), QStringLiteral("muted"), this);
    m_explanation->setObjectName(QStringLiteral("preparing-explanation"));
    body()->addWidget(m_explanation);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("preparing-bar"));
    // The bar shows no text of its own, so a screen reader gets the card's title as its name.
    m_bar->setAccessibleName(titleText(language));
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    body()->addWidget(m_bar);

    auto *foot = new QHBoxLayout;
    m_ready = makeLabel(QString(), QStringLiteral("small"), this);
    m_ready->setObjectName(QStringLiteral("preparing-ready"));
    m_waited = makeLabel(QString(), QStringLiteral("small"), this);
    m_waited->setObjectName(QStringLiteral("preparing-waited"));
    m_cancel = makeButton(cancelText(language), QStringLiteral("link"), QStringLiteral("preparing-cancel"), this);
    // An empty onCancel is allowed and makes the click do nothing. The card neither hides nor
    // deletes itself here; that is left to the callback.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    foot->addWidget(m_ready);
    foot->addSpacing(10);
    foot->addWidget(m_waited);
    foot->addStretch(1);
    foot->addWidget(m_cancel);
    body()->addLayout(foot);
    // Needs the explanation, bar and both foot labels, so it comes after all of them are made.
    render();
}

void TunnelPreparingCard::setProgress(const PrepProgress &progress)
{
    // The whole progress is replaced, not merged, so the caller passes complete values each time.
    m_progress = progress;
    render();
}

void TunnelPreparingCard::render()
{
    m_explanation->setText(explanationText(m_language, m_progress.expectedS));
    // A fraction of 0.25 becomes 250 of 1000. QProgressBar ignores a value outside its range, so a
    // fraction below 0 or above 1 would leave the bar where it was.
    m_bar->setValue(int(std::lround(m_progress.fraction() * kBarSteps)));
    m_ready->setText(readyText(m_language, m_progress.ready, m_progress.total));
    // The cast drops part seconds, so 12.9 s reads as 12.
    m_waited->setText(
        waitedText(m_language, std::chrono::duration_cast<std::chrono::seconds>(m_progress.elapsed).count()));
}
