/*
 * Opens a SQLite file, brings its tables into being and turns query results into JSON. Statements
 * are funnelled through run(), which prepares, binds and executes them and reports failure by
 * throwing DatabaseError. rows() builds on it and row() on rows(), while scalar() and insert()
 * read the query object directly. All calls of one object share a single connection, so a
 * transaction begun on it covers whatever is run until commit() or rollback().
 */
#include "devcloud/lib/cloud_database.h"

#include <QJsonValue>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace {

// Run in order at every opening, so each statement must be harmless when repeated. IF NOT EXISTS
// leaves an existing table as it is: a column added here does not reach a database file that
// already has the table. Foreign keys are switched on here because SQLite keeps that setting per
// connection, not in the file. Only columns declared with REFERENCES are checked. The
// clients_overlay index has no org_id, so an overlay address is unique among the clients of all
// organizations together.
const char *const kSchema[] = {
    "PRAGMA foreign_keys = ON",
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS orgs ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'active',"
    " plan_code TEXT, plan_name TEXT, plan_status TEXT, plan_expires_at TEXT,"
    " licensed_soft INTEGER, licensed_hw INTEGER, licensed_devices INTEGER,"
    " prep_state TEXT NOT NULL DEFAULT 'none', prep_started_at INTEGER, quota_error TEXT NOT NULL DEFAULT '',"
    " next_host INTEGER NOT NULL DEFAULT 2, created_at TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS sites ("
    " id INTEGER PRIMARY KEY, org_id INTEGER NOT NULL REFERENCES orgs(id), name TEXT NOT NULL,"
    " local_subnet TEXT NOT NULL DEFAULT '')",
    // kind: 'admin' (console account, owner of org_id) or 'employee' (client user of org_id).
    "CREATE TABLE IF NOT EXISTS accounts ("
    " id INTEGER PRIMARY KEY, kind TEXT NOT NULL, login TEXT NOT NULL, display_name TEXT NOT NULL DEFAULT '',"
    " phone TEXT NOT NULL DEFAULT '', pw_hash TEXT NOT NULL, totp_secret TEXT NOT NULL DEFAULT '',"
    " status TEXT NOT NULL DEFAULT 'active', role TEXT NOT NULL, org_id INTEGER NOT NULL REFERENCES orgs(id),"
    " site_id INTEGER REFERENCES sites(id), created_at TEXT NOT NULL, UNIQUE(kind, login))",
    "CREATE TABLE IF NOT EXISTS memberships ("
    " id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " org_id INTEGER NOT NULL REFERENCES orgs(id), display_name TEXT NOT NULL DEFAULT '',"
    " site_id INTEGER REFERENCES sites(id), status TEXT NOT NULL, expires_at TEXT, created_at TEXT NOT NULL)",
    // purpose: session, membership, pre (second step), challenge (phone sign-in), bridge, wechat.
    "CREATE TABLE IF NOT EXISTS tokens ("
    " hash TEXT PRIMARY KEY, purpose TEXT NOT NULL, account_id INTEGER, membership_id INTEGER,"
    " data TEXT NOT NULL DEFAULT '{}', device_id TEXT NOT NULL DEFAULT '', expires_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS trusted_devices ("
    " account_id INTEGER NOT NULL, device_id TEXT NOT NULL, device_name TEXT NOT NULL DEFAULT '',"
    " verified_at INTEGER NOT NULL, PRIMARY KEY(account_id, device_id))",
    // Gateways: org_id NULL while in stock (claimable with its check code).
    "CREATE TABLE IF NOT EXISTS devices ("
    " id INTEGER PRIMARY KEY, org_id INTEGER REFERENCES orgs(id), sn TEXT NOT NULL UNIQUE,"
    " display_name TEXT NOT NULL DEFAULT '', code_hash TEXT NOT NULL, online INTEGER NOT NULL DEFAULT 0,"
    " state TEXT NOT NULL DEFAULT '', status TEXT NOT NULL, site_id INTEGER REFERENCES sites(id),"
    " prebind_site_id INTEGER REFERENCES sites(id), prebind_at TEXT, overlay_ip TEXT, lan_subnet TEXT,"
    " nat_type TEXT, last_seen_at TEXT, serial TEXT, wol_count INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS routes ("
    " id INTEGER PRIMARY KEY, org_id INTEGER NOT NULL REFERENCES orgs(id), cidr TEXT NOT NULL,"
    " site_id INTEGER, device_id INTEGER, status TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS acl_rules ("
    " id INTEGER PRIMARY KEY, org_id INTEGER NOT NULL REFERENCES orgs(id), name TEXT NOT NULL,"
    " src_device_id TEXT NOT NULL DEFAULT '', dst_cidr TEXT NOT NULL, proto TEXT NOT NULL DEFAULT 'any',"
    " port INTEGER NOT NULL DEFAULT 0, enabled INTEGER NOT NULL DEFAULT 1, note TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS alerts ("
    " id INTEGER PRIMARY KEY, org_id INTEGER NOT NULL REFERENCES orgs(id), severity TEXT NOT NULL,"
    " kind TEXT NOT NULL, message TEXT, device_id INTEGER, opened_at TEXT NOT NULL,"
    " closed INTEGER NOT NULL DEFAULT 0)",
    // Access clients: the tunnel endpoints of employees (kind 'employee') and administrators' computers.
    "CREATE TABLE IF NOT EXISTS clients ("
    " id INTEGER PRIMARY KEY, org_id INTEGER NOT NULL REFERENCES orgs(id), kind TEXT NOT NULL,"
    " account_id INTEGER, name TEXT NOT NULL, platform TEXT NOT NULL, owner TEXT NOT NULL DEFAULT '',"
    " wg_public_key TEXT NOT NULL DEFAULT '', overlay_ip TEXT NOT NULL, site_id INTEGER,"
    " status TEXT NOT NULL DEFAULT 'active', online INTEGER NOT NULL DEFAULT 0, last_seen_at TEXT,"
    " version TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS clients_overlay ON clients(overlay_ip)",
    "CREATE TABLE IF NOT EXISTS resources ("
    " id INTEGER PRIMARY KEY, org_id INTEGER NOT NULL REFERENCES orgs(id), name TEXT NOT NULL,"
    " protocol TEXT NOT NULL, host TEXT NOT NULL, port INTEGER NOT NULL, path TEXT NOT NULL DEFAULT '/',"
    " site_id INTEGER, note TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS resource_checks ("
    " id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, membership_id INTEGER, resource_id INTEGER NOT NULL,"
    " device_label TEXT NOT NULL, probe_kind TEXT NOT NULL, status TEXT NOT NULL, http_status INTEGER NOT NULL,"
    " elapsed_ms INTEGER NOT NULL, checked_at TEXT NOT NULL)",
};

// Matched against the column names of a result, whatever table they come from, so a computed
// column needs one of these names as its alias to become true or false. Other 0/1 columns, such as
// closed, stay numbers.
const char *const kBoolColumns[] = {"online", "enabled", "attachable", "awaiting_first_online"};

} // namespace

// Qt registers connections under process-wide names, and adding a name again replaces the earlier
// connection. The random UUID lets several objects exist side by side. Qt also ties a connection
// to the thread that created it, so the object has to be used there.
CloudDatabase::CloudDatabase(const QString &file)
    : m_connection(QStringLiteral("devcloud-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(file);
    if (!m_db.open())
        throw DatabaseError("cannot open the database: " + m_db.lastError().text().toStdString());
    createSchema();
}

CloudDatabase::~CloudDatabase()
{
    m_db.close();
    // Qt expects no handle to a connection to remain when it is removed, so the member is replaced
    // by an empty one first. Queries returned by run() must be gone by then too.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

void CloudDatabase::createSchema()
{
    // SQLite cannot switch to or from WAL inside a transaction, so this stays a statement of its
    // own, ahead of the tables.
    run(QStringLiteral("PRAGMA journal_mode = WAL"));
    for (const char *sql : kSchema)
        run(QString::fromLatin1(sql));
}

// Binds are positional: the first value fills the first "?", and so on. The returned query has
// been executed but stands before its first row, so a caller has to call next() before reading
// values.
QSqlQuery CloudDatabase::run(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        throw DatabaseError("prepare failed: " + q.lastError().text().toStdString());
    for (const QVariant &bound : binds) {
        // Values taken from JSON rows bind as what they hold.
        const QVariant v = bound.typeId() == QMetaType::QJsonValue ? bound.value<QJsonValue>().toVariant() : bound;
        // A null QString is an empty text here; NULL is bound only with an invalid QVariant.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QStringLiteral(""));
        else
            q.addBindValue(v);
    }
    if (!q.exec())
        throw DatabaseError("statement failed: " + q.lastError().text().toStdString());
    return q;
}

// Reads the whole result into memory. Two columns of the same name share one key and the later
// value that is not NULL wins, so a join selecting two id columns needs aliases.
QJsonArray CloudDatabase::rows(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(sql, binds);
    QJsonArray out;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QJsonObject obj;
        for (int i = 0; i < rec.count(); ++i) {
            const QVariant v = rec.value(i);
            // A NULL column leaves no key, so readers must expect it to be missing; looking it up
            // in the QJsonObject gives an undefined value, not a null one.
            if (v.isNull())
                continue;
            const QString name = rec.fieldName(i);
            bool isBool = false;
            for (const char *b : kBoolColumns)
                isBool = isBool || name == QLatin1String(b);
            // The flag test has to come before the integer test, since flags are stored as
            // integers and would otherwise come out as 0 or 1.
            if (isBool)
                obj.insert(name, v.toLongLong() != 0);
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                obj.insert(name, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                obj.insert(name, v.toDouble());
            else
                obj.insert(name, v.toString());
        }
        out.append(obj);
    }
    return out;
}

// Fetches every matching row before taking the first, so a query that can match many should carry
// its own LIMIT. No match gives nullopt, which differs from a row whose columns are all NULL: that
// one is an empty object.
std::optional<QJsonObject> CloudDatabase::row(const QString &sql, const QVariantList &binds)
{
    const QJsonArray all = rows(sql, binds);
    if (all.isEmpty())
        return std::nullopt;
    return all.first().toObject();
}

// With no row the invalid QVariant converts to 0 or an empty text, so callers that convert at once
// cannot tell a missing row from such a value.
QVariant CloudDatabase::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(sql, binds);
    if (!q.next())
        return {};
    return q.value(0);
}

// The id is the last rowid inserted on this connection. A statement that adds no row, such as an
// ignored conflict, leaves an earlier id in place, so use this only for plain inserts.
qint64 CloudDatabase::insert(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(sql, binds);
    return q.lastInsertId().toLongLong();
}

// Only organizations count: a file that already holds settings but no organization is still empty.
bool CloudDatabase::isEmpty()
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM orgs")).toLongLong() == 0;
}

// SQLite does not nest transactions, so finish one with commit() or rollback() before starting
// another.
void CloudDatabase::transaction()
{
    m_db.transaction();
}

// SQLite can refuse a commit, for example while the database is busy, and keep the transaction
// open, so a caller catching this error still has to call rollback().
void CloudDatabase::commit()
{
    if (!m_db.commit())
        throw DatabaseError("commit failed");
}

void CloudDatabase::rollback()
{
    m_db.rollback();
}

// A key that was never stored reads as an empty text, the same as one stored empty.
QString CloudDatabase::setting(const QString &key)
{
    return scalar(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {key}).toString();
}

void CloudDatabase::setSetting(const QString &key, const QString &value)
{
    // The conflict clause updates the existing row in one statement, so a key can be set any
    // number of times without a prior lookup.
    run(QStringLiteral(
            "INSERT INTO settings(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
        {key, value});
}
