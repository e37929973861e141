#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class ListingTexts;

// One row of the track list: the listed file's raw values, from which the texts the list shows
// are written when asked for, and the new name the numbering gave it. The rename run renames the
// file the row was made from, by its name bytes, not a name rebuilt from its texts.
struct TrackRow
{
    enum SubItem
    {
        Title = 0,
        SizeText = 1,
        DateText = 2,
        Preview = 3,
        SubItemCount = 4
    };

    QByteArray nameBytes; // the listed file's name on disk
    qint64 size = 0;
    qint64 mtimeNsec = 0;
    // The texts of the folder pass the row was listed in: size unit, date patterns and zone.
    std::shared_ptr<const ListingTexts> texts;
    // The name the numbering gives the file; empty until the rows are numbered.
    QByteArray newName;
    // How many characters of the title's old track number the numbering left out of the new
    // name, which the preview then leaves out too.
    qsizetype droppedNumberLength = 0;
    // Why renaming the file to its preview name would fail; empty when it would not.
    QString previewProblem;
    // The file's identity as the listing read it (ListingRow): inode 0 when it has none.
    quint64 inode = 0;
    qint64 birthNsec = 0;
    bool birthKnown = false;
    // Left out of the run by the user: no number, no new name, the file keeps its name.
    bool leftOut = false;
    bool isFolder = false;

    // The current number text, or empty.
    QString caption() const;
    QString subItem(int index) const;
    QString title() const;
    // The title as the new name holds it: without a hidden file's dot, which goes before the
    // number, nor the old number the numbering drops.
    QString newTitle() const;
    // A name that starts with "." is a hidden file's; its new name starts with the dot too.
    bool isHidden() const { return nameBytes.startsWith('.'); }
};

// Its members hold no pointer to themselves (Qt's shared types and a std::shared_ptr, two plain
// pointers), so a list of rows grows by moving its block, not row by row.
Q_DECLARE_TYPEINFO(TrackRow, Q_RELOCATABLE_TYPE);
