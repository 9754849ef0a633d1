#pragma once
// Whether downloaded bytes are a program for this machine, read from their ELF header: an
// executable (or position-independent executable) of this machine's word size, byte order and
// architecture. An HTML page, an archive, a script or a program for another machine is none.

#include <cstddef>
#include <string_view>

namespace upd {

// The bytes of the header that the check reads (the whole header of a 64-bit ELF file).
inline constexpr std::size_t kProgramHeaderBytes = 64;

// header: the first bytes of the file (at least the ELF header; fewer is no program).
bool isProgramForThisMachine(std::string_view header);

}  // namespace upd
