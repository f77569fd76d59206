// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into qoreverb to stand for a file system that cannot rename without replacing:
// renameat2 answers EINVAL, and with QOREVERB_TEST_NO_LINKS set link answers EPERM as well.
// Each call is noted, one name a line, in the file QOREVERB_TEST_CALLS names.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

void note(const char* call)
{
    if (const char* calls = std::getenv("QOREVERB_TEST_CALLS"))
        if (std::FILE* f = std::fopen(calls, "a")) {
            std::fprintf(f, "%s\n", call);
            std::fclose(f);
        }
}

} // namespace

extern "C" int renameat2(int, const char*, int, const char*, unsigned)
{
    note("renameat2");
    errno = EINVAL;
    return -1;
}

extern "C" int link(const char* from, const char* to)
{
    note("link");
    if (std::getenv("QOREVERB_TEST_NO_LINKS") != nullptr) {
        errno = EPERM;
        return -1;
    }
    using Link = int (*)(const char*, const char*);
    static const Link real = reinterpret_cast<Link>(dlsym(RTLD_NEXT, "link"));
    return real(from, to);
}
