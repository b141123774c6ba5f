/*
 * Builds a card with a heading and four numbered checks: steps() makes the translated texts, and
 * the constructor turns each into a muted label that can be selected with the mouse.
 */
#include "app/screens/widgets/prebind_checklist.h"

#include "app/base/settings.h"
#include "app/base/velmora_translator.h"
#include "app/screens/widgets/card.h"

#include <QLabel>

QStringList PrebindChecklist::steps(const QString &serial, const QString &hotline)
{
    // An empty hotline falls back to the built-in support number.
    const QString number = hotline.isEmpty() ? QString::fromLatin1(Settings::kSupportHotline) : hotline;
    // The translation knows this sentence by its beginning with the number in place.
    QString source = QStringLiteral("仍未上线, 请联系客服 {hotline}, 并提供设备序列号 ") + serial;
    source.replace(QStringLiteral("{hotline}"), number);
    const QString call = velmoraTr(source);
    const QStringList texts{
        Velmora::tr("网线接在设备的 WAN 口, 并且这根网线本身能上网(或已插好 4G 卡);"),
        Velmora::tr("设备已通电, 等待约 3 分钟;"),
        Velmora::tr("公司防火墙允许设备访问外网(出站 8443 端口);"),
        call,
    };
    QStringList numbered;
    // The number is filled in first and the text last, so a "%1" inside a serial is left as it is.
    // The index starts at 0: i = 3 gives "4. " and the support line.
    for (qsizetype i = 0; i < texts.size(); ++i)
        numbered << QStringLiteral("%1. %2").arg(i + 1).arg(texts[i]);
    return numbered;
}

PrebindChecklist::PrebindChecklist(const QString &serial, const QString &hotline, QWidget *parent) : Card(parent)
{
    setObjectName(QStringLiteral("prebind-checklist"));
    body()->addWidget(makeLabel(tr("设备还没上线? 请现场检查:"), QStringLiteral("heading"), this));
    const QStringList lines = steps(serial, hotline);
    for (const QString &line : lines) {
        auto *label = makeLabel(line, QStringLiteral("muted"), this);
        label->setObjectName(QStringLiteral("prebind-step"));
        makeSelectableByMouse(label);
        body()->addWidget(label);
    }
}
