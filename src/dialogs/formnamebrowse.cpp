/*
 * Finds the starting row of the form name browse and copies a chosen row into the browse record.
 * Rows index two parallel arrays, the numbers and the fixed-size names. Choosing a row sets number
 * and name first, because the description is then looked up from them.
 */
#include "dialogs/formnamebrowse.h"

#include <cstring>

#include "formdb/formrecords.h"
#include "frame/bytes.h"

namespace kx {

namespace {

const unsigned char *RowName(const FormNameBrowse *b, uint32_t row) {
    return reinterpret_cast<const unsigned char *>(b->names) + row * kFormNameSize;
}

}  // namespace

int BrowseStartRow(const FormNameBrowse *b, bool *matched) {
    *matched = false;
    if (b->count == 0) return -1;
    int row = 0;
    // The loop runs on after a match, so a later row wins: if row 0 matches by name and row 2 by
    // number, the result is 2.
    for (uint32_t i = 0; i < b->count; ++i) {
        char name[kFormNameSize];
        CopyField(name, sizeof name, RowName(b, i), kFormNameSize);
        bool sameNumber = b->number != 0 && static_cast<int32_t>(b->numbers[i]) == b->number;
        if (sameNumber || std::strcmp(name, b->name) == 0) {
            row = static_cast<int>(i);
            *matched = true;
        }
    }
    return row;
}

void ReadBrowseDescription(FormNameBrowse *b) {
    b->description[0] = 0;
    char name[kFormNameSize];
    CopyCut(name, sizeof name, b->name);
    // A number other than 0 identifies the form alone; the name is passed only when there is no
    // number.
    if (FindFormRecord(b->number, b->number ? nullptr : name, b->description, nullptr, nullptr,
                       nullptr) == -1)
        b->description[0] = 0;
}

void ChooseBrowseRow(FormNameBrowse *b, uint32_t row) {
    if (row >= b->count) return;
    b->number = static_cast<int32_t>(b->numbers[row]);
    CopyField(b->name, sizeof b->name, RowName(b, row), kFormNameSize);
    ReadBrowseDescription(b);
}

}  // namespace kx
