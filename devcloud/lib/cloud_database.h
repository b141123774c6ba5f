#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>
#include <stdexcept>

// A failed statement; the router answers it as a 500 without showing the SQL.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SQLite database of the local cloud. Every statement goes through run() with bound
// parameters; rows come back as JSON objects keyed by column name, NULL columns left out.
class CloudDatabase {
public:
    // Opens (creating when needed) DIR/devcloud.sqlite3 and its schema.
    explicit CloudDatabase(const QString &file);
    ~CloudDatabase();

    CloudDatabase(const CloudDatabase &) = delete;
    CloudDatabase &operator=(const CloudDatabase &) = delete;

    QSqlQuery run(const QString &sql, const QVariantList &binds = {});
    // Rows as objects; columns named in boolColumns (and the usual flags) become true/false.
    QJsonArray rows(const QString &sql, const QVariantList &binds = {});
    std::optional<QJsonObject> row(const QString &sql, const QVariantList &binds = {});
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    qint64 insert(const QString &sql, const QVariantList &binds = {});

    bool isEmpty();
    void transaction();
    void commit();
    void rollback();

    // Key-value settings of the service (node key, schema version...).
    QString setting(const QString &key);
    void setSetting(const QString &key, const QString &value);

private:
    void createSchema();

    QString m_connection;
    QSqlDatabase m_db;
};
