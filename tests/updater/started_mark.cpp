// The offered build of the self-update end to end: a program for this machine that leaves a
// mark in its working folder when it starts, whole (written under another name and renamed), so
// the mark is there only once it is complete.
#include <cstdio>
#include <fstream>

int main() {
    {
        std::ofstream mark("started.part");
        mark << "started\n";
        if (!mark.flush()) return 1;
    }
    return std::rename("started.part", "started") == 0 ? 0 : 1;
}
