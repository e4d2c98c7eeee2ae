// Shared helpers of the host test programs.
#pragma once
#include <string>

namespace kxtest {
// A fresh directory that stands for drive C: (KX_HOST_ROOT), with C:\windows\system32 made.
std::string MakeHostRoot();
}  // namespace kxtest
