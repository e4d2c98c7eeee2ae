// The driver's settings most tests start from: A4 portrait, black, 100 %, specification id 3.
#pragma once
#include "kxform.h"

namespace kxtest {

inline OverlaySettings A4Settings(uint16_t resolution, uint16_t printMode = 0x02) {
    OverlaySettings s{};
    s.orientation = 1;
    s.paper = {2100, 2970, 2100, 2970, 9, "A4"};
    s.outputPaper = s.paper;
    s.zoomRate = 100;
    s.resolution = resolution;
    s.colour = 2;
    s.requiredLevel = 1;
    s.specId = 3;
    s.printMode = printMode;
    return s;
}

}  // namespace kxtest
