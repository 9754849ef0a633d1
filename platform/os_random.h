#pragma once
// Stand-in for the system's cryptographic random source: the kernel's getrandom(2) pool.
//
// Implements:
//  - filling a buffer of any size, across interrupted and partial reads;
//  - blocking only until the pool is first initialised at boot, never afterwards.
// Does not implement: a fallback generator. When the source fails, the caller gets an
// exception rather than bytes that someone could predict.

#include <cstddef>

namespace platform {

// Fills size bytes at buffer from the system's random source. Throws std::system_error when
// the source cannot be read. Any thread.
void osRandomBytes(void* buffer, std::size_t size);

}  // namespace platform
