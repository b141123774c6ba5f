#pragma once

#include "app/screens/widgets/theme_style.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStyledItemDelegate>

class AccessClientListModel;
class ClientUserListModel;
class QConcatenateTablesProxyModel;
class QListView;
struct AccessClient;
struct ClientUser;

// The rows between the member cards and the access clients: the hint when there are no users,
// the client section's heading (or its error card). Changes are reported row by row, never as a
// reset, so the view over all rows keeps its place.
class MemberSectionModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { usersHint, clientsError, clientsHeading };
    struct Row {
        Kind kind;
        QString title;
        QString text;
        bool operator==(const Row &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void setRows(const QList<Row> &rows);
    const Row &at(int row) const { return m_rows.at(row); }

private:
    QList<Row> m_rows;
};

// What the member rows show besides their records.
struct MemberRowState {
    ThemeStyle style = ThemeStyle::forCode(QString());
    QString ownClientId;
    QSet<QString> busyUsers;   // client user ids with an action under way
    QSet<QString> busyClients; // access client ids being revoked
};

// Paints the members tab's rows: member cards, the section rows and the access client rows.
class MemberListDelegate : public QStyledItemDelegate {
public:
    enum class Kind { none, user, section, client };

    MemberListDelegate(const QConcatenateTablesProxyModel &rows, const ClientUserListModel &users,
                       const MemberSectionModel &sections, const AccessClientListModel &clients,
                       const MemberRowState &state, QObject *parent = nullptr);

    // Rows span the view's width (a list view gives each row its hinted width).
    void setView(const QListView *view) { m_view = view; }
    // The kind of a row of the combined model and its row in its own model.
    Kind kindOf(const QModelIndex &index, int *sourceRow = nullptr) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The member's shown name: display name, else username, else "员工".
    static QString nameOf(const ClientUser &user);
    static QString clientNameOf(const AccessClient &client);

private:
    void paintUser(QPainter *p, const QStyleOptionViewItem &option, const ClientUser &u) const;
    void paintClient(QPainter *p, const QStyleOptionViewItem &option, const AccessClient &c) const;
    void paintSection(QPainter *p, const QStyleOptionViewItem &option, const MemberSectionModel::Row &row) const;
    qreal sectionHeight(const QStyleOptionViewItem &option, const MemberSectionModel::Row &row) const;

    const QConcatenateTablesProxyModel &m_rows;
    const ClientUserListModel &m_users;
    const MemberSectionModel &m_sections;
    const AccessClientListModel &m_clients;
    const MemberRowState &m_state;
    const QListView *m_view = nullptr;
};
