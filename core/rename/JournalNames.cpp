#include "core/rename/JournalNames.h"

#include <cstring>

namespace journalnames {

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool isPlainName(QByteArrayView name, QByteArrayView journalName)
{
    // Runs and undos check every name of their plan and history: the bytes searched by memchr,
    // the few names refused compared only when the length matches.
    const qsizetype size = name.size();
    if (size == 0 || size > MaxNameBytes)
        return false;
    if (size <= 2 && name.count('.') == size)
        return false;
    if (size == journalName.size() && name == journalName)
        return false;
    return std::memchr(name.data(), '/', size_t(size)) == nullptr &&
           std::memchr(name.data(), '\0', size_t(size)) == nullptr;
}

qsizetype temporaryPrefixLength(QByteArrayView name)
{
    static constexpr QByteArrayView Prefix(".orven-tmp-");
    if (!name.startsWith(Prefix))
        return 0;
    qsizetype at = Prefix.size();
    const qsizetype hexStart = at;
    while (at < name.size() && isHexDigit(name[at]))
        ++at;
    const qsizetype hexDigits = at - hexStart;
    if (hexDigits < 1 || hexDigits > 8 || at >= name.size() || name[at] != '-')
        return 0;
    const qsizetype prefixEnd = at + 1;
    if (prefixEnd >= name.size())
        return 0;
    for (qsizetype k = prefixEnd; k < name.size(); ++k) {
        if (!isDigit(name[k]))
            return 0;
    }
    return prefixEnd;
}

} // namespace journalnames
