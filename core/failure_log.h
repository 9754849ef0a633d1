#pragma once
// Failures the program goes on after (a dropped scheduler pass, a failed update check, a template
// file that could not be read or written) leave one line on standard error, so none is lost
// without a word; there is no log file. The line names the thread and what it was doing, then the
// error's own text: what() and, for an error that carries one, its detail. Callers describe what
// they did in fixed words, never with a setting's value or a token.

#include <exception>
#include <string>
#include <string_view>

namespace failure {

// An error that carries a technical detail beside its what() text (the store's SqlError: the
// engine's own message).
class Detailed {
public:
    virtual const std::string& detail() const = 0;

protected:
    ~Detailed() = default;
};

// The technical text of e: its detail when it carries a non-empty one, else what().
std::string technicalText(const std::exception& e);

// Names the calling thread in its log lines ("scheduler", "bot", "update worker"); a thread that
// never names itself is "main".
void nameThread(std::string_view name);

// Inside a catch block only: writes "plumtide [thread]: doing: what() (detail)" for the exception
// being handled.
void logCaught(std::string_view doing);

}  // namespace failure
