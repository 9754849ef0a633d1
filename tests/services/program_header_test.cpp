// Whether downloaded bytes are a program for this machine, from their ELF header: this test
// program's own header is one; a page, a script, a truncated header, another machine, another
// word size or byte order, an object file or a core dump is none. A whole program also holds
// what its header points at: a file cut short, or one whose tables or segments point past its
// end, is none.
#include "services/program_header.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "support/program_files.h"

namespace {

// The first kProgramHeaderBytes of this test's own executable, which is a program for this machine
// by definition.
std::string ownHeader() { return std::string(testprog::ownProgram().substr(0, upd::kProgramHeaderBytes)); }

// The header with the 16-bit field at offset changed (this machine's byte order).
std::string withField(std::string header, size_t offset, std::uint16_t value) {
    // memcpy writes the value in this machine's byte order, which matches the header because the
    // header comes from this machine's own executable.
    std::memcpy(header.data() + offset, &value, sizeof value);
    return header;
}

// Replaces one identification byte, such as EI_CLASS or EI_DATA, which are single bytes and need
// no byte order.
std::string withByte(std::string header, size_t offset, char value) {
    header[offset] = value;
    return header;
}

// Offset 16 is the ELF e_type field and 18 is e_machine, at the same places in 32- and 64-bit
// headers. The "no entry point" case zeroes a pointer-sized e_entry at offset 24.
TEST(ProgramHeader, OnlyAnExecutableForThisMachine) {
    const std::string own = ownHeader();
    std::uint16_t ownMachine = 0;
    std::memcpy(&ownMachine, own.data() + 18, sizeof ownMachine);
    // Any machine but this one: ARM, or x86-64 when this machine is ARM.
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
    // Each case is reported by name, so a failing case is named in the output.
    for (const auto& c : cases) EXPECT_EQ(upd::isProgramForThisMachine(c.bytes), c.program) << c.name;
}

TEST(ProgramHeader, OnlyAWholeProgramWithEverythingItsHeaderPointsAt) {
    using testprog::Header;
    using testprog::Segment;
    using Section = std::conditional_t<sizeof(void*) == 8, Elf64_Shdr, Elf32_Shdr>;
    const std::string_view own = testprog::ownProgram();
    ASSERT_GT(own.size(), 4096u);
    // A whole program of exactly 4096 bytes, so the "past the end" edits below can be measured
    // against that size.
    const std::string small = testprog::smallProgram(4096);
    // With this offset, adding a small size overflows. For example, kFar + 16 is max + 9, which
    // wraps to 8, so a bound check done by plain addition would pass.
    constexpr auto kFar = std::numeric_limits<decltype(Segment::p_offset)>::max() - 7;
    // A copy of the small program whose ELF header at offset 0 has been changed by edit.
    const auto header = [&](auto edit) { return testprog::edited<Header>(small, 0, edit); };
    // Edits the program header right after the ELF header, which is where the small program keeps
    // its first segment.
    const auto segment = [&](auto edit) { return testprog::edited<Segment>(small, sizeof(Header), edit); };
    const struct {
        const char* name;
        std::string_view bytes;
        bool whole;
    } cases[] = {
        {"this test program", own, true},
        {"a small program", small, true},
        {"the header alone", own.substr(0, sizeof(Header)), false},
        {"the first half", own.substr(0, own.size() / 2), false},
        {"all but the last byte", own.substr(0, own.size() - 1), false},
        {"a small program cut short", std::string_view(small).substr(0, 2048), false},
    };
    for (const auto& c : cases) EXPECT_EQ(upd::isWholeProgramForThisMachine(c.bytes), c.whole) << c.name;

    // Each entry is one edit of the otherwise whole small program. "Section headers past the end"
    // puts two entries where only one fits before byte 4096, and "program headers past the end"
    // ends one byte beyond the file.
    const struct {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"section headers past the end", header([](Header& h) { h.e_shoff = 4096 - sizeof(Section), h.e_shnum = 2, h.e_shentsize = sizeof(Section); })},
        {"section headers far past the end", header([&](Header& h) { h.e_shoff = kFar, h.e_shnum = 2, h.e_shentsize = sizeof(Section); })},
        {"program headers past the end", header([](Header& h) { h.e_phoff = 4096 - sizeof(Segment) + 1; })},
        {"program headers far past the end", header([&](Header& h) { h.e_phoff = kFar; })},
        {"no program headers", header([](Header& h) { h.e_phnum = 0; })},
        {"program headers of another size", header([](Header& h) { h.e_phentsize = sizeof(Segment) + 8; })},
        {"a segment past the end", segment([](Segment& s) { s.p_filesz = 4097; })},
        {"a segment that starts past the end", segment([](Segment& s) { s.p_offset = 4097, s.p_filesz = 1; })},
        {"a segment whose end wraps around", segment([&](Segment& s) { s.p_offset = kFar, s.p_filesz = 16; })},
        {"no loadable segment", segment([](Segment& s) { s.p_type = PT_NOTE; })},
        {"another machine's header", header([](Header& h) { h.e_machine = h.e_machine == EM_ARM ? EM_X86_64 : EM_ARM; })},
    };
    // Any one broken pointer or count is enough for a file to be rejected as not whole.
    for (const auto& c : broken) EXPECT_FALSE(upd::isWholeProgramForThisMachine(c.bytes)) << c.name;
}

}  // namespace
