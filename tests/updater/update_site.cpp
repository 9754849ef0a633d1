// A local update site for the end-to-end run of the self-update: serves /updates.json offering
// version 9.9.9 with the given file (and its SHA-256) and the file itself, on 127.0.0.1 at a free
// port, which it prints on its first line. Runs until it is killed.
//
// Usage: update_site FILE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <httplib.h>

#include "platform/net_sha256.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string build(std::istreambuf_iterator<char>(in), {});
    httplib::Server server;
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    const std::string manifest = R"({"latest_free":{"ver":"9.9.9","notes":"","url":"http://127.0.0.1:)" +
                                 std::to_string(port) + R"(/plumtide-new","sha256":")" + platform::sha256Hex(build) +
                                 "\"}}";
    server.Get("/updates.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(manifest, "application/json");
    });
    server.Get("/plumtide-new", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(build, "application/octet-stream");
    });
    std::printf("%d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
