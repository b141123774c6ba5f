#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class Session;
class PrivacyConsent;
class QLabel;
class QPushButton;
class QScrollArea;

// Shown until the person agrees to the licence agreement and the privacy policy. First the
// summary with "同意" / "不同意"; after declining, "温馨提示" with "同意并继续" / "退出应用".
class ConsentScreen : public QWidget {
    Q_OBJECT
public:
    ConsentScreen(Session &state, PrivacyConsent &consent, QWidget *parent = nullptr);

    bool declined() const { return m_declined; }

private:
    void showFirstView();
    void showDeclinedView();
    void agree();

    Session &m_state;
    PrivacyConsent &m_consent;
    QLabel *m_title;
    QLabel *m_text;
    QWidget *m_documents;
    QPushButton *m_terms;
    QPushButton *m_policy;
    QScrollArea *m_scroll;
    QPushButton *m_agree;
    QPushButton *m_decline;
    bool m_declined = false;
};
