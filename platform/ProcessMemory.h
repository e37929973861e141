#pragma once

namespace platform {

// A batch run makes and lets go of lists as long as the folder several times over: the memory
// freed is kept for the next list instead of going back to the system, to be faulted in again
// page by page. For a process that ends with its run; the memory goes when it ends.
void keepFreedMemory();

} // namespace platform
