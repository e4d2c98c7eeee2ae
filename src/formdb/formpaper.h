// Where a form's paper stands in the printer's paper list.
#pragma once
#include <cstdint>

#include "kxform.h"

namespace kx {

// The index in the list of the paper of the form's first entry that the list holds (by paper
// id, else by size), with that entry's orientation; -1 when none.
int FindFormPaperInList(int32_t number, uint32_t count, const PaperEntry *list,
                        uint16_t *orientation);
// The same for an overlay data file (by the paper id of its header or of its ".KZF" companion).
int FindOverlayPaperInList(const char *path, uint32_t count, const PaperEntry *list,
                           uint16_t *orientation);

}  // namespace kx
