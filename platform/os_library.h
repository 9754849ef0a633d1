#pragma once
// Stand-in for loading a system library when it is first needed instead of linking it, so that
// the program starts without it (and without everything it pulls in).
//
// Implements:
//  - opening a library by its soname once, with its symbols kept out of the global scope;
//  - resolving a list of functions into typed pointers, all or none;
//  - a library or function that is not there reported as a text naming it, never a crash.
// Does not implement: closing a library (what it started, threads and handlers, may outlive
// any call into it), versioned symbols.

#include <string>

namespace platform {

class SharedLibrary {
public:
    // Opens the library; failure() says why when it could not be opened.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Points function at the library's function of that name; a missing one leaves it null and
    // is kept as the failure. Functions of the libraries this one depends on are found too.
    template <typename Function>
    void resolve(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(address(name));
    }

    // Empty while the library is open and every function asked for was found; else the first
    // thing missing, as "cannot load libx.so.1: ..." or "libx.so.1 has no function f".
    const std::string& failure() const { return failure_; }

private:
    void* address(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string failure_;
};

}  // namespace platform
