#include "fresh_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace plat {

void mapForWriting(void* start, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    if (!start || bytes == 0) return;
    const uintptr_t pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    // The pages that hold the range: the mapping around it is whole pages.
    uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(pageSize - 1);
    uintptr_t end = reinterpret_cast<uintptr_t>(start) + bytes;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

} // namespace plat
