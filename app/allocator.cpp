// The program's memory allocator. Linked into the program (and the
// benchmark programs, so that they measure what the program does), mimalloc
// takes the place of the C library's malloc for every library in the
// process. Opening a large project makes millions of small blocks; mimalloc
// hands them out faster and with less overhead per block, and asks for its
// memory in 2 MiB pages where the system allows it, so a project's first
// touch of its memory costs far fewer page faults.
#include <mimalloc.h>

namespace {

const bool torvale_allocator_tuned = [] {
    // Before main: the memory for the project comes later, in new segments.
    mi_option_set_enabled(mi_option_large_os_pages, true);
    return true;
}();

}  // namespace
