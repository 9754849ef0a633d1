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

// Whether size bytes from offset lie inside a file of fileSize bytes, without overflow.
bool inside(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
    return offset <= fileSize && size <= fileSize - offset;
}

template <typename Record>
bool readRecord(const ReadAt& readAt, std::uint64_t offset, Record& record) {
    return readAt(offset, &record, sizeof(Record));
}

// The section header table: none when the header names neither a place nor a count. With more
// sections than the header's field holds, their count is the first entry's sh_size.
template <typename Header, typename SectionHeader>
bool sectionsInside(const Header& header, std::uint64_t fileSize, const ReadAt& readAt) {
    if (header.e_shoff == 0 && header.e_shnum == 0) return true;
    if (header.e_shentsize != sizeof(SectionHeader)) return false;
    std::uint64_t count = header.e_shnum;
    if (count == 0) {
        SectionHeader first;
        if (!inside(header.e_shoff, sizeof first, fileSize) || !readRecord(readAt, header.e_shoff, first)) return false;
        count = first.sh_size;
    }
    return count <= fileSize / sizeof(SectionHeader) && inside(header.e_shoff, count * sizeof(SectionHeader), fileSize);
}

// The program header table, and the file bytes of every loadable segment it names.
template <typename Header, typename ProgramHeader>
bool segmentsInside(const Header& header, std::uint64_t fileSize, const ReadAt& readAt) {
    if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0) return false;
    if (!inside(header.e_phoff, std::uint64_t(header.e_phnum) * sizeof(ProgramHeader), fileSize)) return false;
    bool loadable = false;
    for (std::uint64_t i = 0; i < header.e_phnum; ++i) {
        ProgramHeader segment;
        if (!readRecord(readAt, header.e_phoff + i * sizeof(ProgramHeader), segment)) return false;
        if (segment.p_type != PT_LOAD) continue;
        // A segment of memory only (no file bytes) needs nothing of the file.
        if (segment.p_filesz > 0 && !inside(segment.p_offset, segment.p_filesz, fileSize)) return false;
        loadable = true;
    }
    return loadable;
}

template <typename Header, typename ProgramHeader, typename SectionHeader>
bool wholeHere(std::uint64_t fileSize, const ReadAt& readAt) {
    char bytes[sizeof(Header)];
    if (fileSize < sizeof bytes || !readAt(0, bytes, sizeof bytes)) return false;
    if (!isProgramForThisMachine(std::string_view(bytes, sizeof bytes))) return false;
    Header header;
    std::memcpy(&header, bytes, sizeof header);
    return segmentsInside<Header, ProgramHeader>(header, fileSize, readAt) &&
           sectionsInside<Header, SectionHeader>(header, fileSize, readAt);
}

}  // namespace

bool isProgramForThisMachine(std::string_view header) {
    if (header.size() < EI_NIDENT || std::memcmp(header.data(), ELFMAG, SELFMAG) != 0) return false;
    if (static_cast<unsigned char>(header[EI_CLASS]) != kClass) return false;
    if (static_cast<unsigned char>(header[EI_DATA]) != kByteOrder) return false;
    if (static_cast<unsigned char>(header[EI_VERSION]) != EV_CURRENT) return false;
    return kClass == ELFCLASS64 ? runsHere<Elf64_Ehdr>(header) : runsHere<Elf32_Ehdr>(header);
}

bool isWholeProgramForThisMachine(std::uint64_t fileSize, const ReadAt& readAt) {
    return kClass == ELFCLASS64 ? wholeHere<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>(fileSize, readAt)
                                : wholeHere<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>(fileSize, readAt);
}

bool isWholeProgramForThisMachine(std::string_view file) {
    return isWholeProgramForThisMachine(file.size(), [file](std::uint64_t offset, void* out, std::size_t size) {
        if (!inside(offset, size, file.size())) return false;
        std::memcpy(out, file.data() + offset, size);
        return true;
    });
}

}  // namespace upd
