#include "services/program_header.h"

#include <elf.h>

#include <cstring>

namespace upd {
namespace {

#if defined(__x86_64__)
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kMachine = EM_386;
#elif defined(__arm__)
constexpr unsigned kMachine = EM_ARM;
#elif defined(__riscv)
constexpr unsigned kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr unsigned kMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr unsigned kMachine = EM_S390;
#else
#error "the machine code of this architecture is not known"
#endif

constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

// The fields read, at the same place in both word sizes; the byte order is this machine's once
// the identification says so.
template <typename Header>
bool runsHere(std::string_view bytes) {
    if (bytes.size() < sizeof(Header)) return false;
    Header header;
    std::memcpy(&header, bytes.data(), sizeof(Header));
    const bool program = header.e_type == ET_EXEC || header.e_type == ET_DYN;
    return program && header.e_machine == kMachine && header.e_version == EV_CURRENT && header.e_entry != 0;
}

}  // namespace

bool isProgramForThisMachine(std::string_view header) {
    if (header.size() < EI_NIDENT || std::memcmp(header.data(), ELFMAG, SELFMAG) != 0) return false;
    if (static_cast<unsigned char>(header[EI_CLASS]) != kClass) return false;
    if (static_cast<unsigned char>(header[EI_DATA]) != kByteOrder) return false;
    if (static_cast<unsigned char>(header[EI_VERSION]) != EV_CURRENT) return false;
    return kClass == ELFCLASS64 ? runsHere<Elf64_Ehdr>(header) : runsHere<Elf32_Ehdr>(header);
}

}  // namespace upd
