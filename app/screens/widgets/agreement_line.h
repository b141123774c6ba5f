#pragma once

#include <QWidget>

class PrivacyConsent;
class QCheckBox;
class QPushButton;

// "我已阅读并同意《用户许可协议》和《隐私政策》" with a tick box; the two titles are link buttons of
// their own ("agreementTerms", "agreementPolicy": a screen reader moves to each as a link, Tab
// stops at each), the words between them plain text, the whole wrapped like one line of text.
class AgreementLine : public QWidget {
    Q_OBJECT
public:
    explicit AgreementLine(QWidget *parent = nullptr);
    bool isChecked() const;
    void setChecked(bool checked);
    // The two links open the documents through consent (which outlives the line).
    void openDocumentsWith(PrivacyConsent &consent);

    // The line's rich text, the parts translated: used by the consent screen too.
    static QString agreementHtml(const QString &lead, const QColor &link);
    // The same line as plain text (the tick box's accessible name).
    static QString agreementText(const QString &lead);

Q_SIGNALS:
    void termsRequested();
    void policyRequested();

private:
    QCheckBox *m_check;
    QPushButton *m_terms;
    QPushButton *m_policy;
};
