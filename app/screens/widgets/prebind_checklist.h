#pragma once

#include "app/screens/widgets/card.h"

#include <QStringList>

// On-site checks for a gateway that has not come online yet: a heading and numbered steps, the
// last one asking to call support with the serial number.
class PrebindChecklist : public Card {
    Q_OBJECT
public:
    explicit PrebindChecklist(const QString &serial, const QString &hotline = {}, QWidget *parent = nullptr);

    // The steps as shown (translated, numbered).
    static QStringList steps(const QString &serial, const QString &hotline);
};
