#pragma once

#include "app/api/business_resource.h"
#include "app/screens/widgets/card.h"

class QLabel;
class QPushButton;

// One business resource on the list: its name, target and site, what its last check said, and
// the buttons "打开业务", "打不开？" and "复制访问地址".
class BusinessResourceTile : public Card {
    Q_OBJECT
public:
    BusinessResourceTile(const BusinessResource &resource, const QString &checkText, QWidget *parent = nullptr);

    const BusinessResource &resource() const { return m_resource; }
    QString checkText() const;
    void setCheckText(const QString &text);

Q_SIGNALS:
    void openRequested(const BusinessResource &resource);
    void diagnoseRequested(const BusinessResource &resource);
    void copyRequested(const BusinessResource &resource);

private:
    BusinessResource m_resource;
    QLabel *m_check;
};
