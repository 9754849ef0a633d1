// A copy of the program for the one-copy test: it starts an App (without a window) on the
// program folder it is given, writes one line, "running" or the fatal text, and keeps the App
// until its standard input closes or the test kills it.
//
//     app_copy_child <program folder>

#include <unistd.h>

#include <cstdio>

#include "app/app.h"
#include "core/strings.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    setLang(Lang::En);
    App app(argv[1]);
    std::printf("%s\n", app.fatalError().empty() ? "running" : app.fatalError().c_str());
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}
