#pragma once
// What the update site offers, read from its manifest, and the checks an offer passes before its
// file may be downloaded and run: a version text that is newer and safe in a file name, an https
// address (plain http only on this machine), and the optional SHA-256 and size of the file.

#include <cstdint>
#include <optional>
#include <string>

namespace upd {

// The running program's own version.
inline constexpr const char* kProgramVersion = "1.0.0";

struct Offer {
    std::string version;
    std::string notes;
    std::string url;
    std::string sha256;  // 64 lower-case hex digits, or "" when the manifest names none
    std::uint64_t size = 0;  // the file's length in bytes, or 0 when the manifest names none
};

// True when version text a is newer than b. Each text holds up to three dot-separated parts of
// digits (anything after a third dot is ignored); an empty part, or any other character in the
// first three, makes a text malformed and the answer false. Parts are compared as digit strings,
// so no length of number overflows.
bool versionNewer(const std::string& a, const std::string& b);

// A version text that may become part of a file name: only [A-Za-z0-9.+_-], never "..", not empty.
bool versionSafe(const std::string& version);

// An address the download may use: https to any host, plain http only to a loopback host.
bool downloadUrlAllowed(const std::string& url);

// The manifest's reading. nullopt: the body is no JSON document (the check failed). An Offer
// with an empty version: the document was read and offers no update (wrong shape, nothing
// newer, no address, or an offer that fails the checks above).
std::optional<Offer> readManifest(const std::string& body);

}  // namespace upd
