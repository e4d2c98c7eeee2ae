// The names the printer's storage accepts for its forms.
#pragma once

namespace kx {

// 1 to 24 characters, each a digit, a letter A-Z or a-z, or one of ! % ' ( ) - _.
bool IsRegistrableFormName(const char *name);

}  // namespace kx
