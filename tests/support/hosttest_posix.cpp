// Shared helpers of the host test programs.
#include "support/hosttest.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kxtest {

std::string MakeHostRoot() {
    // mkdtemp replaces the X's in place, so the pattern is a writable array; root copies the name
    // before the array goes out of scope.
    char pattern[] = "/tmp/kxhost.XXXXXX";
    const char *dir = ::mkdtemp(pattern);
    std::string root = dir ? dir : "/tmp/kxhost";
    ::setenv("KX_HOST_ROOT", root.c_str(), 1);
    std::string sys = root + "/C/windows/system32";
    std::string cmd = "mkdir -p '" + sys + "'";
    if (std::system(cmd.c_str()) != 0) return root;
    return root;
}

}  // namespace kxtest
