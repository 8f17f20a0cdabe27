#include "core/memory.h"

#include <malloc.h>

namespace Memory {

void KeepFreedMemory()
{
    // Blocks up to 32 MB come from the heap, where a freed one is used again, rather than from
    // a mapping of their own that goes back to the system when freed; the heap keeps up to
    // 64 MB free at its top.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
}

} // namespace Memory
