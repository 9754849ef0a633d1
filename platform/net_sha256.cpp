/*
 * Computes SHA-256 digests as lowercase hex through libcrypto, which is loaded at run time by the
 * first digest rather than linked in. sha256Hex hashes one buffer in a single call, while Sha256
 * hashes in pieces: construct it, call add any number of times, then call hex once. Both share one
 * function table, loaded once; crypto() throws at each use while that table's failure text is set.
 */
#include "platform/net_sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "platform/os_library.h"

namespace platform {
namespace {

// The functions of libcrypto in use, loaded by the first digest rather than at program start.
struct CryptoFunctions {
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_MD_CTX_new) ctx_new = nullptr;
    decltype(&EVP_MD_CTX_free) ctx_free = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) finish = nullptr;
    std::string failure;  // empty once loaded
};

// The table is returned even when loading fails; its failure text says why, and crypto() turns
// that text into an exception on every later use.
CryptoFunctions loadCrypto() {
    CryptoFunctions f;
    SharedLibrary library("libcrypto.so.3");
    library.resolve(f.sha256, "EVP_sha256");
    library.resolve(f.digest, "EVP_Digest");
    library.resolve(f.ctx_new, "EVP_MD_CTX_new");
    library.resolve(f.ctx_free, "EVP_MD_CTX_free");
    library.resolve(f.init, "EVP_DigestInit_ex");
    library.resolve(f.update, "EVP_DigestUpdate");
    library.resolve(f.finish, "EVP_DigestFinal_ex");
    f.failure = library.failure();
    return f;
}

// Loaded by the first caller, once, whichever thread it runs on.
const CryptoFunctions& loaded() {
    static const CryptoFunctions functions = loadCrypto();
    return functions;
}

// The loaded functions; throws when they are not there.
const CryptoFunctions& crypto() {
    const CryptoFunctions& functions = loaded();
    if (!functions.failure.empty()) throw std::runtime_error("sha256 failed: " + functions.failure);
    return functions;
}

// Each byte becomes two lowercase digits, high nibble first: 0xA5 gives "a5", so SHA-256's 32
// bytes give 64 characters.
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
    const CryptoFunctions& c = crypto();
    // EVP_MAX_MD_SIZE bounds any digest, and length receives the size actually written.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (c.digest(bytes.data(), bytes.size(), digest, &length, c.sha256(), nullptr) != 1)
        throw std::runtime_error("sha256 failed");
    return toHex(digest, length);
}

Sha256::Sha256() : context_(crypto().ctx_new()) {
    const CryptoFunctions& c = crypto();
    // When the context cannot be made or set up, it is freed here, because a constructor that
    // throws never reaches the destructor.
    if (!context_ || c.init(contextOf(context_), c.sha256(), nullptr) != 1) {
        c.ctx_free(contextOf(context_));
        throw std::runtime_error("sha256 failed");
    }
}

// Only a constructed digest is destroyed, and its construction loaded the library.
Sha256::~Sha256() { loaded().ctx_free(contextOf(context_)); }

void Sha256::add(std::string_view bytes) {
    if (crypto().update(contextOf(context_), bytes.data(), bytes.size()) != 1) throw std::runtime_error("sha256 failed");
}

// EVP_DigestFinal_ex ends the digest, so hex belongs after the last add and is called once.
std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (crypto().finish(contextOf(context_), digest, &length) != 1) throw std::runtime_error("sha256 failed");
    return toHex(digest, length);
}

}  // namespace platform
