// The offered build of the self-update end to end: a program for this machine that leaves a
// mark in its working folder when it starts.
#include <fstream>

int main() {
    std::ofstream("started") << "started\n";
    return 0;
}
