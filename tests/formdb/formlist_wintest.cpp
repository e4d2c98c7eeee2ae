// The form name list through the real DLL's exports and through the internal operations,
// on hand-made list files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formdb/formlist.h"
#include "frame/module.h"
#include "frame/work.h"
#include "support/allocations.h"
#include "support/formlistfixture.h"
#include "support/wintest.h"

namespace {

using kxtest::HandFormList;
using kxtest::HandRecord;

// Tests write a list file at path, then call either the three exports held here or the internal
// operations. The database is reset before and after each test, so neither a list nor a profile
// written by one test reaches the next.
class FormList : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        listNum = KX_EXPORT(KXGetFormListNum);
        list = KX_EXPORT(KXGetFormList);
        trays = KX_EXPORT(KXGetVirtualTrayPCList);
    }
    void TearDown() override { kxtest::ResetDatabase(); }
    void Write(const std::vector<unsigned char> &bytes) { kxtest::WriteBytes(path, bytes); }

    // One call's outcome in a form that can be compared. The vectors hold only rows covered by the
    // returned count.
    struct Rows {
        int result;
        uint32_t count;
        std::vector<int32_t> numbers;
        std::vector<std::string> names;
        std::string shown;  // text of the message box shown, if any
    };
    // Calls the export for rows first to last, both included, and checks its buffer rules on each
    // use, so the tests need to compare only the contents. The room must be at least the number of
    // rows asked for.
    Rows Get(int first, int last, int device, size_t room = 16) {
        // The marker values differ from zero, so a row that was cleared can be told from one that
        // was not touched.
        std::vector<uint32_t> numbers(room, 0xEEEEEEEE);
        std::vector<char> names(room * 25, 'Z');
        Rows r{};
        // Starting from 99 shows whether the export sets the count. The loops below also stop at
        // room, so a count left at 99 does not lead outside the buffers.
        r.count = 99;
        // Any message box the export shows is answered and remembered.
        auto seen = kxtest::WatchMessageBox("Form Overlay", [&] {
            r.result = list(nullptr, first, last, device, &r.count, numbers.data(), names.data());
        });
        r.shown = seen.seen ? seen.text : "";
        for (uint32_t i = 0; i < r.count && i < room; ++i) {
            r.numbers.push_back(static_cast<int32_t>(numbers[i]));
            // This stops at the first zero, so the row needs a terminator. The check that follows
            // starts at that position and covers the rest of the 25 bytes.
            r.names.push_back(std::string(&names[i * 25]));
            // Every row handed back is whole: the bytes after its name's terminator are 0,
            // never what the buffer held before nor what the library's memory held.
            for (size_t k = r.names.back().size(); k < 25; ++k)
                EXPECT_EQ(names[i * 25 + k], 0) << "row " << i << " byte " << k;
        }
        // The rows asked for but not filled are cleared; nothing is written past them.
        size_t asked = last >= first ? static_cast<size_t>(last - first + 1) : 0;
        // Clearing the unfilled rows is expected only of a successful call.
        if (r.result == 1) {
            for (size_t i = r.count; i < asked && i < room; ++i) {
                EXPECT_EQ(numbers[i], 0u) << "row " << i << " not cleared";
                EXPECT_EQ(std::string(&names[i * 25], 25), std::string(25, '\0')) << "name " << i;
            }
        }
        for (size_t i = asked; i < room; ++i) {
            EXPECT_EQ(numbers[i], 0xEEEEEEEEu) << "row " << i << " written";
            EXPECT_EQ(names[i * 25], 'Z') << "name " << i << " written";
        }
        return r;
    }

    std::string path = kxtest::SystemDir() + "\\KXZPA3.FLT";
    // The pointer types are taken from the declarations, so a changed signature shows up when the
    // tests are compiled.
    decltype(&KXGetFormListNum) listNum;
    decltype(&KXGetFormList) list;
    decltype(&KXGetVirtualTrayPCList) trays;
    // Numbers 3 and 4 are free for the allocation tests. Letter and Order have flag 1 and a
    // source, while Invoice has neither, which gives two forms for the paper source test.
    const std::vector<HandRecord> three = {{1, "Invoice"}, {2, "Letter", 1, 3}, {5, "Order", 1, 7}};
};

// The count includes the closing "No Form name" row but not device records, so three named forms
// and one device form give 4. A list that is damaged in any of these ways counts like a missing
// one, with just the closing row.
TEST_F(FormList, CountsRows) {
    EXPECT_EQ(listNum(), 1);  // no list file
    Write(HandFormList(three, {{-1, "P"}}));
    EXPECT_EQ(listNum(), 4);
    auto damaged = HandFormList(three, {});
    damaged.push_back(0);  // one byte too many
    Write(damaged);
    EXPECT_EQ(listNum(), 1);
    auto magic = HandFormList(three, {});
    magic[3] = 'x';
    Write(magic);
    EXPECT_EQ(listNum(), 1);
    Write(std::vector<unsigned char>(20, 0));  // shorter than a header
    EXPECT_EQ(listNum(), 1);
}

// An unusable profile gives 0, which callers can tell apart from the 1 of a missing or empty list.
TEST_F(FormList, AProfileThatCannotBeUsedGivesZero) {
    kxtest::WriteText(kxtest::SystemDir() + "\\KXZPA3.DAT", "[ENVIRONMENT]\r\nCURRENTDIR=C:\\\r\n");
    EXPECT_EQ(listNum(), 0);
    uint32_t n = 0;
    EXPECT_EQ(trays(nullptr, nullptr, nullptr), 0);
    (void)n;
}

TEST_F(FormList, NoListGivesTheNoFormRow) {
    auto r = Get(0, 9, 0);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.shown, "Cannot find file name in the form list.");
    // The message depends on how many rows are wanted: asking for a single row stays silent, and
    // the row itself is the same.
    EXPECT_EQ(Get(0, 0, 0).shown, "");  // one row asked for: nothing shown
    ASSERT_EQ(r.count, 1u);
    EXPECT_EQ(r.numbers[0], 0);
    EXPECT_EQ(r.names[0], "No Form name");
}

TEST_F(FormList, RowsAndTheClosingRow) {
    Write(HandFormList(three, {{-1, "P"}, {-7, "C"}}));
    // The range ends before the closing row, so only named forms come back.
    auto two = Get(0, 1, 0);
    ASSERT_EQ(two.count, 2u);
    EXPECT_EQ(two.names, (std::vector<std::string>{"Invoice", "Letter"}));
    // The closing row sits right behind the named forms, here at index 3, and takes part in the
    // range like any other row.
    auto all = Get(0, 3, 0);
    ASSERT_EQ(all.count, 4u);
    EXPECT_EQ(all.numbers, (std::vector<int32_t>{1, 2, 5, 0}));
    EXPECT_EQ(all.names[3], "No Form name");
    auto tail = Get(2, 9, 0);
    EXPECT_EQ(tail.numbers, (std::vector<int32_t>{5, 0}));
    // A device overlay form number: the closing row carries it when the record exists.
    auto dev = Get(0, 3, -7);
    EXPECT_EQ(dev.numbers, (std::vector<int32_t>{1, 2, 5, -7}));
    EXPECT_EQ(dev.names[3], "No Form name");
    // No record has number -9, so the closing row is left out and the count stays at 3.
    auto none = Get(0, 3, -9);
    EXPECT_EQ(none.numbers, (std::vector<int32_t>{1, 2, 5}));
    // A range that starts behind the end of the list still gets the closing row.
    auto past = Get(7, 9, 0);
    EXPECT_EQ(past.numbers, (std::vector<int32_t>{0}));
}

TEST_F(FormList, EmptyRangesAndDamagedLists) {
    Write(HandFormList(three, {}));
    // The last row is before the first, so the call fails. The count is nevertheless set to 0 and
    // does not keep its old value.
    auto r = Get(3, 2, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.count, 0u);
    auto damaged = HandFormList(three, {});
    // One byte is missing, so the size no longer agrees with the counts.
    damaged.pop_back();
    Write(damaged);
    // One row asked for: no message box, the no-form row.
    auto one = Get(0, 0, 0);
    EXPECT_EQ(one.result, 1);
    EXPECT_EQ(one.numbers, (std::vector<int32_t>{0}));
    // More rows: the damage is shown, then the no-form row.
    EXPECT_EQ(one.shown, "");
    Rows many = Get(0, 5, 0);
    EXPECT_EQ(many.shown, "The form name list file is damaged.");
    EXPECT_EQ(many.numbers, (std::vector<int32_t>{0}));
}

TEST_F(FormList, NamesWithoutTerminatorAreCutToTheField) {
    HandRecord full{3, std::string(25, 'N')};  // 25 bytes, no terminator in the field
    Write(HandFormList({full}, {}));
    auto r = Get(0, 1, 0);
    ASSERT_EQ(r.count, 2u);
    // The output row is 25 bytes as well and must end in a zero, so the last character gives way
    // to the terminator.
    EXPECT_EQ(r.names[0], std::string(24, 'N'));
}

TEST_F(FormList, FormsAssignedToPaperSources) {
    EXPECT_EQ(trays(nullptr, nullptr, nullptr), 0);
    Write(HandFormList(three, {{-1, "P", 1, 9}}));
    // With null buffers the call only counts, which lets a caller size the buffers first. Invoice
    // lacks the flag, and the device record is left out although it has flag and source, so the
    // answer is 2.
    EXPECT_EQ(trays(nullptr, nullptr, nullptr), 2);
    // The third number and the first byte of the third name are guards behind the two rows
    // expected.
    uint32_t numbers[3] = {0, 0, 0xAB};
    char names[3 * 25];
    std::memset(names, 'Z', sizeof names);
    names[50] = 'Q';
    EXPECT_EQ(trays(nullptr, numbers, names), 2);
    // The rows written are whole: zero after each name, nothing of the buffer's old bytes.
    EXPECT_EQ(std::string(names, 25), "Letter" + std::string(19, '\0'));
    EXPECT_EQ(std::string(names + 25, 25), "Order" + std::string(20, '\0'));
    EXPECT_EQ(numbers[0], 2u);
    EXPECT_EQ(numbers[1], 5u);
    EXPECT_EQ(numbers[2], 0xABu);
    EXPECT_STREQ(names, "Letter");
    EXPECT_STREQ(names + 25, "Order");
    EXPECT_EQ(names[50], 'Q');
}

TEST_F(FormList, CountAndNamesInside) {
    kx::PendingMessageId = 0;
    EXPECT_EQ(kx::GetFormCount(), 0);
    Write(HandFormList(three, {}));
    EXPECT_EQ(kx::GetFormCount(), 3);
    uint32_t numbers[4];
    char names[4 * 25];
    // Reading from index 1 gives Letter and Order. The position behind the end of the list gets
    // number 0.
    ASSERT_EQ(kx::ReadFormNames(1, 4, numbers, names), 1);
    EXPECT_EQ(numbers[0], 2u);
    EXPECT_EQ(numbers[1], 5u);
    EXPECT_EQ(numbers[2], 0u);
    EXPECT_STREQ(names + 25, "Order");
    auto damaged = HandFormList(three, {});
    damaged.push_back(1);
    Write(damaged);
    EXPECT_EQ(kx::GetFormCount(), 0);
    EXPECT_EQ(kx::PendingMessageId, 403u);
    EXPECT_EQ(kx::ReadFormNames(0, 1, numbers, names), 0);
    EXPECT_EQ(kx::PendingMessageId, 403u);
}

// The check returns 1 when a name may be used. A refusal leaves a message and sets the number: 0
// for the reserved name, otherwise the number of the form that has the name.
TEST_F(FormList, NameChecks) {
    int32_t number = 5;
    EXPECT_EQ(kx::CheckFormNameFree("No Form name", &number), 0);
    EXPECT_EQ(kx::PendingMessageId, 405u);
    EXPECT_EQ(number, 0);
    // A missing list leaves message 404 behind even though the answer is 1, so callers have to go
    // by the result and not by the message.
    EXPECT_EQ(kx::CheckFormNameFree("Invoice", &number), 1);  // no list: never blocks
    EXPECT_EQ(kx::PendingMessageId, 404u);
    Write(HandFormList(three, {{-1, "Invoice"}}));
    EXPECT_EQ(kx::CheckFormNameFree("Order", &number), 0);
    EXPECT_EQ(kx::PendingMessageId, 406u);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(kx::CheckFormNameFree("order", &number), 1);  // names compare exactly
    ASSERT_EQ(kx::FindFormIdByName("Letter", &number), 1);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(kx::FindFormIdByName("P", &number), 0);  // device records are not named forms
}

TEST_F(FormList, AllocatesNamedNumbers) {
    int32_t number = 0;
    ASSERT_EQ(kx::AllocateFormId(0, "New", &number, nullptr), 1);
    EXPECT_EQ(number, 1);  // no list: the range minimum
    Write(HandFormList(three, {}));
    // Numbers 1, 2 and 5 are taken, so the lowest gap is 3, not the number after the highest.
    ASSERT_EQ(kx::AllocateFormId(0, "New", &number, nullptr), 1);
    EXPECT_EQ(number, 3);
    // Empty, blank, reserved and overlong names share message 405, and a name in use has 406. The
    // name field has 25 bytes including the terminator, so 25 characters are refused and the 24
    // used below are accepted.
    struct Bad {
        const char *name;
        uint32_t message;
    } bad[] = {{"", 405}, {"  \t ", 405}, {"No Form name", 405}, {"Order", 406},
               {"1234567890123456789012345", 405}};
    for (const auto &b : bad) {
        EXPECT_EQ(kx::AllocateFormId(0, b.name, &number, nullptr), 0) << b.name;
        EXPECT_EQ(kx::PendingMessageId, b.message) << b.name;
    }
    EXPECT_EQ(kx::AllocateFormId(0, "123456789012345678901234", &number, nullptr), 1);
    // A full range.
    kxtest::WriteText(kxtest::CompatSystemDir() + "\\KXZ3.INI", "[ENVIRONMENT]\r\nZ3GRP=1,3\r\n");
    // With all arguments null Windows drops its cached copy of the profile, so the range 1 to 3
    // just written is what gets read.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
    // All three numbers of the range are in use, so the addition has nothing left to hand out.
    Write(HandFormList({{1, "a"}, {2, "b"}, {3, "c"}}, {}));
    EXPECT_EQ(kx::AllocateFormId(0, "d", &number, nullptr), 0);
    EXPECT_EQ(kx::PendingMessageId, 404u);
    // A damaged list refuses additions.
    auto damaged = HandFormList(three, {});
    damaged.push_back(0);
    Write(damaged);
    EXPECT_EQ(kx::AllocateFormId(0, "x", &number, nullptr), 0);
    EXPECT_EQ(kx::PendingMessageId, 404u);
}

TEST_F(FormList, AllocatesDeviceNumbers) {
    int32_t number = 0;
    // The room value tells the caller whether a record can be added (1) or one must be overwritten
    // (0). It starts at 9, so that a value not written would show.
    uint32_t room = 9;
    ASSERT_EQ(kx::AllocateFormId(1, nullptr, &number, &room), 1);
    EXPECT_EQ(number, -1);
    EXPECT_EQ(room, 1u);
    // Device numbers run from -1 to -256 and start again after that. The search begins behind the
    // cursor: cursor 256 with 10 records wraps to 1, passes the ten in use and gives -11. Cursor
    // 200 with 255 records passes 201 to 255 and gives -256. With 256 records there is no free
    // number, so the one behind the cursor is reused.
    struct Case {
        uint16_t cursor;
        size_t records;
        int32_t number;
        uint32_t room;
    } cases[] = {{0, 0, -1, 1}, {6, 6, -7, 1}, {255, 255, -256, 1}, {256, 256, -1, 0},
                 // With room, a number that a record still carries is passed over: the cursor
                 // stands behind -3 after an update of -1 in place, and -2 and -3 are in use.
                 {256, 10, -11, 1}, {1, 3, -4, 1}, {0, 255, -256, 1}, {200, 255, -256, 1},
                 // A full section overwrites the record after the cursor.
                 {1, 256, -2, 0}};
    for (const auto &c : cases) {
        std::vector<HandRecord> device;
        // Records are numbered from -1 without gaps, so with n records exactly the first n numbers
        // are taken.
        for (size_t i = 0; i < c.records; ++i) device.push_back({-static_cast<int32_t>(i + 1), "P"});
        Write(HandFormList(three, device, c.cursor));
        ASSERT_EQ(kx::AllocateFormId(1, nullptr, &number, &room), 1);
        EXPECT_EQ(number, c.number) << c.cursor;
        EXPECT_EQ(room, c.room) << c.cursor;
    }
}

TEST_F(FormList, AnUpdateWhileTheListIsReadFailsAtOnce) {
    Write(HandFormList(three, {}));
    // The handle shares reading only. An allocation needs more than that and is refused at once
    // instead of waiting, while the row count can still be read.
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    int32_t number = 0;
    EXPECT_EQ(kx::AllocateFormId(0, "New", &number, nullptr), 0);
    EXPECT_EQ(kx::PendingMessageId, 404u);
    EXPECT_EQ(listNum(), 4);  // readers share
    CloseHandle(reader);
    EXPECT_EQ(kx::AllocateFormId(0, "New", &number, nullptr), 1);
}

TEST_F(FormList, SpecialFormNames) {
    uint32_t number = 0;
    char name[25] = "junk";
    // A missing list is no failure here: the result is 1, the name is emptied and only the message
    // tells of it.
    EXPECT_EQ(kx::GetSpecialFormName(-3, &number, name), 1);  // no list file
    EXPECT_STREQ(name, "");
    EXPECT_EQ(kx::PendingMessageId, 402u);
    Write(HandFormList(three, {{-1, "P"}, {-3, "C"}}));
    ASSERT_EQ(kx::GetSpecialFormName(-3, &number, name), 1);
    EXPECT_EQ(static_cast<int32_t>(number), -3);
    EXPECT_STREQ(name, "C");
    // A number without a record also succeeds, with the reserved name in place of the form's own.
    ASSERT_EQ(kx::GetSpecialFormName(-4, &number, name), 1);
    EXPECT_STREQ(name, "No Form name");
    auto damaged = HandFormList(three, {});
    damaged.push_back(0);
    Write(damaged);
    EXPECT_EQ(kx::GetSpecialFormName(-3, &number, name), 0);
    EXPECT_EQ(kx::PendingMessageId, 403u);
    // The list is still damaged at this point. Getting 401 and not 403 shows that the failed
    // allocation is met before the damage is reported.
    kxtest::FailNextAllocations(1);
    EXPECT_EQ(kx::GetSpecialFormName(-3, &number, name), 0);
    EXPECT_EQ(kx::PendingMessageId, 401u);
}

TEST_F(FormList, ManyFormsAreReadInRuns) {
    std::vector<HandRecord> named;
    for (int i = 1; i <= 100; ++i) named.push_back({i, "F" + std::to_string(i)});
    Write(HandFormList(named, {}));
    EXPECT_EQ(listNum(), 101);
    // Rows count from 0 and forms from 1, so row 15 is form 16.
    auto r = Get(15, 20, 0);
    EXPECT_EQ(r.numbers, (std::vector<int32_t>{16, 17, 18, 19, 20, 21}));
    int32_t number = 0;
    ASSERT_EQ(kx::FindFormIdByName("F99", &number), 1);
    EXPECT_EQ(number, 99);
    // Numbers 1 to 100 have no gap, so the search goes through the whole list before it settles on
    // 101.
    ASSERT_EQ(kx::AllocateFormId(0, "new", &number, nullptr), 1);
    EXPECT_EQ(number, 101);
}

}  // namespace
