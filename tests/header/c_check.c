/* The public header compiles as C (C99 and later) and every prototype is usable from C. */
#include "kxform.h"

int kxform_header_c_check(void) {
    OverlaySettings s = {0};
    uint32_t count = 0;
    s.paper.paperId = 9;
    return KXGetFormListNum() + KXGetFormList(0, 0, 0, 0, &count, 0, 0) + (int)sizeof s;
}
