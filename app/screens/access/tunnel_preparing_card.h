#pragma once

#include "app/access/prep_progress.h"
#include "app/base/velmora_localizations.h"
#include "app/screens/widgets/card.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The waiting card shown while the cloud sets up the organization's access nodes. Its texts are
// chosen by the active language directly (Chinese, Korean, otherwise English). Named
// "tunnel-preparing-card".
class TunnelPreparingCard : public Card {
    Q_OBJECT
public:
    using Language = VelmoraLocalizations::Language;

    TunnelPreparingCard(const PrepProgress &progress, std::function<void()> onCancel, Language language,
                        QWidget *parent = nullptr);

    void setProgress(const PrepProgress &progress);
    PrepProgress progress() const { return m_progress; }

    static QString titleText(Language language);
    static QString estimateText(Language language, int expectedS);
    static QString explanationText(Language language, int expectedS);
    static QString readyText(Language language, int ready, int total);
    static QString waitedText(Language language, qint64 seconds);
    static QString cancelText(Language language);

private:
    void render();

    PrepProgress m_progress;
    std::function<void()> m_onCancel;
    Language m_language;
    QLabel *m_title;
    QLabel *m_explanation;
    QProgressBar *m_bar;
    QLabel *m_ready;
    QLabel *m_waited;
    QPushButton *m_cancel;
};
