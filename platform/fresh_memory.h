// Memory written for the first time. Internal to platform/.
#pragma once
#include <cstddef>

namespace plat {

// Maps every page of memory in [start, start + bytes) ready for writing in one
// request to the system, so that the writes that follow fault no page. A first
// write costs one fault per 4 KB page, and on a virtual machine each fault is
// dear: a window-sized page of pixels took some 2 ms of faults, the request
// takes a tenth of that. Where the system cannot do it, the pages fault in one
// by one on their first write, as they would anyway.
void mapForWriting(void* start, size_t bytes);

} // namespace plat
