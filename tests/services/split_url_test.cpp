/*
 * Table-driven tests for net::splitUrl and net::isLoopbackHost. Each case runs under SCOPED_TRACE
 * of its input, so a failure names the URL or host that caused it. The good URLs check the default
 * ports 443 and 80, the default path "/", and that a query string stays in the path. The bad URLs
 * expect a std::runtime_error whose text is a fixed prefix followed by the whole input.
 */
#include "services/https_client.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The expected result of splitting one URL; each field is compared separately, so a failure names
// the field that differs.
struct SplitCase {
    std::string url;
    bool https;
    std::string host;
    int32_t port;
    std::string path;
};

TEST(SplitUrl, SplitsSchemeHostPortAndPath) {
    const SplitCase cases[] = {
        {"https://example.com", true, "example.com", 443, "/"},
        {"https://example.com/", true, "example.com", 443, "/"},
        {"https://example.com:8443", true, "example.com", 8443, "/"},
        {"http://example.com", false, "example.com", 80, "/"},
        {"http://updates.example.org:8080/dl/plumtide?v=2&x=y", false, "updates.example.org", 8080,
         "/dl/plumtide?v=2&x=y"},
        {"https://127.0.0.1:65535/a", true, "127.0.0.1", 65535, "/a"},
        {"https://h:1", true, "h", 1, "/"},
        {"https://h:80abc/p", true, "h", 80, "/p"},  // only the leading digits count
        {"https://h/p:8080", true, "h", 443, "/p:8080"},  // a colon after the path is no port
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.url);
        net::UrlParts parts = net::splitUrl(c.url);
        EXPECT_EQ(parts.https, c.https);
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.path, c.path);
    }
}

TEST(SplitUrl, RefusesMalformedUrlsWithTheUrlInTheText) {
    // Each pair is an input and the start of its error text. The message must equal prefix + url
    // exactly. The scheme is case-sensitive, since "HTTPS" is refused, and ports 0, empty,
    // non-numeric and above 65535 are all refused.
    const std::pair<std::string, std::string> cases[] = {
        {"", "bad url scheme: "},
        {"ftp://example.com/", "bad url scheme: "},
        {"HTTPS://example.com/", "bad url scheme: "},
        {"example.com", "bad url scheme: "},
        {"https://", "bad url host: "},
        {"https:///path", "bad url host: "},
        {"https://:8443/", "bad url host: "},
        {"https://example.com:0/", "bad url port: "},
        {"https://example.com:/", "bad url port: "},
        {"https://example.com:http/", "bad url port: "},
        {"https://example.com:65536/", "bad url port: "},
        {"https://example.com:99999999999999999999/", "bad url port: "},
        {"https://:0/", "bad url port: "},  // the port is judged before the host
    };
    for (const auto& [url, prefix] : cases) {
        SCOPED_TRACE(url);
        try {
            net::splitUrl(url);
            // This line is reached only if splitUrl returned normally. Only std::runtime_error is
            // caught, so any other exception type escapes and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), prefix + url);
        }
    }
}

TEST(SplitUrl, LoopbackHostsAreRecognised) {
    // Any 127.x.y.z address with four octets counts as loopback, as does "localhost" in any letter
    // case and "::1".
    for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "LocalHost", "::1"})
        EXPECT_TRUE(net::isLoopbackHost(host)) << host;
    // The near misses are a wrong first octet, three or five octets, an octet of 256, and loopback
    // names used as a prefix of a longer name.
    for (const char* host : {"", "128.0.0.1", "127.0.0", "127.0.0.1.2", "127.0.0.256", "localhost.example.com",
                             "127.0.0.1.example.com", "api.telegram.org", "::2", "0.0.0.0"})
        EXPECT_FALSE(net::isLoopbackHost(host)) << host;
}

}  // namespace
