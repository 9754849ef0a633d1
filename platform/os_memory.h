#pragma once
// Stand-in for handing freed memory back to the system: glibc's malloc_trim.
//
// Implements: the free pages of the allocator's heaps given back, so what start-up used once (the
// font files, the atlas being built) no longer counts as the program's resident memory.
// Does not implement: anything on another C library, where it does nothing.

namespace platform {

// Any thread; costs a walk over the heaps, so call it once after start-up, not per frame.
void returnFreedMemory();

}  // namespace platform
