// What the update site offers: the version comparison, the texts and addresses an offer may use,
// and the manifest in every shape the site could serve.
#include "services/update_offer.h"

#include <gtest/gtest.h>

namespace {

using upd::readManifest;
using upd::versionNewer;

TEST(UpdateVersion, NewerThanTheProgramsOwn) {
    const struct {
        const char* a;
        bool newer;
    } cases[] = {
        {"1.0.1", true},   {"1.1", true},      {"2", true},        {"01.0.1", true},   {"1.0.1.", true},
        {"1.0.1.x", true}, {"1.0.0", false},   {"1", false},       {"1.0.0.7", false}, {"0.9.9", false},
        {"", false},       {"1..2", false},    {"1.2.", false},    {".1", false},      {"1.0.1-beta", false},
        {"+1.1", false},   {" 1.1", false},    {"1.0.0010", true}, {"0001.0.0", false},
        // Digit strings of any length compare without overflowing.
        {"99999999999999999999999999.0", true}, {"1.0.99999999999999999999999999999999", true},
    };
    for (const auto& c : cases) EXPECT_EQ(versionNewer(c.a, "1.0.0"), c.newer) << '"' << c.a << '"';
    EXPECT_FALSE(versionNewer("1.0.1", "1..0"));  // a malformed b decides nothing either
    // Parts compare as numbers, not as text, so a first part of 10 beats 9 whatever follows.
    EXPECT_TRUE(versionNewer("10.0", "9.99.99"));
    // Both exceed 64 bits. After leading zeros are dropped, the longer run of digits is larger: 21
    // digits against 20, so a is not newer.
    EXPECT_FALSE(versionNewer("99999999999999999999", "100000000000000000000"));
}

// Accepted texts use only letters, digits, dots, plus, dash and underscore. The refused ones add a
// slash, an empty or dot-only part, a space, a backslash, a semicolon, a newline or a non-ASCII
// letter.
TEST(UpdateVersion, OnlyTextsSafeInAFileName) {
    for (const char* safe : {"1.2.0", "1.2.0+build_7", "2.0-rc1", "A.b"}) EXPECT_TRUE(upd::versionSafe(safe)) << safe;
    for (const char* unsafe : {"", "1.2/../../x", "..", "1..2", "1.2 0", "1.2\\0", "1.2;rm", "1.2\n", "ü"})
        EXPECT_FALSE(upd::versionSafe(unsafe)) << unsafe;
}

TEST(UpdateVersion, DownloadsOnlyOverHttpsOrFromThisMachine) {
    for (const char* allowed : {"https://example.org/p", "https://10.0.0.1:8443/p", "http://127.0.0.1:8080/p",
                                "http://127.1.2.3/p", "http://localhost/p"})
        EXPECT_TRUE(upd::downloadUrlAllowed(allowed)) << allowed;
    for (const char* refused : {"http://example.org/p", "http://10.0.0.1/p", "ftp://example.org/p", "", "https://",
                                "file:///etc/passwd", "http://127.0.0.1.example.org/p"})
        EXPECT_FALSE(upd::downloadUrlAllowed(refused)) << refused;
}

// A body that parses as JSON gives a value; version stays empty when the offer is unusable. The
// rows show the rules. "ver" and "url" must both be strings, ver must be a safe file name and
// newer than 1.0.0, and url must pass downloadUrlAllowed. Notes and sha256 must be strings when
// present, sha256 must be 64 characters long, and size must be a non-negative integer. Extra keys
// are ignored.
TEST(UpdateManifest, EveryShapeAndType) {
    // 64 characters is the length of a SHA-256 digest written in hex.
    const std::string sha = std::string(64, 'a');
    const struct {
        std::string body;
        bool readable;
        std::string version;  // "" = no update
    } cases[] = {
        {R"({"latest_free":{"ver":"1.2.0","notes":"n","url":"https://x.org/p"}})", true, "1.2.0"},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p"},"other":1})", true, "1.2.0"},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p","sha256":")" + sha + R"("}})", true, "1.2.0"},
        {R"({"latest_free":{"ver":"1.0.0","url":"https://x.org/p"}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0"}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0","url":""}})", true, ""},
        {R"({"latest_free":{"url":"https://x.org/p"}})", true, ""},
        {R"({})", true, ""},
        {R"({"latest_free":[]})", true, ""},
        {R"({"latest_free":{"ver":1.2,"url":"https://x.org/p"}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p","notes":null}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p","sha256":5}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p","sha256":"abc"}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p","size":1024}})", true, "1.2.0"},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p","size":"1024"}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p","size":-1}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0","url":"https://x.org/p","size":1.5}})", true, ""},
        {R"({"latest_free":{"ver":"1.2.0","url":"http://x.org/p"}})", true, ""},       // plain http elsewhere
        {R"({"latest_free":{"ver":"1.2/../x","url":"https://x.org/p"}})", true, ""},   // not a file name
        {R"([])", true, ""},
        {"null", true, ""},
        {"", false, ""},
        {"{", false, ""},
        {"not json", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto offer = readManifest(c.body);
        // ASSERT_EQ returns from the whole test, so the first unreadable mismatch skips every
        // later row.
        ASSERT_EQ(offer.has_value(), c.readable);
        if (offer) {
            EXPECT_EQ(offer->version, c.version);
        }
    }
    // A size of 3000000000 is above the largest 32-bit signed int, so this checks that size keeps
    // it whole.
    const auto full = readManifest(R"({"latest_free":{"ver":"1.2.0","notes":"Fixes","url":"https://x.org/p","sha256":")" +
                                   std::string(64, 'A') + R"(","size":3000000000}})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->notes, "Fixes");
    EXPECT_EQ(full->url, "https://x.org/p");
    EXPECT_EQ(full->sha256, std::string(64, 'a'));  // compared in lower case
    EXPECT_EQ(full->size, 3000000000u);
}

}  // namespace
