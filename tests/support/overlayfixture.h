// Shared set-up of the overlay service tests: a clean database, forms made with the database's
// own operations, and the driver's settings.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "frame/platform.h"
#include "kxform.h"
#include "support/wintest.h"
#include "support/settings.h"

namespace ovtest {

using kxtest::A4Settings;

inline std::vector<uint16_t> &Capabilities() {
    static std::vector<uint16_t> caps = {1, 2};
    return caps;
}

// A named form whose files go to a fresh directory; its number.
inline int32_t MakeForm(const char *name, std::string *directory, uint8_t side = 1) {
    *directory = kxtest::TempDir();
    int32_t number = 0;
    EXPECT_EQ(kx::AllocateFormId(0, name, &number, nullptr), 1);
    EXPECT_EQ(kx::AddFormRecord(number, name, "A form for tests", directory->c_str(), side), 1);
    return number;
}

// A device overlay form ("P" or "C") with a location; its number.
inline int32_t MakeDeviceForm(const char *name, const std::string &location, uint8_t side = 1) {
    int32_t number = 0;
    uint32_t room = 0;
    EXPECT_EQ(kx::AllocateFormId(1, name, &number, &room), 1);
    EXPECT_EQ(kx::AddFormRecord(number, name, "", location.c_str(), side), 1);
    return number;
}

inline kx::GroupInfoHeader ReadGroupHeader(const std::string &path, bool *ok) {
    kx::GroupInfoHeader h{};
    kx::FileOwner f(kx::OpenFile(path.c_str(), kx::FileMode::Read));
    *ok = f && kx::ValidateGroupInfo(f.get(), &h);
    return h;
}

inline std::string GroupText(const std::string &path, int32_t slot) {
    kx::GroupInfoHeader h{};
    kx::FileOwner f(kx::OpenFile(path.c_str(), kx::FileMode::Read));
    char text[261] = "";
    if (f && kx::ValidateGroupInfo(f.get(), &h)) kx::ReadGroupText(f.get(), h, slot, text);
    return text;
}

inline std::string Upper(std::string s) {
    for (char &c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace ovtest
