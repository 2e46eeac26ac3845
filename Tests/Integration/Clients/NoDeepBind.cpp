// Preloaded into PHP when the driver is built with the sanitizers. PHP opens its extensions with
// RTLD_DEEPBIND, which the sanitizers' runtime refuses (it ends the process), so this dlopen
// opens them without it; the extensions then bind to the process's symbols first, as they do
// in a PHP that is itself built with the sanitizers.

#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* in_file, int in_mode)
{
    using Open = void* (*)(const char*, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    return next(in_file, in_mode & ~RTLD_DEEPBIND);
}
