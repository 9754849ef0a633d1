// The updater program: waits for the main program to end, puts the downloaded file in place of
// the program file, deletes the download and starts the program again. It links nothing of the
// main program. Until the self-update exists it only says how it is called.
#include <cstdio>

int main(int argc, char**) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: plumtide-updater <process id> <downloaded file> <program file>\n");
        return 2;
    }
    std::fprintf(stderr, "plumtide-updater: the self-update is not available yet\n");
    return 1;
}
