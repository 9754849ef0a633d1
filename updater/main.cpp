// The updater program: waits for the main program to end, puts the downloaded file in place of
// the program file, deletes the download and starts the program again. It links nothing of the
// main program, opens no window and prints nothing.
//
//   plumtide-updater <process id> <downloaded file> <program file>
//
// Exit codes: 0 the program file was replaced (also when starting it again failed); 2 an unusable
// command line, before anything is touched; 3 the program file was not replaced: the program
// still ran after the wait and every attempt, or every attempt failed (the old program stays
// whole, is started again once it has ended, and the download stays).
#include "updater/update_run.h"

int main(int argc, char** argv) {
    return runUpdater(argc, argv, UpdaterTiming{});
}
