/*
 * Builds one card from a resource and hands button presses on as signals that carry the tile's own
 * copy of that resource; the tile itself opens, tests and copies nothing. Name, target and check
 * line all go through one helper that shows them as plain text. After construction only the check
 * line changes.
 */
#include "app/screens/resources/business_resource_tile.h"

#include "app/resources/business_catalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Cloud texts are shown as they are, never as markup.
QLabel *cloudLabel(const QString &text, const QString &role, const QString &name, QWidget *parent)
{
    // Created empty and filled last, once the format is plain, so the text is never laid out as
    // markup.
    QLabel *label = makeLabel(QString(), role, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setText(text);
    return label;
}

// Lets a long address break after its separators instead of widening the tile.
QString breakable(const QString &text)
{
    // Adds a zero-width space after each separator, which marks a place to wrap without being
    // seen: a.b:80/c gains three, after the dot, the colon and the slash. The extra 8 is just room
    // reserved ahead; a text with more separators still fits.
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        out += c;
        if (c == u'/' || c == u'.' || c == u':' || c == u'?' || c == u'&')
            out += QChar(0x200B);
    }
    return out;
}

} // namespace

BusinessResourceTile::BusinessResourceTile(const BusinessResource &resource, const QString &checkText, QWidget *parent)
    : Card(parent), m_resource(resource)
{
    setObjectName(QStringLiteral("business-resource-tile"));
    setProperty("resourceId", resource.id);
    body()->setSpacing(6);
    const QString name = plainCloudText(resource.name);
    body()->addWidget(cloudLabel(name, QStringLiteral("heading"), QStringLiteral("business-resource-name"), this));
    const QString subtitle = businessResourceSubtitle(resource);
    QLabel *target =
        cloudLabel(breakable(subtitle), QStringLiteral("muted"), QStringLiteral("business-resource-target"), this);
    // The accessible name keeps the subtitle free of the inserted characters.
    target->setAccessibleName(subtitle);
    body()->addWidget(target);
    m_check = cloudLabel(checkText, QStringLiteral("small"), QStringLiteral("business-resource-check"), this);
    body()->addWidget(m_check);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    QPushButton *open = makeButton(tr("打开业务"), QStringLiteral("primary"), QStringLiteral("business-open"), this);
    QPushButton *diagnose =
        makeButton(tr("打不开？"), QStringLiteral("link"), QStringLiteral("business-diagnose"), this);
    QPushButton *copy = makeButton(tr("复制访问地址"), QStringLiteral("link"), QStringLiteral("business-copy"), this);
    // The same three buttons on every tile: their names say which resource they act on.
    open->setAccessibleName(tr("打开业务") + QStringLiteral(" ") + name);
    diagnose->setAccessibleName(tr("打不开？") + QStringLiteral(" ") + name);
    copy->setAccessibleName(tr("复制访问地址") + QStringLiteral(" ") + name);
    buttons->addWidget(open);
    buttons->addStretch(1);
    buttons->addWidget(diagnose);
    buttons->addWidget(copy);
    body()->addSpacing(2);
    body()->addLayout(buttons);

    // The signal passes a reference into this tile, so the tile has to outlive the slots; deleting
    // it from one must be deferred.
    connect(open, &QPushButton::clicked, this, [this] { Q_EMIT openRequested(m_resource); });
    connect(diagnose, &QPushButton::clicked, this, [this] { Q_EMIT diagnoseRequested(m_resource); });
    connect(copy, &QPushButton::clicked, this, [this] { Q_EMIT copyRequested(m_resource); });
}

QString BusinessResourceTile::checkText() const
{
    return m_check->text();
}

void BusinessResourceTile::setCheckText(const QString &text)
{
    m_check->setText(text);
}
