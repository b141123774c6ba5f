#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A ZIP archive built in memory (PKWARE APPNOTE, no ZIP64: each entry and the whole archive stay
// below 4 GiB). Entries are deflated when that makes them smaller, else stored; names are UTF-8.
// Readable by unzip, the Windows Explorer, 7-Zip and every ZIP library.
class ZipWriter {
public:
    // Adds a file; name uses "/" between folders and never starts with "/" or holds "..".
    void add(const QString &name, const QByteArray &contents, const QDateTime &modified);
    QByteArray finish() const;

    static quint32 crc32(const QByteArray &data);

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint32 size = 0;
        quint32 storedSize = 0;
        quint16 method = 0;
        quint16 dosTime = 0;
        quint16 dosDate = 0;
        quint32 offset = 0;
    };
    // The fields a local header and its central directory record share, from "version needed to
    // extract" to the name's length.
    static void putEntryFields(QByteArray &out, const Entry &e);

    QList<Entry> m_entries;
    QByteArray m_data;
};
