#include "app/screens/widgets/agreement_line.h"

#include "app/session/privacy_consent.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

AgreementLine::AgreementLine(QWidget *parent) : QWidget(parent), m_check(new QCheckBox(this)), m_label(new QLabel(this))
{
    m_check->setObjectName(QStringLiteral("agreementCheck"));
    m_label->setObjectName(QStringLiteral("agreementText"));
    m_label->setProperty("role", QStringLiteral("small"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(agreementHtml(tr("我已阅读并同意"), palette().color(QPalette::Link)));
    // Tab reaches the two titles, Enter opens them.
    m_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The tick box is announced with the whole line, as it reads.
    m_check->setAccessibleName(agreementText(tr("我已阅读并同意")));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_check, 0, Qt::AlignTop);
    row->addWidget(m_label, 1);
    connect(m_label, &QLabel::linkActivated, this, [this](const QString &link) {
        if (link == u"terms")
            Q_EMIT termsRequested();
        else if (link == u"policy")
            Q_EMIT policyRequested();
    });
}

bool AgreementLine::isChecked() const
{
    return m_check->isChecked();
}

void AgreementLine::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

QString AgreementLine::agreementText(const QString &lead)
{
    return lead + tr("《用户许可协议》") + tr("和") + tr("《隐私政策》");
}

QString AgreementLine::agreementHtml(const QString &lead, const QColor &link)
{
    const QString style = QStringLiteral("color:%1;text-decoration:none;").arg(link.name());
    return QStringLiteral("%1<a href=\"terms\" style=\"%5\">%2</a>%3<a href=\"policy\" style=\"%5\">%4</a>")
        .arg(lead.toHtmlEscaped(), tr("《用户许可协议》").toHtmlEscaped(), tr("和").toHtmlEscaped(),
             tr("《隐私政策》").toHtmlEscaped(), style);
}

void AgreementLine::openDocumentsWith(PrivacyConsent &consent)
{
    connect(this, &AgreementLine::termsRequested, this, [&consent] { consent.openTerms(); });
    connect(this, &AgreementLine::policyRequested, this, [&consent] { consent.openPolicy(); });
}
