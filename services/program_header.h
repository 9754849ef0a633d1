#pragma once
// Whether downloaded bytes are a program for this machine, read from their ELF header: an
// executable (or position-independent executable) of this machine's word size, byte order and
// architecture. An HTML page, an archive, a script or a program for another machine is none.
// A whole program also holds everything its header points at: a file cut short in transit
// (its header alone, or its first half) begins like a program but would not start.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace upd {

// The bytes of the header that the check reads (the whole header of a 64-bit ELF file).
inline constexpr std::size_t kProgramHeaderBytes = 64;

// header: the first bytes of the file (at least the ELF header; fewer is no program).
bool isProgramForThisMachine(std::string_view header);

// Copies size bytes of the file from offset into out; false when it cannot.
using ReadAt = std::function<bool(std::uint64_t offset, void* out, std::size_t size)>;

// A program for this machine whose program header table (at least one entry), section header
// table (when it has one) and the file bytes of every loadable segment lie inside the file of
// fileSize bytes, read through readAt.
bool isWholeProgramForThisMachine(std::uint64_t fileSize, const ReadAt& readAt);
// The same for a file held whole.
bool isWholeProgramForThisMachine(std::string_view file);

}  // namespace upd
