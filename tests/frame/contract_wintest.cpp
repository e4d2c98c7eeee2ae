// Every export of the real DLL against the arguments a careless driver passes: null pointers,
// unknown call codes, numbers that name nothing. The answer is the export's failure value, with
// nothing written and nothing crashed, whether or not a database is there.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "kxform.h"
#include "support/wintest.h"

namespace {

template <typename F>
F X(const char *name) {
    F f = kxtest::Export<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// Runs a call, answering any box it shows.
template <typename Call>
auto Quietly(Call call) {
    decltype(call()) result{};
    kxtest::WatchMessageBox("Form Overlay", [&] { result = call(); });
    return result;
}

class Contract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        if (GetParam()) {
            // A database with one named form and one device overlay form.
            dir = kxtest::TempDir();
            int32_t number = 0;
            ASSERT_EQ(kx::AllocateFormId(0, "Invoice", &number, nullptr), 1);
            ASSERT_EQ(kx::AddFormRecord(number, "Invoice", "", dir.c_str(), 1), 1);
            uint32_t room = 0;
            ASSERT_EQ(kx::AllocateFormId(1, "P", &number, &room), 1);
            ASSERT_EQ(kx::AddFormRecord(number, "P", "", "12", 1), 1);
        }
    }
    void TearDown() override { kxtest::ResetDatabase(); }
    std::string dir;
};

TEST_P(Contract, NullPointersAndNumbersThatNameNothing) {
    using ListNum = int(KXAPI *)();
    using List = int(KXAPI *)(HWND, int, int, int, uint32_t *, uint32_t *, char *);
    using Search = SearchResult(KXAPI *)(OverlaySettings *, uint16_t, uint16_t *, int32_t, int16_t *, char *);
    using SearchEx = SearchResult(KXAPI *)(int16_t, void *);
    using GetOverlay = int(KXAPI *)(OverlaySettings *, const char *, int32_t, char *);
    using ErrorForm = int(KXAPI *)(int32_t, const char *);
    using SetDev = int(KXAPI *)(OverlaySettings *, uint16_t, uint16_t *, uint16_t, uint16_t, const char *,
                                uint16_t, uint16_t, const char *, const char *, uint32_t *);
    using FormId = int(KXAPI *)(const char *);
    using DevName = int(KXAPI *)(int32_t, char *);
    using Preview = int(KXAPI *)(uintptr_t, uint32_t, char *);
    using SetColour = int(KXAPI *)(int32_t, OverlaySettings *, uint16_t, uint16_t *, uint16_t);
    using GetColour = uint32_t(KXAPI *)(int32_t, OverlaySettings *, uint16_t, uint16_t *);
    using HddNum = uint32_t(KXAPI *)(HWND, const char *, const char *);
    using HddList = uint32_t(KXAPI *)(HWND, const char *, const char *, uint16_t, HDDFormEntry *);

    uint32_t count = 7, numbers[4];
    char names[4 * 25];
    EXPECT_GE(X<ListNum>("KXGetFormListNum")(), 1);
    EXPECT_EQ(X<List>("KXGetFormList")(nullptr, 0, 3, 0, nullptr, numbers, names), 0);
    EXPECT_EQ(X<List>("KXGetFormList")(nullptr, 0, 3, 0, &count, nullptr, names), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(X<List>("KXGetFormList")(nullptr, -5, 3, 0, &count, numbers, names), 0);

    char path[261];
    std::memset(path, 'Z', sizeof path);
    int16_t device = 0;
    EXPECT_EQ(X<Search>("KXSearchForm")(nullptr, 0, nullptr, 1, &device, path), 0u);
    EXPECT_EQ(X<Search>("KXSearchForm")(nullptr, 0, nullptr, 999, nullptr, nullptr), 0u);
    for (int16_t code : {int16_t(-141), int16_t(141), int16_t(142), int16_t(143), int16_t(140), int16_t(0)})
        EXPECT_EQ(Quietly([&] { return X<SearchEx>("KXSearchFormEx")(code, nullptr); }), 0u) << code;
    SearchContext context{};
    EXPECT_EQ(X<SearchEx>("KXSearchFormEx")(144, &context), 0u);
    EXPECT_EQ(Quietly([&] { return X<SearchEx>("KXSearchFormEx")(141, &context); }), 0u);

    EXPECT_EQ(X<GetOverlay>("KXGetOverlayForm")(nullptr, nullptr, 1, path), 0);
    EXPECT_EQ(X<GetOverlay>("KXGetOverlayForm")(nullptr, nullptr, 1, nullptr), 0);
    EXPECT_EQ(X<GetOverlay>("KXGetOverlayForm")(nullptr, "", 999, path), 0);
    EXPECT_EQ(path[0], 'Z');
    X<ErrorForm>("KXErrorForm")(1, nullptr);
    X<ErrorForm>("KXErrorForm")(999, "");

    uint32_t form = 0x5A5A5A5A;
    EXPECT_EQ(X<SetDev>("KXSetDevOverlay")(nullptr, 0, nullptr, 1, 3, nullptr, 0, 1, nullptr, nullptr, &form), 0);
    EXPECT_EQ(X<SetDev>("KXSetDevOverlay")(nullptr, 0, nullptr, 1, 1, "C:\\none\\x.KZP", 0, 1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(form, 0x5A5A5A5Au);

    EXPECT_EQ(X<FormId>("KXGetFormID")(nullptr), 0);
    EXPECT_EQ(X<FormId>("KXGetFormID")("invoice"), 0);
    EXPECT_EQ(X<DevName>("KXGetDevFormName")(1, nullptr), 0);
    EXPECT_EQ(X<DevName>("KXGetDevFormName")(999, path), 0);
    EXPECT_EQ(X<DevName>("KXGetDevFormName")(-200, path), 0);
    EXPECT_EQ(X<Preview>("KXPreviewForm")(0, 1, nullptr), 0);
    EXPECT_EQ(X<Preview>("KXPreviewForm")(0, 999, path), 0);
    EXPECT_EQ(X<SetColour>("KXSetPageColorForm")(1, nullptr, 0, nullptr, 0x8000), 0);
    EXPECT_EQ(X<GetColour>("KXGetPageColorForm")(1, nullptr, 0, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(X<GetColour>("KXGetPageColorForm")(999, nullptr, 0, nullptr), 0xFFFFFFFFu);

    EXPECT_EQ(Quietly([&] { return X<HddNum>("KXGetHDDFormListNum")(nullptr, nullptr, nullptr); }), 0u);
    EXPECT_EQ(Quietly([&] { return X<HddList>("KXGetHDDFormList")(nullptr, nullptr, nullptr, 1, nullptr); }), 0u);
    EXPECT_EQ(Quietly([&] {
                  return X<HddNum>("KXGetHDDFormListNum")(nullptr, "No Such Printer", "C:\\none\\kbapi.dll");
              }),
              0u);
}

TEST_P(Contract, ExtendedExportsRefuseCodesTheyDoNotAccept) {
    using Confirm = int(KXAPI *)(HWND, int16_t, ConfirmContext *);
    using Register = int(KXAPI *)(HWND, int16_t, RegisterParams *, HelpWindowState *);
    using Remove = int(KXAPI *)(HWND, int16_t, RemoveParams *, HelpWindowState *);
    using RegData = int(KXAPI *)(const char *, const char *, uint16_t, int32_t, int16_t, StorageRegData *);
    for (int16_t code : {int16_t(130), int16_t(132)})
        EXPECT_EQ(X<Confirm>("KXSetFormConfirmEx")(nullptr, code, nullptr), 0) << code;
    EXPECT_EQ(X<Remove>("KXRemoveHDDFormEx")(nullptr, -161, nullptr, nullptr), 0);
    for (int16_t code : {int16_t(-150), int16_t(152)})
        EXPECT_EQ(X<Register>("KXRegisterHDDFormEx")(nullptr, code, nullptr, nullptr), 0) << code;
    EXPECT_EQ(X<RegData>("KXGetRegDataHDDFormEx")(nullptr, nullptr, 0, 1, 184, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Database, Contract, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "WithForms" : "Empty"; });

}  // namespace
