#pragma once

#include "explorer/ListingRow.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <memory>
#include <vector>

class FolderEntries;
class ListingTexts;

// Every entry of the listed folder (files and subfolders, never "." or ".."), read whole once
// and then kept up to date name by name: a batch of changed names costs one status call per
// name, not a read of the folder. What changed comes back as a Change that the track list and
// the file lists apply to their own rows, each filtering and sorting as it does.
class FolderListing
{
public:
    struct Change
    {
        // Names that were listed and are no longer there.
        QVector<QByteArray> gone;
        // The rows of names that arrived or changed, in no particular order.
        QVector<ListingRow> present;
        // The folder was read whole again: rows() replaces every row, `gone` and `present`
        // are empty.
        bool whole = false;

        bool isEmpty() const { return gone.isEmpty() && present.isEmpty() && !whole; }
    };

    // Above this many names, or a quarter of the rows, a batch reads the folder whole instead.
    static constexpr qsizetype NamesBeforeWholeRead = 2048;

    // Reads `directory` (the file system's bytes, with or without a trailing "/") whole.
    // False, with no rows, when it cannot be read whole; readError() then says why.
    bool read(const QByteArray& directory);
    // Takes the entries of `directory` from a read already made: rows() then holds entry i of
    // `entries` at place i, until the first change.
    void take(const QByteArray& directory, const FolderEntries& entries);
    void clear();

    const QByteArray& directory() const { return m_directory; }
    bool isRead() const { return m_read; }
    int readError() const { return m_readError; }
    // In no particular order.
    const QVector<ListingRow>& rows() const { return m_rows; }
    std::vector<QByteArray> names() const;
    bool contains(const QByteArray& name) const { return m_index.contains(name); }

    // Brings the rows up to date for `names` that changed. A listing that was not read, or a
    // folder that cannot be opened any more, is read whole.
    Change apply(const std::vector<QByteArray>& names);
    // Reads the folder whole again.
    Change reread();

    // True for a row the track list lists: a file (not a folder) matching "*.mp3".
    static bool isTrack(const ListingRow& row);
    // The track rows of `rows`, in their order.
    static QVector<ListingRow> tracksOf(const QVector<ListingRow>& rows);

private:
    void put(ListingRow&& row);
    bool remove(const QByteArray& name);

    QByteArray m_directory;
    bool m_read = false;
    int m_readError = 0;
    QVector<ListingRow> m_rows;
    QHash<QByteArray, qsizetype> m_index;
    std::shared_ptr<const ListingTexts> m_texts;
};
