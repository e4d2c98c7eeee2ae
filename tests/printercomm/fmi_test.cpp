// FMI records, the job-language reply check and its data area walk.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printercomm/fmi.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The two-byte values have unequal bytes, such as 0x1234 and 0x0F07, so a swapped byte order shows
// in the layout checks. constant0201 stays zero here, yet the writer must still put 0x0201 in the
// bytes.
kx::FMIRecord Sample() {
    kx::FMIRecord r{};
    r.storageNumber = 17;
    std::strcpy(r.name, "Invoice");
    r.side = 2;
    r.requiredLevel = 3;
    r.specId = 0x1234;
    r.paper = {2100, 2970, 7, 8, 9};
    r.orientation = 1;
    r.resolution = 600;
    r.colour = 4;
    r.printMode = 5;
    r.printLayout = 6;
    r.outputPaper = {2970, 4200, 1, 2, 8};
    r.zoomRate = 100;
    r.paperSource = 0x0F07;
    return r;
}

// Checks the 71 bytes by offset before reading them back, because a writer and a reader with the
// same wrong layout would still agree with each other.
TEST(FMIRecord, LayoutAndReadBack) {
    unsigned char bytes[71];
    kx::WriteFMIRecord(Sample(), bytes);
    EXPECT_EQ(std::memcmp(bytes, "FMI001", 6), 0);
    EXPECT_EQ(bytes[6], 17);
    EXPECT_STREQ(reinterpret_cast<char *>(bytes + 10), "Invoice");
    EXPECT_EQ(bytes[35], 0x01);
    EXPECT_EQ(bytes[36], 0x02);
    EXPECT_EQ(bytes[37], 2);
    EXPECT_EQ(bytes[39], 0x34);
    // Numbers are stored low byte first: 2100 is 0x0834, so byte 41 holds 0x34, and 600 is 0x0258,
    // so byte 52 holds 0x58.
    EXPECT_EQ(bytes[41], 2100 & 0xFF);
    EXPECT_EQ(bytes[49], 9);
    EXPECT_EQ(bytes[51], 1);
    EXPECT_EQ(bytes[52], 600 & 0xFF);
    EXPECT_EQ(bytes[56], 6);
    EXPECT_EQ(bytes[65], 8);
    EXPECT_EQ(bytes[67], 100);
    EXPECT_EQ(bytes[69], 0x07);
    EXPECT_EQ(bytes[70], 0x0F);

    kx::FMIRecord back;
    kx::ReadFMIRecord(bytes, 71, &back);
    EXPECT_EQ(back.storageNumber, 17u);
    EXPECT_STREQ(back.name, "Invoice");
    EXPECT_EQ(back.constant0201, 0x0201);
    EXPECT_EQ(back.paper.length, 2970);
    EXPECT_EQ(back.outputPaper.paperId, 8);
    EXPECT_EQ(back.paperSource, 0x0F07);

    // A short record: what was not received reads as zero.
    kx::ReadFMIRecord(bytes, 40, &back);
    EXPECT_EQ(back.specId, 0x34);  // only its first byte arrived
    // The record still held 100 from the full read, so the reader itself has to clear the fields
    // beyond the 40 bytes.
    EXPECT_EQ(back.zoomRate, 0);
    EXPECT_EQ(back.paperSource, 0);
    // A name field without terminator is cut to 24 characters.
    std::memset(bytes + 10, 'N', 25);
    // The 25 bytes just filled are the whole name field, offsets 10 to 34, so it holds no zero and
    // the reader must make room for the terminator.
    kx::ReadFMIRecord(bytes, 71, &back);
    EXPECT_EQ(std::string(back.name), std::string(24, 'N'));
}

TEST(FMIRecord, Validity) {
    // Larger than the longest length tried, so 257 is refused by the length rule while still lying
    // inside the buffer. The six-byte mark alone is too short; 7 to 256 pass.
    unsigned char area[300] = {};
    std::memcpy(area, "FMI001", 6);
    struct Case {
        uint32_t length;
        int valid;
    } cases[] = {{0, 0}, {6, 0}, {7, 1}, {71, 1}, {256, 1}, {257, 0}};
    for (const auto &c : cases) EXPECT_EQ(kx::IsFMIRecord(area, c.length), c.valid) << c.length;
    area[5] = '2';
    EXPECT_EQ(kx::IsFMIRecord(area, 71), 0);
    EXPECT_EQ(kx::IsFMIRecord(nullptr, 71), 0);
}

Bytes Str(const std::string &s) { return Bytes(s.begin(), s.end()); }

TEST(KJLCheck, Header) {
    // The data offset counts from the start of the reply: 17 characters of command plus " = 3" and
    // the line end give 23. Digits on the length line are joined across other characters, so "1x2"
    // means 12. The stated length must equal the bytes that follow. 4294967299 would wrap to 3 in
    // 32 bits and then match "abc", so it has to be refused as an overflow.
    struct Case {
        const char *what;
        std::string reply;
        int dataAt;  // -1: refused
        uint32_t length;
    } cases[] = {
        {"plain", "@KJL SDC FORMLIST = 3\r\nabc", 23, 3},
        {"length on a line of its own", "@KJL SDC FORMLIST\n2\nab", -1, 0},
        {"equal signs and noise on the line", "@KJL SDC FORMLIST==  len:1x2\n\r\n" + std::string(12, 'd'), 31, 12},
        {"empty data", "@KJL SDC FORMLIST 0\r\n", 21, 0},
        {"says 10, carries 9", "@KJL SDC FORMLIST 10\r\n123456789", -1, 0},
        {"says 10, carries 11", "@KJL SDC FORMLIST 10\r\n12345678901", -1, 0},
        {"short", "@KJL SDC", -1, 0},
        {"other command", "@KJL SDC FORMLISX 1\r\nA", -1, 0},
        {"ends after the spaces", "@KJL SDC FORMLIST = ", -1, 0},
        {"ends in the length line", "@KJL SDC FORMLIST 5", -1, 0},
        {"length beyond 32 bits", "@KJL SDC FORMLIST 4294967299\r\nabc", -1, 0},
    };
    for (const auto &c : cases) {
        Bytes reply = Str(c.reply);
        uint32_t n = 0xDEAD;
        const unsigned char *data = kx::LKJLCheck(reply.data(), static_cast<uint32_t>(reply.size()), &n);
        if (c.dataAt < 0) {
            EXPECT_EQ(data, nullptr) << c.what;
        } else {
            // The result points into the reply and is no copy, so the reply must outlive it. With
            // empty data it points just past the last byte.
            EXPECT_EQ(data, reply.data() + c.dataAt) << c.what;
            EXPECT_EQ(n, c.length) << c.what;
        }
    }
}

// Builds one row of the data area: name length, name, record length, record, separator. Both
// lengths are single bytes, so neither part may exceed 255 bytes.
Bytes Entry(const std::string &name, const Bytes &fmi) {
    Bytes out{static_cast<unsigned char>(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(static_cast<unsigned char>(fmi.size()));
    out.insert(out.end(), fmi.begin(), fmi.end());
    out.push_back(0x0A);  // separator
    return out;
}

// The storage number ends up in byte 6 of the record, which lets the walk test tell which record
// landed in which row.
Bytes Fmi(uint32_t storage, const char *name) {
    kx::FMIRecord r = Sample();
    r.storageNumber = storage;
    std::strcpy(r.name, name);
    Bytes out(71);
    kx::WriteFMIRecord(r, out.data());
    return out;
}

TEST(KJLData, Walk) {
    // The data area begins with one byte ahead of the first entry; the walk has to step over it.
    Bytes data{0x00};
    for (const auto &e : {Entry("A", Fmi(1, "A")), Entry("", Fmi(2, "x")), Entry("NoRecord", {}),
                          Entry(std::string(30, 'L'), {'F', 'M'})}) {
        data.insert(data.end(), e.begin(), e.end());
    }
    uint32_t n = static_cast<uint32_t>(data.size());
    // A null output with room for 0 rows makes the walk count only, which gives the size for the
    // second call.
    EXPECT_EQ(kx::WalkKJLData(data.data(), n, kx::kStoredFormRecords, nullptr, 0), 4u);

    std::vector<kx::StoredFormRecord> records(4);
    // The checks for an empty name and a zero record length rely on rows that start out as zero.
    std::memset(records.data(), 0, records.size() * sizeof records[0]);
    EXPECT_EQ(kx::WalkKJLData(data.data(), n, kx::kStoredFormRecords, records.data(), 4), 4u);
    EXPECT_STREQ(records[0].name, "A");
    EXPECT_EQ(records[0].fmiLength, 71u);
    EXPECT_EQ(kx::IsFMIRecord(records[0].fmi, records[0].fmiLength), 1);
    EXPECT_STREQ(records[1].name, "");  // a name of length 0 stores no name
    EXPECT_EQ(records[1].fmiLength, 71u);
    EXPECT_STREQ(records[2].name, "NoRecord");
    EXPECT_EQ(records[2].fmiLength, 0u);  // FMI length 0 leaves the length 0
    // The stored name is cut to 24, but the walk must still step over all 30 bytes, or it would
    // misread the record length that follows.
    EXPECT_EQ(std::string(records[3].name), std::string(24, 'L'));
    EXPECT_EQ(records[3].fmiLength, 2u);

    // The second pass stores no more than the first pass counted.
    std::vector<kx::StoredFormName> names(2);
    EXPECT_EQ(kx::WalkKJLData(data.data(), n, kx::kStoredFormNames, names.data(), 2), 2u);
    EXPECT_STREQ(names[0].name, "A");

    std::vector<kx::FMISlot> slots(4);
    EXPECT_EQ(kx::WalkKJLData(data.data(), n, kx::kStoredFormSlots, slots.data(), 4), 4u);
    EXPECT_EQ(slots[1].fmiLength, 71u);
    EXPECT_EQ(slots[1].fmi[6], 2);

    // A data area that ends inside an entry: the rows completed before it count.
    Bytes first = Entry("A", Fmi(1, "A"));
    // The second entry is 76 bytes: 1 + 2 + 1 + 71 and the separator. Keeping 4 delivers the
    // record length without the record, so the row does not count; keeping 75 lacks just the
    // separator, and it does.
    struct Cut {
        size_t keep;  // bytes of the second entry that arrive
        uint32_t rows;
    } cuts[] = {{0, 1}, {1, 1}, {3, 1}, {4, 1}, {40, 1}, {4 + 71, 2}};
    Bytes second = Entry("BB", Fmi(2, "BB"));
    for (const auto &c : cuts) {
        Bytes d{0x00};
        d.insert(d.end(), first.begin(), first.end());
        d.insert(d.end(), second.begin(), second.begin() + c.keep);
        EXPECT_EQ(kx::WalkKJLData(d.data(), static_cast<uint32_t>(d.size()), kx::kStoredFormRecords,
                                  nullptr, 0), c.rows)
            << c.keep;
    }
    // The length passed in governs, not the buffer's content: with 0 or just the leading byte
    // there is no entry to count.
    EXPECT_EQ(kx::WalkKJLData(data.data(), 0, kx::kStoredFormRecords, nullptr, 0), 0u);
    EXPECT_EQ(kx::WalkKJLData(data.data(), 1, kx::kStoredFormRecords, nullptr, 0), 0u);
}

}  // namespace
