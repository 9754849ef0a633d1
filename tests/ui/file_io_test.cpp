/*
 * Checks the two file helpers. readSmallFile returns the whole content of a regular file that fits
 * its limit, and nothing for a larger file, a missing path, a directory or a device. replaceFile
 * writes new content over a file, or refuses and leaves the folder exactly as it was.
 */
#include "ui/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FileIo, ReadsOnlySmallRegularFiles) {
    TempDir dir;
    // The explicit length keeps the NUL, so the read must return bytes past a zero; at 7 bytes the
    // file is one byte over the limit of 6 below.
    const std::string withNul("{\"x\":\0}", 7);
    std::ofstream(dir.file("a.json"), std::ios::binary) << withNul;
    EXPECT_EQ(ui::readSmallFile(dir.file("a.json"), 100), withNul);
    EXPECT_FALSE(ui::readSmallFile(dir.file("a.json"), 6));
    EXPECT_FALSE(ui::readSmallFile(dir.file("missing.json"), 100));
    // A directory is refused like a missing file.
    EXPECT_FALSE(ui::readSmallFile(dir.path().string(), 100));
    EXPECT_FALSE(ui::readSmallFile("/dev/zero", 100));  // a device never ends
}

TEST(FileIo, ReplacesAFileWholeOrLeavesItAsItWas) {
    TempDir dir;
    const std::string target = dir.file("t.json");
    ASSERT_TRUE(ui::replaceFile(target, "first"));
    EXPECT_EQ(contentOf(target), "first");
    ASSERT_TRUE(ui::replaceFile(target, "second, longer"));
    EXPECT_EQ(contentOf(target), "second, longer");

    fs::create_directory(dir.file("folder"));
    std::ofstream(dir.file("folder/inside"), std::ios::binary) << "keep";
    EXPECT_FALSE(ui::replaceFile(dir.file("folder"), "text"));  // a folder is never replaced
    EXPECT_FALSE(ui::replaceFile(dir.file("missing/t.json"), "text"));
    EXPECT_FALSE(ui::replaceFile("", "text"));
    // Nothing but what the test made is left behind.
    int entries = 0;
    // Only t.json and folder may remain, so a refused replace must leave no temporary file beside
    // its target.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(contentOf(dir.file("folder/inside")), "keep");
}

}  // namespace
