#pragma once

#include <QString>

// A newer Windows build that the web site offers (its version manifest's "latest"."windows").
struct UpdateOffer {
    QString version; // "version"
    QString url;     // "url": on the product's domain
    QString sha256;  // "sha256": lower case, "" when the manifest gives none

    friend bool operator==(const UpdateOffer &, const UpdateOffer &) = default;
};
