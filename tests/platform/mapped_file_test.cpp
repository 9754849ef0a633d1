// A file seen as bytes in place: exactly its bytes, or empty when there is nothing to map; the
// view moves with its owner and ends with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/file_mapped.h"
#include "support/temp_dir.h"

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(MappedFile, HoldsExactlyTheFilesBytesAndMovesWithItsOwner) {
    TempDir dir;
    std::string bytes("glyf\0loca", 9);
    bytes += std::string(70000, 'x');  // more than a page, not a whole number of them
    bytes.push_back('\0');
    writeFile(dir.file("font.ttf"), bytes);

    platform::MappedFile mapped(dir.file("font.ttf"));
    ASSERT_EQ(mapped.size(), bytes.size());
    EXPECT_EQ(std::string(mapped.data(), mapped.size()), bytes);

    platform::MappedFile moved(std::move(mapped));
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(mapped.data(), nullptr);
    ASSERT_EQ(moved.size(), bytes.size());
    EXPECT_EQ(std::string(moved.data(), moved.size()), bytes);

    platform::MappedFile other(dir.file("font.ttf"));
    other = std::move(moved);  // the view other held ends here
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(std::string(other.data(), other.size()), bytes);
}

TEST(MappedFile, IsEmptyWhenThereIsNothingToMap) {
    TempDir dir;
    writeFile(dir.file("empty.ttf"), "");
    std::filesystem::create_directory(dir.file("folder"));
    for (const std::string& path : {dir.file("empty.ttf"), dir.file("folder"), dir.file("absent.ttf")}) {
        const platform::MappedFile mapped(path);
        EXPECT_TRUE(mapped.empty()) << path;
        EXPECT_EQ(mapped.size(), 0u) << path;
        EXPECT_EQ(mapped.data(), nullptr) << path;
    }
}

}  // namespace
