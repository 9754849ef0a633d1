#pragma once
// Program files for the update tests: this test program's own file, and small whole programs
// for this machine built around its ELF header.

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>

namespace testprog {

using Header = std::conditional_t<sizeof(void*) == 8, Elf64_Ehdr, Elf32_Ehdr>;
using Segment = std::conditional_t<sizeof(void*) == 8, Elf64_Phdr, Elf32_Phdr>;

// This test program's file, read whole once.
inline const std::string& ownProgram() {
    static const std::string bytes = [] {
        std::ifstream self("/proc/self/exe", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(self), {});
    }();
    return bytes;
}

// A whole program of size bytes (at least its two headers): this test program's ELF header,
// one loadable segment that covers the whole file, no section headers, then filler.
inline std::string smallProgram(size_t size) {
    Header header;
    std::memcpy(&header, ownProgram().data(), sizeof header);
    header.e_phoff = sizeof(Header);
    header.e_phentsize = sizeof(Segment);
    header.e_phnum = 1;
    header.e_shoff = 0;
    header.e_shentsize = 0;
    header.e_shnum = 0;
    header.e_shstrndx = 0;
    Segment load{};
    load.p_type = PT_LOAD;
    load.p_flags = PF_R | PF_X;
    load.p_offset = 0;
    load.p_filesz = size;
    load.p_memsz = size;
    load.p_align = 0x1000;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(&load), sizeof load);
    if (bytes.size() < size) bytes.resize(size, 'b');
    return bytes;
}

// The program with the record of type Record at offset changed by edit.
template <typename Record, typename Edit>
std::string edited(std::string program, size_t offset, Edit edit) {
    Record record;
    std::memcpy(&record, program.data() + offset, sizeof record);
    edit(record);
    std::memcpy(program.data() + offset, &record, sizeof record);
    return program;
}

}  // namespace testprog
