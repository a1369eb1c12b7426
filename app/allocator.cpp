// The program's memory allocator. Linked into the program (and the
// benchmark programs, so that they measure what the program does), mimalloc
// takes the place of the C library's malloc for every library in the
// process. Opening a large project makes millions of small blocks; mimalloc
// hands them out faster and with less overhead per block, and asks for its
// memory in 2 MiB pages where the system allows it, so a large project's
// first touch of its memory costs far fewer page faults. The first block of
// address space (32 MiB), taken by the libraries' first allocations before
// this is set, keeps pages of 4 KiB: a small project stays in them and holds
// no more memory than it touches (given 2 MiB pages from the start, the
// first opening of the 1,000-type project would be a quarter faster and hold
// about 4 MB more).
#include <mimalloc.h>

namespace {

const bool torvale_allocator_tuned = [] {
    // Before main: the memory for a large project comes later, in new
    // blocks of address space.
    mi_option_set_enabled(mi_option_large_os_pages, true);
    return true;
}();

}  // namespace
