#pragma once

#include <dlfcn.h>

#include <string>

namespace zembrat {

// What the dynamic loader last said went wrong with dlopen or dlsym.
inline std::string loaderError() {
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

}  // namespace zembrat
