/*
 * Builds a card whose single button pushes a new SerialDevicesScreen onto the page stack around
 * it, above a count line that follows the service's changed signal.
 */
#include "app/screens/vcom/vcom_entry_card.h"

#include "app/base/velmora_translator.h"
#include "app/screens/vcom/serial_devices_screen.h"
#include "app/screens/widgets/page_stack.h"
#include "app/services/app_services.h"
#include "app/vcom/vcom_service.h"

#include <QLabel>
#include <QPushButton>

VcomEntryCard::VcomEntryCard(AppServices &services, QWidget *parent) : Card(parent), m_services(services)
{
    setObjectName(QStringLiteral("vcomEntryCard"));
    m_open = makeButton(Velmora::tr("串口设备") + QStringLiteral("  ›"), QStringLiteral("row"),
                        QStringLiteral("vcomEntry"), this);
    m_open->setAccessibleName(Velmora::tr("串口设备"));
    body()->addWidget(m_open);
    auto *subtitle = makeLabel(Velmora::tr("把现场 RS485 接到网络，上位机直接连"), QStringLiteral("muted"), this);
    subtitle->setWordWrap(true);
    body()->addWidget(subtitle);
    m_count = makeLabel(QString(), QStringLiteral("small"), this);
    m_count->setObjectName(QStringLiteral("vcomEntryCount"));
    body()->addWidget(m_count);
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (PageStack *stack = PageStack::of(this))
            stack->push(new SerialDevicesScreen(m_services));
    });
    connect(&m_services.vcomService(), &VcomService::changed, this, &VcomEntryCard::update);
    // Fills the count once now, since the signal only reports later changes.
    update();
}

// Hides QWidget::update(), so a plain update() in this class refreshes the count instead of
// requesting a repaint. With no mappings the line is hidden; with 3 it starts with "3".
void VcomEntryCard::update()
{
    const qsizetype count = m_services.vcomService().mappings().size();
    m_count->setVisible(count > 0);
    m_count->setText(QString::number(count) + Velmora::tr("个 COM 口在转发"));
}
