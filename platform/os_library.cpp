#include "platform/os_library.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    // RTLD_LOCAL: the library's symbols stay out of the scope that later loads search.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        failure_ = "cannot load " + soname_ + (why ? std::string(": ") + why : std::string());
    }
}

void* SharedLibrary::address(const char* name) {
    if (!handle_) return nullptr;
    void* found = dlsym(handle_, name);
    if (!found && failure_.empty()) failure_ = soname_ + " has no function " + name;
    return found;
}

}  // namespace platform
