#include "tags/TagReader.h"

#include "platform/ReadOnlyFile.h"

#include <id3v1tag.h>
#include <id3v2framefactory.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <textidentificationframe.h>
#include <tfilestream.h>

namespace tags {

namespace {

QString qString(const TagLib::String& text)
{
    return QString::fromUtf8(text.toCString(true));
}

// The first text of the frame: ID3v2.4 may hold several, separated by a null.
QString firstText(const TagLib::ID3v2::Tag& tag, const char* frameId)
{
    const TagLib::ID3v2::FrameList& frames = tag.frameList(frameId);
    if (frames.isEmpty())
        return QString();
    const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
    if (!text || text->fieldList().isEmpty())
        return QString();
    return qString(text->fieldList().front());
}

// A tag at the start of the file whose size runs past the file's end was cut off.
bool cutOff(TagLib::IOStream& stream)
{
    stream.seek(0);
    const TagLib::ByteVector start = stream.readBlock(TagLib::ID3v2::Header::size());
    if (!start.startsWith(TagLib::ID3v2::Header::fileIdentifier()))
        return false;
    if (start.size() < TagLib::ID3v2::Header::size())
        return true;
    const TagLib::ID3v2::Header header(start);
    return long(header.completeTagSize()) > stream.length();
}

// ID3v2.2 to 2.4: another version number is a damaged header.
bool knownVersion(const TagLib::ID3v2::Tag& tag)
{
    const unsigned version = tag.header()->majorVersion();
    return version >= 2 && version <= 4;
}

TrackTag fromFile(TagLib::MPEG::File& file, TagLib::IOStream& stream)
{
    TrackTag tag;
    if (!file.isValid())
        return tag;
    if (file.hasID3v2Tag() && !cutOff(stream) && knownVersion(*file.ID3v2Tag())) {
        const TagLib::ID3v2::Tag& v2 = *file.ID3v2Tag();
        tag.track = numberOf(firstText(v2, "TRCK"));
        tag.disc = numberOf(firstText(v2, "TPOS"));
        tag.title = firstText(v2, "TIT2");
    }
    if (tag.track == 0 && file.hasID3v1Tag()) {
        const TagLib::ID3v1::Tag& v1 = *file.ID3v1Tag();
        tag.track = v1.track() <= unsigned(MaxNumber) ? int(v1.track()) : 0;
        if (tag.title.isEmpty())
            tag.title = qString(v1.title()).trimmed();
    }
    return tag;
}

} // namespace

TrackTag readTrackTag(const platform::SyncedFolder& folder, const QByteArray& name)
{
    platform::ReadOnlyFile opened(folder, name);
    if (opened.error() != 0) {
        TrackTag tag;
        tag.readError = opened.error();
        return tag;
    }
    TagLib::FileStream stream(opened.handle(), true);
    if (!stream.isOpen())
        return TrackTag();
    // The stream closes the descriptor from here on.
    opened.release();
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    return fromFile(file, stream);
}

} // namespace tags
