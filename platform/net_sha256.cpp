#include "platform/net_sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform {
namespace {

std::string toHex(const unsigned char* digest, unsigned int length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

EVP_MD_CTX* contextOf(void* context) { return static_cast<EVP_MD_CTX*>(context); }

}  // namespace

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("sha256 failed");
    return toHex(digest, length);
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(contextOf(context_), EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(contextOf(context_));
        throw std::runtime_error("sha256 failed");
    }
}

Sha256::~Sha256() { EVP_MD_CTX_free(contextOf(context_)); }

void Sha256::add(std::string_view bytes) {
    if (EVP_DigestUpdate(contextOf(context_), bytes.data(), bytes.size()) != 1) throw std::runtime_error("sha256 failed");
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(contextOf(context_), digest, &length) != 1) throw std::runtime_error("sha256 failed");
    return toHex(digest, length);
}

}  // namespace platform
