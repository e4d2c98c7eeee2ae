// The driver's settings most tests start from: A4 portrait, black, 100 %, specification id 3.
#pragma once
#include <cstdio>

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

// An entry of the driver's paper list.
inline PaperEntry Paper(uint16_t id, uint16_t width, uint16_t length, const char *name) {
    PaperEntry p{};
    p.valid = 1;
    p.paperId = id;
    p.width = width;
    p.length = length;
    std::snprintf(p.name, sizeof p.name, "%s", name);
    return p;
}

}  // namespace kxtest
