/*
 * Builds the consent line from a tick box and a wrapping run of labels and link buttons, and gives
 * the same sentence as plain text or HTML. A click on a title is passed on as termsRequested or
 * policyRequested; openDocumentsWith ties those signals to a consent object. The constructor,
 * agreementText and agreementHtml each put the sentence together from the same translated parts,
 * so a change of wording has to be made in all three.
 */
#include "app/screens/widgets/agreement_line.h"

#include "app/screens/widgets/accessible_role.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/wrap_layout.h"
#include "app/session/privacy_consent.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *wordsOf(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("small"));
    // Spaces that a translation carries at its ends matter in the joined string of agreementText;
    // a part shown as its own widget drops them.
    label->setText(text.trimmed());
    return label;
}

QPushButton *documentLink(const QString &title, const QString &objectName, QWidget *parent)
{
    QPushButton *link = makeButton(title, QStringLiteral("link"), objectName, parent);
    link->setStyleSheet(QStringLiteral("font-size: 12px;"));
    link->setAccessibleName(title);
    setAccessibleRole(link, QAccessible::Link);
    return link;
}

} // namespace

AgreementLine::AgreementLine(QWidget *parent) : QWidget(parent), m_check(new QCheckBox(this))
{
    m_check->setObjectName(QStringLiteral("agreementCheck"));
    // The tick box is announced with the whole line, as it reads.
    m_check->setAccessibleName(agreementText(tr("我已阅读并同意")));
    auto *words = new QWidget(this);
    words->setObjectName(QStringLiteral("agreementText"));
    auto *flow = new WrapLayout(words);
    flow->addWidget(wordsOf(tr("我已阅读并同意"), words));
    m_terms = documentLink(tr("《用户许可协议》"), QStringLiteral("agreementTerms"), words);
    flow->addWidget(m_terms);
    flow->addWidget(wordsOf(tr("和"), words));
    m_policy = documentLink(tr("《隐私政策》"), QStringLiteral("agreementPolicy"), words);
    flow->addWidget(m_policy);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Aligned to the top, the box stays beside the first line when the words wrap onto more.
    row->addWidget(m_check, 0, Qt::AlignTop);
    row->addWidget(words, 1);
    connect(m_terms, &QPushButton::clicked, this, &AgreementLine::termsRequested);
    connect(m_policy, &QPushButton::clicked, this, &AgreementLine::policyRequested);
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
    // name() gives #rrggbb without the alpha, so QColor(0, 102, 204) becomes "color:#0066cc;...".
    const QString style = QStringLiteral("color:%1;text-decoration:none;").arg(link.name());
    // One arg() call fills all places in a single pass: a "%2" inside lead stays as it is, and %5
    // serves both links.
    return QStringLiteral("%1<a href=\"terms\" style=\"%5\">%2</a>%3<a href=\"policy\" style=\"%5\">%4</a>")
        .arg(lead.toHtmlEscaped(), tr("《用户许可协议》").toHtmlEscaped(), tr("和").toHtmlEscaped(),
             tr("《隐私政策》").toHtmlEscaped(), style);
}

void AgreementLine::openDocumentsWith(PrivacyConsent &consent)
{
    // Each call adds connections, so a second call would open a document twice per click.
    connect(this, &AgreementLine::termsRequested, this, [&consent] { consent.openTerms(); });
    connect(this, &AgreementLine::policyRequested, this, [&consent] { consent.openPolicy(); });
}
