// Fixture modules for tools/check-runtime, each needing one thing of its run-time environment.
#include <dlfcn.h>
#include <stdlib.h>

#define EXPORT extern "C" __attribute__((visibility("default")))

#if defined(FIXTURE_DEP)
EXPORT int fixture_dep() { return 1; }
#elif defined(FIXTURE_EXTRA_LIBRARY)
EXPORT int fixture_dep();
EXPORT int fixture() { return fixture_dep(); }
#elif defined(FIXTURE_NEWER_GLIBC)
EXPORT int fixture() { return static_cast<int>(arc4random() & 1); }  // glibc 2.36
#else
EXPORT int fixture() { return dlopen("none", RTLD_NOW) != nullptr; }  // in libc as of glibc 2.34
#endif
