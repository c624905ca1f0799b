#include "platform/sdl/heap_policy.h"

#include <cstddef>  // says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vostrel {

void returnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    static const bool set = [] {
        constexpr int kLargeBlock = 128 * 1024;
        // Setting either stops glibc moving them as blocks are freed.
        mallopt(M_MMAP_THRESHOLD, kLargeBlock);
        mallopt(M_TRIM_THRESHOLD, kLargeBlock);
        return true;
    }();
    (void)set;
#endif
}

}  // namespace vostrel
