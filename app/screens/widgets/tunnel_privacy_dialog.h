#pragma once

#include "app/base/velmora_localizations.h"

#include <QCoro/QCoroTask>
#include <QDialog>

class TunnelPrivacyDisclosure;

// "安全接入与数据使用说明": what the secure tunnel carries and what the client reports, shown
// before the first connect. "暂不连接" rejects, "我已阅读，继续" accepts.
class TunnelPrivacyDialog : public QDialog {
    Q_OBJECT
public:
    using Language = VelmoraLocalizations::Language;

    explicit TunnelPrivacyDialog(Language language, QWidget *parent = nullptr);

    // The body in the given language. It is longer than a table row, so like the preparation card it is
    // chosen by language directly.
    static QString bodyText(Language language);

    // True at once when the disclosure was accepted before; otherwise shows the dialog and records
    // an acceptance. False when the person chose not to connect.
    static QCoro::Task<bool> requireAcceptance(QWidget *parent, TunnelPrivacyDisclosure &mark, Language language);
};
