#include "platform/os_memory.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

// glibc's own defaults; setting them puts them back (the libraries' start-up may already have
// raised them) and keeps them there.
constexpr int kTrimThresholdBytes = 128 * 1024;
constexpr int kMmapThresholdBytes = 128 * 1024;

}  // namespace

void keepFreedMemorySmall() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace platform
