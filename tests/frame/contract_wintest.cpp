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
    // Looked up by name at run time, so a missing export fails under its own name.
    F f = kxtest::Export<F>(name);
    EXPECT_NE(f, nullptr) << name;
    return f;
}
// The type is taken from the header's declaration without using the function, so arguments are
// checked against that declaration and the name is written once.
#define CHECKED_EXPORT(name) X<decltype(&name)>(#name)

// Runs a call, answering any box it shows.
template <typename Call>
auto Quietly(Call call) {
    // Starts at the zero value of the call's own return type, so the call must return something.
    decltype(call()) result{};
    kxtest::WatchMessageBox("Form Overlay", [&] { result = call(); });
    return result;
}

// The parameter says whether the database holds forms. Each test runs both ways with the same
// expected answers, so none of them may depend on what is stored.
class Contract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        if (GetParam()) {
            // A database with one named form and one device overlay form.
            dir = kxtest::TempDir();
            int32_t number = 0;
            // The allocated number is the key for AddFormRecord, so the first form is recorded
            // before the second allocation overwrites the number.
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
    // The 7 makes the check for 0 below prove that the failed call has set the count.
    uint32_t count = 7, numbers[4];
    char names[4 * 25];
    // At least one entry is reported even with no database there.
    EXPECT_GE(CHECKED_EXPORT(KXGetFormListNum)(), 1);
    EXPECT_EQ(CHECKED_EXPORT(KXGetFormList)(nullptr, 0, 3, 0, nullptr, numbers, names), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXGetFormList)(nullptr, 0, 3, 0, &count, nullptr, names), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(CHECKED_EXPORT(KXGetFormList)(nullptr, -5, 3, 0, &count, numbers, names), 0);

    char path[261];
    // A fill to recognise: the first byte is compared below, after several refused calls that were
    // given this buffer.
    std::memset(path, 'Z', sizeof path);
    int16_t device = 0;
    EXPECT_EQ(CHECKED_EXPORT(KXSearchForm)(nullptr, 0, nullptr, 1, &device, path), 0u);
    EXPECT_EQ(CHECKED_EXPORT(KXSearchForm)(nullptr, 0, nullptr, 999, nullptr, nullptr), 0u);
    for (int16_t code : {int16_t(-141), int16_t(141), int16_t(142), int16_t(143), int16_t(140), int16_t(0)})
        EXPECT_EQ(Quietly([&] { return CHECKED_EXPORT(KXSearchFormEx)(code, nullptr); }), 0u) << code;
    // Zeroed but not null, so the refusals below are not owed to a missing record.
    SearchContext context{};
    EXPECT_EQ(CHECKED_EXPORT(KXSearchFormEx)(144, &context), 0u);
    EXPECT_EQ(Quietly([&] { return CHECKED_EXPORT(KXSearchFormEx)(141, &context); }), 0u);

    EXPECT_EQ(CHECKED_EXPORT(KXGetOverlayForm)(nullptr, nullptr, 1, path), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXGetOverlayForm)(nullptr, nullptr, 1, nullptr), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXGetOverlayForm)(nullptr, "", 999, path), 0);
    EXPECT_EQ(path[0], 'Z');
    // The results are not compared; the calls pass by coming back.
    CHECKED_EXPORT(KXErrorForm)(1, nullptr);
    CHECKED_EXPORT(KXErrorForm)(999, "");

    // Handed to the first call alone; it must still hold this value after the refusal.
    uint32_t form = 0x5A5A5A5A;
    EXPECT_EQ(CHECKED_EXPORT(KXSetDevOverlay)(nullptr, 0, nullptr, 1, 3, nullptr, 0, 1, nullptr, nullptr, &form), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXSetDevOverlay)(nullptr, 0, nullptr, 1, 1, "C:\\none\\x.KZP", 0, 1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(form, 0x5A5A5A5Au);

    EXPECT_EQ(CHECKED_EXPORT(KXGetFormID)(nullptr), 0);
    // The stored form is "Invoice", so in the run with forms this shows that names are matched
    // with regard to case.
    EXPECT_EQ(CHECKED_EXPORT(KXGetFormID)("invoice"), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXGetDevFormName)(1, nullptr), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXGetDevFormName)(999, path), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXGetDevFormName)(-200, path), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXPreviewForm)(0, 1, nullptr), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXPreviewForm)(0, 999, path), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXSetPageColorForm)(1, nullptr, 0, nullptr, 0x8000), 0);
    // Failure is 0xFFFFFFFF for this export, where the others here answer 0.
    EXPECT_EQ(CHECKED_EXPORT(KXGetPageColorForm)(1, nullptr, 0, nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CHECKED_EXPORT(KXGetPageColorForm)(999, nullptr, 0, nullptr), 0xFFFFFFFFu);

    // The print-time exports check the driver's records before any box or dialog.
    for (int16_t code : {int16_t(-131), int16_t(131)})
        EXPECT_EQ(CHECKED_EXPORT(KXSetFormConfirmEx)(nullptr, code, nullptr), 0) << code;
    EXPECT_EQ(CHECKED_EXPORT(KXSetFormConfirm)(nullptr, nullptr, "KX", "drv.dll", 0, 1), 0);
    // Stays 0 through the dialog calls that receive it, so a refused dialog reports no choice.
    int32_t chosen = 0;
    EXPECT_EQ(CHECKED_EXPORT(KXFormDetailsDlg)(nullptr, nullptr, 0, "KX", "drv.dll", 0, &chosen, nullptr), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXFormDetails2Dlg)(nullptr, nullptr, 0, "KX", "drv.dll", 0, 1, &chosen, nullptr), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXFormDetails3Dlg)(nullptr, nullptr, 0, "KX", "drv.dll", 0, 1, &chosen, nullptr), 0);
    HelpWindowState help{};
    // The reverse of the calls above: the help record is given and the place for the choice is
    // null.
    EXPECT_EQ(CHECKED_EXPORT(KXFormDetailsDlg)(nullptr, nullptr, 0, "KX", "drv.dll", 0, nullptr, &help), 0);
    EXPECT_EQ(CHECKED_EXPORT(KXFormDetailsDlgEx)(nullptr, 101, nullptr, &help), 0);
    EXPECT_EQ(chosen, 0);

    EXPECT_EQ(Quietly([&] { return CHECKED_EXPORT(KXGetHDDFormListNum)(nullptr, nullptr, nullptr); }), 0u);
    EXPECT_EQ(Quietly([&] { return CHECKED_EXPORT(KXGetHDDFormList)(nullptr, nullptr, nullptr, 1, nullptr); }), 0u);
    // Here the pointers are valid but name a printer and a file that do not exist, and the answer
    // is the same as for null.
    EXPECT_EQ(Quietly([&] {
                  return CHECKED_EXPORT(KXGetHDDFormListNum)(nullptr, "No Such Printer", "C:\\none\\kbapi.dll");
              }),
              0u);
}

// The codes lie right beside accepted ones, as 130 and 132 do around 131, so a check for a range
// instead of exact codes would show.
TEST_P(Contract, ExtendedExportsRefuseCodesTheyDoNotAccept) {
    for (int16_t code : {int16_t(130), int16_t(132)})
        EXPECT_EQ(CHECKED_EXPORT(KXSetFormConfirmEx)(nullptr, code, nullptr), 0) << code;
    // Real records, zeroed, so that the code alone is the reason for refusing.
    SelectContext select{};
    HelpWindowState help{};
    for (int16_t code : {int16_t(-101), int16_t(100), int16_t(102)})
        EXPECT_EQ(CHECKED_EXPORT(KXFormDetailsDlgEx)(nullptr, code, &select, &help), 0) << code;
    EXPECT_EQ(CHECKED_EXPORT(KXRemoveHDDFormEx)(nullptr, -161, nullptr, nullptr), 0);
    for (int16_t code : {int16_t(-150), int16_t(152)})
        EXPECT_EQ(CHECKED_EXPORT(KXRegisterHDDFormEx)(nullptr, code, nullptr, nullptr), 0) << code;
    EXPECT_EQ(CHECKED_EXPORT(KXGetRegDataHDDFormEx)(nullptr, nullptr, 0, 1, 184, nullptr), 0);
}

// Gives each test above two runs, named Empty for false and WithForms for true, so a failure shows
// at once which database it had.
INSTANTIATE_TEST_SUITE_P(Database, Contract, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "WithForms" : "Empty"; });

}  // namespace
