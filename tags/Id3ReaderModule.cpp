// The one part of the program that links TagLib, built as a module of its own: the window
// loads it when it first reads a file's tags, after its first frame, and the program starts
// without TagLib's libraries. tags::readTrackTag is its caller.
#include "tags/TrackTag.h"

#include <QtGlobal>

#include <id3v1tag.h>
#include <id3v2framefactory.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <textidentificationframe.h>
#include <tfilestream.h>

#include <algorithm>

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

// Whatever the file holds past its ID3v2 tag, the reader needs this much of it at most: the
// first audio frame behind leading junk, the ID3v1 tag at the end.
constexpr long ReadBeyondTag = 1 << 20;

// The file as TagLib sees it, read-only and within a budget of bytes: when a file does not
// begin with a tag or an audio frame, TagLib looks for a tag until the first audio frame, which
// in a large file that is no MP3 at all means reading every byte of it.
class BoundedStream : public TagLib::IOStream
{
public:
    BoundedStream(TagLib::IOStream& file, long budget) : m_file(file), m_budget(budget) {}

    TagLib::FileName name() const override { return m_file.name(); }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        if (m_budget <= 0)
            return TagLib::ByteVector();
        const TagLib::ByteVector block =
            m_file.readBlock(std::min(length, static_cast<unsigned long>(m_budget)));
        m_budget -= long(block.size());
        return block;
    }
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return m_file.isOpen(); }
    void seek(long offset, Position p) override { m_file.seek(offset, p); }
    void clear() override { m_file.clear(); }
    long tell() const override { return m_file.tell(); }
    long length() override { return m_file.length(); }
    void truncate(long) override {}

private:
    TagLib::IOStream& m_file;
    long m_budget;
};

// The bytes of the ID3v2 tag the file begins with (0 for none); -1 when that tag runs past the
// file's end: it was cut off.
long leadingTagBytes(TagLib::IOStream& stream)
{
    stream.seek(0);
    const TagLib::ByteVector start = stream.readBlock(TagLib::ID3v2::Header::size());
    stream.seek(0);
    if (!start.startsWith(TagLib::ID3v2::Header::fileIdentifier()))
        return 0;
    if (start.size() < TagLib::ID3v2::Header::size())
        return -1;
    const long bytes = long(TagLib::ID3v2::Header(start).completeTagSize());
    return bytes > stream.length() ? -1 : bytes;
}

// ID3v2.2 to 2.4: another version number is a damaged header.
bool knownVersion(const TagLib::ID3v2::Tag& tag)
{
    const unsigned version = tag.header()->majorVersion();
    return version >= 2 && version <= 4;
}

TrackTag fromFile(TagLib::MPEG::File& file, bool tagCutOff)
{
    TrackTag tag;
    if (!file.isValid())
        return tag;
    if (file.hasID3v2Tag() && !tagCutOff && knownVersion(*file.ID3v2Tag())) {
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

} // namespace tags

// Reads the tags of the open file `fd` into `tag`. True when the reader took the descriptor
// (it is closed then); false when it could not, and the caller keeps it.
extern "C" Q_DECL_EXPORT bool orvenReadId3(int fd, tags::TrackTag* tag)
{
    TagLib::FileStream stream(fd, true);
    if (!stream.isOpen())
        return false;
    const long tagBytes = tags::leadingTagBytes(stream);
    tags::BoundedStream bounded(stream, std::max(tagBytes, 0L) + tags::ReadBeyondTag);
    TagLib::MPEG::File file(&bounded, TagLib::ID3v2::FrameFactory::instance(), false);
    *tag = tags::fromFile(file, tagBytes < 0);
    return true;
}
