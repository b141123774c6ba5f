#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

// A list model over records of one kind (Device, ClientUser, AccessClient, Alert) that a view
// shows through a delegate. Replacing the records with a refreshed list does not reset the model:
// rows are matched by their key (keyOf; a key that repeats counts its occurrences), so rows that
// went away are removed, new ones inserted, changed ones reported as changed and the rest left
// alone; a view keeps its scroll position, its current row and its selection.
template <typename T> class RecordListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_rows.size()); }
    const QList<T> &records() const { return _rows; }
    // The record of row (0 <= row < rowCount()).
    const T &at(int row) const { return _rows.at(row); }

    // Replaces the records with rows, reporting only what differs.
    void replace(QList<T> rows)
    {
        const QList<QString> newKeys = keysOf(rows);
        if (_rows.isEmpty() || newKeys == _keys) {
            replaceQuickly(std::move(rows), newKeys);
            return;
        }
        QHash<QString, qsizetype> newPos;
        newPos.reserve(newKeys.size());
        for (qsizetype i = 0; i < newKeys.size(); ++i)
            newPos.insert(newKeys[i], i);

        // 1. Remove the rows that went away, as ranges from the end.
        for (qsizetype i = _keys.size() - 1; i >= 0;) {
            if (newPos.contains(_keys[i])) {
                --i;
                continue;
            }
            qsizetype first = i;
            while (first > 0 && !newPos.contains(_keys[first - 1]))
                --first;
            beginRemoveRows({}, int(first), int(i));
            _rows.remove(first, i - first + 1);
            _keys.remove(first, i - first + 1);
            endRemoveRows();
            i = first - 1;
        }

        // 2. Put the kept rows into their new relative order (rare: the cloud keeps its order).
        bool ordered = true;
        for (qsizetype i = 1; i < _keys.size() && ordered; ++i)
            ordered = newPos.value(_keys[i - 1]) < newPos.value(_keys[i]);
        if (!ordered)
            reorder(newPos);

        // 3. Insert the new rows in ranges and report the changed ones.
        QHash<QString, qsizetype> kept;
        kept.reserve(_keys.size());
        for (const QString &k : std::as_const(_keys))
            kept.insert(k, 0);
        qsizetype row = 0;
        for (qsizetype j = 0; j < newKeys.size();) {
            if (kept.contains(newKeys[j])) {
                if (!(_rows[row] == rows[j])) {
                    _rows[row] = std::move(rows[j]);
                    const QModelIndex at = index(int(row));
                    emit dataChanged(at, at);
                }
                ++row;
                ++j;
                continue;
            }
            qsizetype last = j;
            while (last + 1 < newKeys.size() && !kept.contains(newKeys[last + 1]))
                ++last;
            const qsizetype n = last - j + 1;
            beginInsertRows({}, int(row), int(row + n - 1));
            _rows.insert(row, n, T{});
            _keys.insert(row, n, QString());
            for (qsizetype k = 0; k < n; ++k) {
                _rows[row + k] = std::move(rows[j + k]);
                _keys[row + k] = newKeys[j + k];
            }
            endInsertRows();
            row += n;
            j = last + 1;
        }
        afterReplace();
    }

protected:
    // The identity of a record across refreshes.
    virtual QString keyOf(const T &record) const = 0;
    // Called after every replace (for totals the subclass keeps).
    virtual void afterReplace() {}

private:
    // The first fill, an emptied list, or the same rows in the same order.
    void replaceQuickly(QList<T> rows, const QList<QString> &keys)
    {
        if (_rows.isEmpty() || rows.isEmpty()) {
            if (!_rows.isEmpty()) {
                beginRemoveRows({}, 0, int(_rows.size() - 1));
                _rows.clear();
                _keys.clear();
                endRemoveRows();
            }
            if (!rows.isEmpty()) {
                beginInsertRows({}, 0, int(rows.size() - 1));
                _rows = std::move(rows);
                _keys = keys;
                endInsertRows();
            }
            afterReplace();
            return;
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (_rows[i] == rows[i])
                continue;
            qsizetype last = i;
            while (last + 1 < rows.size() && !(_rows[last + 1] == rows[last + 1]))
                ++last;
            for (qsizetype k = i; k <= last; ++k)
                _rows[k] = std::move(rows[k]);
            emit dataChanged(index(int(i)), index(int(last)));
            i = last;
        }
        afterReplace();
    }

    QList<QString> keysOf(const QList<T> &rows) const
    {
        QList<QString> keys;
        keys.reserve(rows.size());
        QHash<QString, int> seen;
        for (const T &r : rows) {
            const QString k = keyOf(r);
            const int n = seen[k]++;
            keys.append(n == 0 ? k : k + QChar(0x1f) + QString::number(n));
        }
        return keys;
    }

    void reorder(const QHash<QString, qsizetype> &newPos)
    {
        emit layoutAboutToBeChanged();
        QList<qsizetype> order(_keys.size());
        for (qsizetype i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](qsizetype a, qsizetype b) { return newPos.value(_keys[a]) < newPos.value(_keys[b]); });
        QList<qsizetype> newRowOf(order.size());
        QList<T> rows;
        QList<QString> keys;
        rows.reserve(order.size());
        keys.reserve(order.size());
        for (qsizetype i = 0; i < order.size(); ++i) {
            newRowOf[order[i]] = i;
            rows.append(std::move(_rows[order[i]]));
            keys.append(_keys[order[i]]);
        }
        _rows = std::move(rows);
        _keys = std::move(keys);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex &i : from)
            to.append(index(int(newRowOf[i.row()]), i.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged();
    }

    QList<T> _rows;
    QList<QString> _keys;
};
