/*
 * Turns any name bytes into one line of UTF-8 text in a single pass. Printable ASCII is copied,
 * tab, line feed and backslash get two-character escapes, and other control bytes and bytes
 * outside a valid UTF-8 sequence get "\xHH". Valid multi-byte sequences are copied whole.
 * writeEscaped() does the work on a raw buffer, appendEscaped() sizes the buffer for it, and
 * escaped() wraps the result as a QString.
 */
#include "core/NameEscape.h"

#include <cstring>

namespace nameescape {

namespace {

// The lead bytes of the valid UTF-8 sequences with the range their second byte must fall in:
// the narrow ranges exclude overlong forms, surrogates and code points past U+10FFFF.
struct LeadRange
{
    unsigned char first;
    unsigned char last;
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

constexpr LeadRange LeadRanges[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

unsigned char byteAt(QByteArrayView bytes, qsizetype pos)
{
    return static_cast<unsigned char>(bytes.at(pos));
}

// The length of the valid multi-byte UTF-8 sequence at `pos`; 0 when none starts there.
int multiByteLength(QByteArrayView bytes, qsizetype pos)
{
    const unsigned char lead = byteAt(bytes, pos);
    for (const LeadRange& range : LeadRanges) {
        if (lead < range.first || lead > range.last)
            continue;
        // A sequence cut short by the end of the bytes counts as invalid, so its lead byte is
        // escaped alone and the bytes after it are looked at one by one.
        if (pos + range.length > bytes.size())
            return 0;
        const unsigned char second = byteAt(bytes, pos + 1);
        if (second < range.secondLow || second > range.secondHigh)
            return 0;
        // Bytes after the second need only be continuation bytes (top two bits 10); the second
        // byte's narrower range is what rules out the invalid forms.
        for (int i = 2; i < range.length; ++i) {
            if ((byteAt(bytes, pos + i) & 0xC0) != 0x80)
                return 0;
        }
        return range.length;
    }
    return 0;
}

bool isPlain(unsigned char byte)
{
    // The backslash is printable but left out, so it is always escaped and an escape in the output
    // is never mistaken for name bytes.
    return byte >= 0x20 && byte < 0x7F && byte != '\\';
}

char* writeHex(char* out, unsigned char byte)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    *out++ = '\\';
    *out++ = 'x';
    *out++ = Digits[byte >> 4];
    *out++ = Digits[byte & 0x0F];
    return out;
}

char* writeTwo(char* out, char second)
{
    *out++ = '\\';
    *out++ = second;
    return out;
}

} // namespace

QString escaped(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    appendEscaped(out, bytes);
    return QString::fromUtf8(out);
}

void appendEscaped(QByteArray& out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    // Grows by the worst case first, four bytes per input byte as a "\xHH" takes, then shrinks to
    // what was written: a 3-byte name makes room for 12 bytes.
    out.resize(at + MaxGrowth * bytes.size());
    out.resize(writeEscaped(out.data() + at, bytes) - out.constData());
}

char* writeEscaped(char* out, QByteArrayView bytes)
{
    for (qsizetype pos = 0; pos < bytes.size();) {
        const unsigned char byte = byteAt(bytes, pos);
        if (isPlain(byte)) {
            *out++ = char(byte);
        } else if (byte == '\t') {
            out = writeTwo(out, 't');
        } else if (byte == '\n') {
            out = writeTwo(out, 'n');
        } else if (byte == '\\') {
            out = writeTwo(out, '\\');
        } else if (byte < 0x80) {
            out = writeHex(out, byte);
        } else if (const int length = multiByteLength(bytes, pos); length > 0) {
            std::memcpy(out, bytes.data() + pos, size_t(length));
            out += length;
            pos += length;
            // pos has already moved past the whole sequence, so the shared ++pos below is skipped.
            continue;
        } else {
            out = writeHex(out, byte);
        }
        ++pos;
    }
    return out;
}

} // namespace nameescape
