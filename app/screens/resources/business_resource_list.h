#pragma once

#include "app/base/outcome.h"
#include "app/resources/business_catalog.h"

#include <QList>
#include <QWidget>

class AppServices;
class BusinessResourceTile;
class Card;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Spinner;

// "我的业务" on the access pages: the services inside the organization's network that the account
// may use, the last reachability check of each, and opening, testing and copying each one. Loads
// when first shown and on "刷新业务目录" / "重试"; the checks again after the diagnostics screen
// opened from a tile recorded one.
class BusinessResourceList : public QWidget {
    Q_OBJECT
public:
    explicit BusinessResourceList(AppServices &services, QWidget *parent = nullptr);

    // "idle" (not loaded yet), "loading", "error", "empty" or "list".
    QString shownState() const { return m_state; }
    const BusinessCatalog &catalog() const { return m_catalog; }
    QList<BusinessResourceTile *> tiles() const;
    QString hintText() const;

    // Loads the resources and their checks again.
    void reload();
    // Loads the checks again, keeping the resources.
    void reloadChecks();

Q_SIGNALS:
    // A load (or a reload of the checks) has ended, well or not.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void received(const Outcome<BusinessCatalog> &outcome);
    void render();
    void renderHint();
    void clearTiles();
    void open(const BusinessResource &resource);
    void diagnose(const BusinessResource &resource);
    void copy(const BusinessResource &resource);

    AppServices &m_services;
    QString m_state = QStringLiteral("idle");
    bool m_loading = false;
    BusinessCatalog m_catalog;
    QString m_error;

    QPushButton *m_refresh;
    QLabel *m_hint;
    Spinner *m_spinner;
    Card *m_errorCard;
    QLabel *m_errorText;
    QLabel *m_empty;
    QVBoxLayout *m_tiles;
};
