#pragma once
// Stand-in for keeping freed memory with the system: glibc's allocator settings and malloc_trim.
//
// Implements: large blocks that start-up uses once (the font files, the atlas being built, the
// renderer's upload of it) given back when freed, instead of being kept in the heap for later;
// the free pages left in the heaps after start-up given back once.
// Does not implement: anything on another C library, where both calls do nothing.

namespace platform {

// Once, first thing in main, before any thread starts: the allocator gives back freed memory at
// its fixed default thresholds, never raising them as a program's big blocks come and go.
void keepFreedMemorySmall();

// Any thread; costs a walk over the heaps, so call it once after start-up, not per frame.
void returnFreedMemory();

}  // namespace platform
