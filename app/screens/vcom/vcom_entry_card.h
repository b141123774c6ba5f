#pragma once

#include "app/screens/widgets/card.h"

class AppServices;
class QLabel;
class QPushButton;

// The entry to the serial devices screen on the access pages: title, subtitle and, when COM ports
// exist, how many are forwarding. The whole entry is one button ("vcomEntry").
class VcomEntryCard : public Card {
    Q_OBJECT
public:
    explicit VcomEntryCard(AppServices &services, QWidget *parent = nullptr);

private:
    void update();
    AppServices &m_services;
    QPushButton *m_open;
    QLabel *m_count;
};
