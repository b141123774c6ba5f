/*
 * Asks for agreement to the two documents in one card with two states and passes the answer to the
 * session. The constructor builds the widgets once; showFirstView and showDeclinedView then only
 * rewrite texts, link handling and visibility, and m_declined records which of them is up. That
 * flag also decides what the second button does. Agreeing works the same from both states and ends
 * in agree, which waits for the session and unlocks the buttons only when the call failed.
 */
#include "app/screens/consent/consent_screen.h"

#include "app/api/api_outcome.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/screens/widgets/accessible_role.h"
#include "app/screens/widgets/agreement_line.h"
#include "app/screens/widgets/async.h"
#include "app/screens/widgets/card.h"
#include "app/screens/widgets/keyboard_focus.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/scroll_body.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ConsentScreen::ConsentScreen(Session &state, PrivacyConsent &consent, QWidget *parent)
    : QWidget(parent), m_state(state), m_consent(consent)
{
    setObjectName(QStringLiteral("consentScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 36, 20, 24);
    auto *brand = makeLabel(tr("沃岚通"), QStringLiteral("title"), this);
    brand->setAlignment(Qt::AlignCenter);
    outer->addWidget(brand);
    outer->addSpacing(12);

    auto *card = new Card(this);
    m_title = makeLabel(QString(), QStringLiteral("heading"), card);
    m_title->setObjectName(QStringLiteral("consentTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    card->body()->addWidget(m_title);
    m_text = new QLabel(card);
    m_text->setObjectName(QStringLiteral("consentText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::RichText);
    m_text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *scroll = new QScrollArea(card);
    followFocus(scroll);
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_text);
    // The scroll area takes the spare height of the card, so a long text scrolls while the buttons
    // below it stay in view.
    card->body()->addWidget(scroll, 1);

    // After declining, the documents stay one click away.
    m_documents = new QWidget(card);
    auto *documents = new QHBoxLayout(m_documents);
    documents->setContentsMargins(0, 0, 0, 0);
    m_terms = makeButton(tr("《用户许可协议》"), QStringLiteral("link"), QStringLiteral("consentTerms"), m_documents);
    m_policy = makeButton(tr("《隐私政策》"), QStringLiteral("link"), QStringLiteral("consentPolicy"), m_documents);
    m_terms->setAccessibleName(tr("查看用户许可协议"));
    m_policy->setAccessibleName(tr("查看隐私政策"));
    // They open a document: links to a screen reader, as the agreement line's are.
    setAccessibleRole(m_terms, QAccessible::Link);
    setAccessibleRole(m_policy, QAccessible::Link);
    documents->addStretch(1);
    documents->addWidget(m_terms);
    documents->addWidget(m_policy);
    documents->addStretch(1);
    m_documents->hide();
    card->body()->addWidget(m_documents);

    m_agree = makeButton(QString(), QStringLiteral("primary"), QStringLiteral("consentAgree"), card);
    m_decline = makeButton(QString(), QString(), QStringLiteral("consentDecline"), card);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_agree);
    buttons->addWidget(m_decline);
    card->body()->addLayout(buttons);
    outer->addWidget(card, 1);

    // Link targets are compared as plain names and are not opened as URLs; a target other than
    // these two does nothing.
    connect(m_text, &QLabel::linkActivated, this, [this](const QString &link) {
        if (link == u"terms")
            m_consent.openTerms();
        else if (link == u"policy")
            m_consent.openPolicy();
    });
    connect(m_terms, &QPushButton::clicked, this, [this] { m_consent.openTerms(); });
    connect(m_policy, &QPushButton::clicked, this, [this] { m_consent.openPolicy(); });
    connect(m_agree, &QPushButton::clicked, this, &ConsentScreen::agree);
    // The flag is read at the press, so one connection serves both states: the first press
    // declines, the next one quits.
    connect(m_decline, &QPushButton::clicked, this, [this] {
        if (m_declined)
            m_consent.quitApp();
        else
            showDeclinedView();
    });
    // The answer most people give takes the focus; Tab leads to the text and the other choice.
    setInitialFocus(this, m_agree);
    // Must come after the widgets are made: it fills the labels and buttons created with empty
    // texts and checks no pointer.
    showFirstView();
}

// Only the constructor calls this, so there is no way back here once the person has declined.
void ConsentScreen::showFirstView()
{
    m_declined = false;
    m_title->setText(tr("用户许可协议与隐私政策"));
    // Tab reaches the two titles in the text, Enter opens them.
    m_text->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_scroll->setAccessibleName(m_title->text());
    // Escaping goes before the line breaks: in the other order the inserted <br> would be escaped
    // too and show as text. "a\nb" becomes "a<br>b".
    const QString summary = tr(VelmoraTexts::kConsentSummary).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    m_text->setText(
        AgreementLine::agreementHtml(tr("欢迎使用沃岚通！我们非常重视您的个人信息保护。在您使用前，请仔细阅读"),
                                     palette().color(QPalette::Link)) +
        summary);
    m_documents->hide();
    m_agree->setText(tr("同意"));
    m_decline->setText(tr("不同意"));
}

void ConsentScreen::showDeclinedView()
{
    m_declined = true;
    m_title->setText(tr("温馨提示"));
    m_text->setTextInteractionFlags(Qt::NoTextInteraction); // no links here: not a Tab stop
    m_scroll->setAccessibleName(m_title->text());
    // The label keeps its rich text format in this state, so the text is escaped here as well; a
    // "<" or "&" in a translation would otherwise be read as markup.
    m_text->setText(tr(VelmoraTexts::kConsentDeclined).toHtmlEscaped());
    m_documents->show();
    m_agree->setText(tr("同意并继续"));
    m_decline->setText(tr("退出应用"));
    // The object name follows the new meaning, so a lookup or style rule for "consentDecline" no
    // longer matches this button from here on.
    m_decline->setObjectName(QStringLiteral("consentQuit"));
    // The focus may still be on the button just pressed, which now quits. Moving it keeps a second
    // Enter or Space from closing the app.
    m_agree->setFocus(Qt::OtherFocusReason);
}

// Both buttons are locked before the call starts, so neither a second agreement nor a quit can
// come in while the answer is open. After success they stay locked.
void ConsentScreen::agree()
{
    m_agree->setEnabled(false);
    m_decline->setEnabled(false);
    // The root replaces this screen once the boot that follows has finished.
    QCoro::connect(attempt(m_state.acceptConsent()), this, [this](const Outcome<void> &accepted) {
        if (accepted)
            return;
        // A failure leaves the current state and its texts in place, so the person can try again
        // or use the other button.
        m_agree->setEnabled(true);
        m_decline->setEnabled(true);
        showNotice(this, velmoraTr(accepted.errorText()));
    });
}
