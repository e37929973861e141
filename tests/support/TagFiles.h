#pragma once

#include <QByteArray>
#include <QString>

// MP3 files of every kind of tag a tag writer meets, and what a test reads back from their bytes:
// the track text and byte, and the audio between the tags.
namespace tagfiles {

// The kinds: "v23-padded", "v24-padded", "v23-unpadded", "untagged", "v1-only",
// "v23-padded-v1", "v24-unpadded-v1", "v22", "damaged", "not-mpeg".
QByteArray fileOfKind(const QByteArray& kind, int frameCount = 4);
// True for the kinds a tag writer must leave alone.
bool isRefusedKind(const QByteArray& kind);

// What a file's ID3v2 TRCK frame says ("" without one, "?" when its tag cannot be read).
QByteArray trackText(const QByteArray& file);
// Its ID3v1.1 track byte; -1 without an ID3v1.1 tag.
int v1Track(const QByteArray& file);
// Whether it has an ID3v2 tag at all.
bool hasId3v2(const QByteArray& file);
// The bytes between its ID3v2 tag and its ID3v1 block.
QByteArray audio(const QByteArray& file);
// Its tags read back by a reader of its own (python3-mutagen): "TRCK TIT2" a file, one per line;
// empty when that reader is not installed.
QString readBack(const QStringList& paths, bool* available);

} // namespace tagfiles
