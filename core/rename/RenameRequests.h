#pragma once

#include "core/TrackRow.h"
#include "core/TrackRules.h"
#include "core/rename/RenameCheck.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVector>

#include <vector>

// The rename run's requests of a track list: each row's listed file to its preview name. The new
// names are made of the file's own bytes, so a name that is not valid UTF-8 keeps its title byte
// for byte.
namespace renamerequests {

// The title part of a file name's bytes: what follows the number (trackrules::numberLength) and
// the character after it (a whole UTF-8 sequence, never a part of one), or the whole name
// without its extension when it has no number. A hidden file's number is read after its dot,
// which stays at the start of the title (trackrules::splitBaseName).
QByteArray titleBytes(const QByteArray& nameBytes);
// trackrules::numberLength of a base name's bytes.
qsizetype numberLengthOf(QByteArrayView baseName);
// The title as the new name holds it, before any old number is dropped: without a hidden
// file's dot.
QByteArray newTitleBytes(const QByteArray& nameBytes);
// The same as a part of `nameBytes`, which must outlive it.
QByteArrayView newTitleView(QByteArrayView nameBytes);

// "<number> <title>.mp3" as bytes, and ".<number> <title>.mp3" for a hidden file, whose dot
// stays at the start so it stays hidden; the title without its old track number when
// `oldNumber` drops it (trackrules::oldNumberLength, the title judged alone).
QByteArray newNameBytes(qint64 number, const QByteArray& oldNameBytes,
                        trackrules::OldNumber oldNumber = trackrules::OldNumber::Keep);
// The same with the first `droppedLength` characters of the title (an old number) left out.
QByteArray newNameBytes(qint64 number, const QByteArray& oldNameBytes, qsizetype droppedLength);

// Gives each row its new name, numbered from `start` by `increment` in list order; a row left
// out gets none and no number, so the rows after it move up. Old numbers are dropped the
// folder's way (trackrules::oldNumberLengths). The preview and the rename requests both read
// it, so each number is written once.
void numberRows(QVector<TrackRow>* rows, qint64 start, qint64 increment,
                trackrules::OldNumber oldNumber = trackrules::OldNumber::Keep);

// One request per row that is not left out, in list order, to the new names numberRows() gave
// them.
std::vector<renaming::RenameRequest> requestsOf(const QVector<TrackRow>& rows);
// The same, numbered from `start` by `increment`.
std::vector<renaming::RenameRequest>
requestsOf(const QVector<TrackRow>& rows, qint64 start, qint64 increment,
           trackrules::OldNumber oldNumber = trackrules::OldNumber::Keep);

// The rows were listed by this process just before the run: their files need no second look
// (a row without an identity, such as a link's, still gets one).
void markSeen(std::vector<renaming::RenameRequest>* requests);

// What the preview of a numbered row shows, as bytes: its new name without the extension.
QByteArray previewBytes(const TrackRow& row);

} // namespace renamerequests
