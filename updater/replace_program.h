#pragma once
// Putting the downloaded program in place of the program file, and starting it again.

#include <string>

// Copies source to a temporary file beside target, flushes it, gives it mode 0755 and renames
// it over target, so target is always either the old program or the whole new one. False on any
// failure, after which no temporary file stays.
bool replaceProgram(const std::string& source, const std::string& target);

// Starts target (argument vector: target alone) in target's folder, in a session of its own with
// its standard streams on /dev/null; never through a shell. False when it could not be started.
bool startProgram(const std::string& target);
