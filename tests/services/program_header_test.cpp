// Whether downloaded bytes are a program for this machine, from their ELF header: this test
// program's own header is one; a page, a script, a truncated header, another machine, another
// word size or byte order, an object file or a core dump is none.
#include "services/program_header.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string ownHeader() {
    std::ifstream self("/proc/self/exe", std::ios::binary);
    std::string bytes(upd::kProgramHeaderBytes, '\0');
    self.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// The header with the 16-bit field at offset changed (this machine's byte order).
std::string withField(std::string header, size_t offset, std::uint16_t value) {
    std::memcpy(header.data() + offset, &value, sizeof value);
    return header;
}

std::string withByte(std::string header, size_t offset, char value) {
    header[offset] = value;
    return header;
}

TEST(ProgramHeader, OnlyAnExecutableForThisMachine) {
    const std::string own = ownHeader();
    std::uint16_t ownMachine = 0;
    std::memcpy(&ownMachine, own.data() + 18, sizeof ownMachine);
    const std::uint16_t otherMachine = ownMachine == EM_ARM ? EM_X86_64 : EM_ARM;
    const struct {
        const char* name;
        std::string bytes;
        bool program;
    } cases[] = {
        {"this test program", own, true},
        {"followed by the rest of a file", own + std::string(4096, 'x'), true},
        {"a position-independent executable", withField(own, 16, ET_DYN), true},
        {"a fixed-address executable", withField(own, 16, ET_EXEC), true},
        {"a web page", "<!DOCTYPE html><html><head><title>Not found</title></head><body></body></html>", false},
        {"a script", "#!/bin/sh\necho new build\n" + std::string(64, ' '), false},
        {"nothing", "", false},
        {"a cut-off header", own.substr(0, 40), false},
        {"another machine", withField(own, 18, otherMachine), false},
        {"another word size", withByte(own, EI_CLASS, sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64), false},
        {"another byte order", withByte(own, EI_DATA, own[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB), false},
        {"an object file", withField(own, 16, ET_REL), false},
        {"a core dump", withField(own, 16, ET_CORE), false},
        {"no entry point", std::string(own).replace(24, sizeof(void*), sizeof(void*), '\0'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(upd::isProgramForThisMachine(c.bytes), c.program) << c.name;
}

}  // namespace
