// Memory for the screen's pages in huge pages, where the system gives them.
// A page of the table is a megabyte or more of fresh memory: filled 4 KiB at a
// time it costs a page fault each, some hundreds per page (milliseconds at the
// start, and far more in a virtual machine); a huge page is one fault. Where the
// system has no huge pages to give, the memory is ordinary memory.
#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace plat {

template <class T> struct HugePageAllocator {
    using value_type = T;
    static constexpr size_t hugePage = size_t(2) << 20;

    HugePageAllocator() = default;
    template <class U> HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(size_t n) {
        if (n > (size_t(-1) - hugePage) / sizeof(T)) throw std::bad_alloc();
        // Whole huge pages, aligned to them: only those can be backed by one.
        size_t bytes = (n * sizeof(T) + hugePage - 1) / hugePage * hugePage;
        if (bytes == 0) bytes = hugePage;
        void* block = std::aligned_alloc(hugePage, bytes);
        if (!block) throw std::bad_alloc();
        madvise(block, bytes, MADV_HUGEPAGE);
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { std::free(block); }

    template <class U> bool operator==(const HugePageAllocator<U>&) const { return true; }
};

} // namespace plat
