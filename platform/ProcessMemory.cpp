#include "platform/ProcessMemory.h"

#include <malloc.h>

namespace platform {

void keepFreedMemory()
{
    // Below this a block comes from the heap, which keeps it when freed, rather than from a
    // mapping of its own that is unmapped when freed (a run's largest lists are tens of MB).
    constexpr int kOwnMappingBytes = 256 * 1024 * 1024;
    // The heap gives memory back only above this much free at its top, and grows in steps of
    // the pad, so a list that grows is not faulted in a page per call.
    constexpr int kTrimBytes = 1024 * 1024 * 1024;
    constexpr int kTopPadBytes = 4 * 1024 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    ::mallopt(M_TRIM_THRESHOLD, kTrimBytes);
    ::mallopt(M_TOP_PAD, kTopPadBytes);
}

} // namespace platform
