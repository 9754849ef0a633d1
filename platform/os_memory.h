#pragma once
// Stand-in for giving freed memory back to the system: glibc's malloc_trim.
//
// Implements: the free pages left in the heaps after start-up (the atlas being built, the
// renderer's first upload and its shaders' compilation) given back once.
// Does not implement: anything on another C library, where the call does nothing.
//
// The allocator's thresholds are left to glibc, which raises them as big blocks come and go:
// fixing them made the renderer map and unmap its large buffers afresh every frame, costing
// start-up about 30 ms and the idle window a sixth of its CPU, for a tenth of a megabyte.

namespace platform {

// Any thread; costs a walk over the heaps, so call it once after start-up, not per frame.
void returnFreedMemory();

}  // namespace platform
