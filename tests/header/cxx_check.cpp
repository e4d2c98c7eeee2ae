// The public header compiles as C++ and its records keep their layout there.
#include "kxform.h"

static_assert(sizeof(OverlaySettings) == 80, "OverlaySettings layout");
int kxform_header_cxx_check() { return KXGetFormListNum(); }
