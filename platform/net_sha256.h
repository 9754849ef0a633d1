#pragma once
// The SHA-256 digest that checks a downloaded file against the one its offer names (OpenSSL's
// libcrypto does the hashing; it is loaded by the first digest, and without it every digest
// throws "sha256 failed: cannot load libcrypto.so.3...").

#include <string>
#include <string_view>

namespace platform {

// The digest of bytes as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

// The same digest of bytes that arrive piece by piece (a download streamed to its file).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(std::string_view bytes);
    // The digest of everything added, as sha256Hex gives it; ends the hashing.
    std::string hex();

private:
    void* context_;  // OpenSSL's EVP_MD_CTX
};

}  // namespace platform
