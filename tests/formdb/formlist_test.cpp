// The form name list natively, under the sanitizers: lists that lie about their counts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "formdb/formlist.h"
#include "frame/module.h"
#include "kxform.h"
#include "support/formlistfixture.h"
#include "support/hosttest.h"

namespace {

// Every test gets its own host root, and Write replaces the list file in it as a whole.
class HostFormList : public ::testing::Test {
protected:
    void SetUp() override { root = kxtest::MakeHostRoot(); }
    void Write(const std::vector<unsigned char> &b) {
        std::ofstream out(root + "/C/windows/system32/KXZPA3.FLT", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    std::string root;
};

TEST_F(HostFormList, CountsThatDoNotMatchTheSize) {
    const std::vector<kxtest::HandRecord> three = {{1, "A"}, {2, "B"}, {3, "C"}};
    // The file holds three records and is 905 bytes long. Counts of 4 imply 1195 bytes and counts
    // of 2 imply 615. The huge values aim at the arithmetic: 0x80000000 * 290 wraps to 0 in 32
    // bits, so a size computed that narrowly would lose the named section.
    struct Lie {
        uint32_t named;
        uint16_t device;
    } lies[] = {{0xFFFFFFFF, 0}, {4, 0}, {2, 0}, {3, 0xFFFF}, {0x80000000u, 1}};
    for (const auto &lie : lies) {
        auto bytes = kxtest::HandFormList(three, {});
        // Only the count fields are overwritten, so the file's size stays that of three records.
        for (int i = 0; i < 4; ++i) bytes[27 + i] = static_cast<unsigned char>(lie.named >> (8 * i));
        bytes[31] = static_cast<unsigned char>(lie.device);
        bytes[32] = static_cast<unsigned char>(lie.device >> 8);
        Write(bytes);
        EXPECT_EQ(KXGetFormListNum(), 1);
        EXPECT_EQ(kx::GetFormCount(), 0);
        EXPECT_EQ(kx::PendingMessageId, 403u);
        uint32_t numbers[4], count = 0;
        char names[4 * 25];
        // The caller still gets a usable answer from a damaged list, namely the single closing
        // row.
        EXPECT_EQ(KXGetFormList(nullptr, 0, 3, 0, &count, numbers, names), 1);
        EXPECT_EQ(count, 1u);
        int32_t number = 0;
        EXPECT_EQ(kx::AllocateFormId(0, "D", &number, nullptr), 0);
        EXPECT_EQ(kx::PendingMessageId, 404u);
    }
}

TEST_F(HostFormList, ValidListsWalkedAcrossRuns) {
    std::vector<kxtest::HandRecord> named, device;
    // The numbers are 2 to 80, even ones only, and every third form has flag 1. That gives 13
    // flagged forms and leaves 1 as the lowest free number.
    for (int i = 1; i <= 40; ++i) named.push_back({i * 2, "N" + std::to_string(i), uint16_t(i % 3 == 0)});
    for (int i = 1; i <= 20; ++i) device.push_back({-i, i % 2 ? "P" : "C"});
    Write(kxtest::HandFormList(named, device, 20));
    EXPECT_EQ(KXGetFormListNum(), 41);
    EXPECT_EQ(KXGetVirtualTrayPCList(nullptr, nullptr, nullptr), 13);
    uint32_t numbers[50], count = 0;
    char names[50 * 25];
    // Rows 30 to 39 are the last ten named forms, 62 to 80. Row 40 is the closing row, which
    // carries the requested -20, so 11 rows come back.
    ASSERT_EQ(KXGetFormList(nullptr, 30, 45, -20, &count, numbers, names), 1);
    ASSERT_EQ(count, 11u);
    EXPECT_EQ(numbers[0], 62u);
    EXPECT_EQ(static_cast<int32_t>(numbers[10]), -20);
    int32_t number = 0;
    ASSERT_EQ(kx::AllocateFormId(0, "new", &number, nullptr), 1);
    EXPECT_EQ(number, 1);
    uint32_t room = 0;
    ASSERT_EQ(kx::AllocateFormId(1, nullptr, &number, &room), 1);
    // The cursor stands at 20, and the number after it is not in use.
    EXPECT_EQ(number, -21);
}

}  // namespace
