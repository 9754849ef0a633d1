#pragma once
// The SHA-256 digest that checks a downloaded file against the one its offer names (OpenSSL's
// libcrypto does the hashing).

#include <string>
#include <string_view>

namespace platform {

// The digest of bytes as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace platform
