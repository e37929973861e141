#include "tags/TagReader.h"

#include "platform/ProgramModule.h"
#include "platform/ReadOnlyFile.h"

#include <QDebug>

namespace tags {

namespace {

// The module's reader (see Id3ReaderModule.cpp).
using ReadId3 = bool (*)(int fd, TrackTag* tag);

struct Id3Reader
{
    ReadId3 read = nullptr;
    int error = 0; // the system's error number when the module could not be loaded
};

// Loaded once a process, on the first file read, from whichever thread reads it.
const Id3Reader& id3Reader()
{
    static const Id3Reader reader = [] {
        Id3Reader loaded;
        platform::ProgramModule module(QStringLiteral("libORVENFR-id3.so"));
        loaded.read = reinterpret_cast<ReadId3>(module.resolve("orvenReadId3"));
        if (!loaded.read) {
            loaded.error = module.error();
            qWarning().noquote() << module.errorString();
        }
        return loaded;
    }();
    return reader;
}

} // namespace

TrackTag readTrackTag(const platform::SyncedFolder& folder, const QByteArray& name)
{
    platform::ReadOnlyFile opened(folder, name);
    TrackTag tag;
    if (opened.error() != 0) {
        tag.readError = opened.error();
        return tag;
    }
    // Without the module no file's tags can be read: each says why.
    const Id3Reader& reader = id3Reader();
    if (!reader.read) {
        tag.readError = reader.error;
        return tag;
    }
    if (reader.read(opened.handle(), &tag))
        opened.release();
    return tag;
}

} // namespace tags
