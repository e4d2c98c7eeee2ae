// The channel binding's rules, with a scripted channel library in place of KBAPI.DLL.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "printercomm/channel.h"
#include "kxform.h"
#include "printercomm/forminfo.h"
#include "printercomm/settings.h"
#include "printercomm/snmp.h"
#include "support/hosttest.h"
#include "support/hostboxes.h"
#include "support/libraryvalues.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Fake {
    // The expected answer to a size query is -4, together with the needed size. Any other value
    // counts as a failure to list the channels.
    int sizeResult = -4;
    std::vector<uint32_t> entries;  // kind, attributes, ...
    int listResult = 1;
    int openResult = 7;
    int sendShort = 0;     // bytes fewer than asked
    int receiveResult = 0; // 0: the reply's length
    std::vector<unsigned char> reply;
    std::vector<std::vector<unsigned char>> replies;  // one per receive, before `reply`
    int listCalls = 0, opens = 0, closes = 0;
} fake;

// Answers the usual pair of calls: a null buffer asks for the size in bytes, then a second call
// fetches the data. The copy is cut to the caller's capacity, and each channel takes two 32-bit
// words, thus 8 bytes.
int GetAvailable(int, const char *, void *buffer, uint32_t *size) {
    ++fake.listCalls;
    uint32_t bytes = static_cast<uint32_t>(fake.entries.size() * 4);
    if (!buffer) {
        *size = bytes;
        return fake.sizeResult;
    }
    std::memcpy(buffer, fake.entries.data(), bytes < *size ? bytes : *size);
    *size = bytes < *size ? bytes : *size;
    return fake.listResult;
}
// Positive results serve as channel handles. The tests use 0 and -4 as failed opens.
int Open(int, const char *, uint32_t) {
    ++fake.opens;
    return fake.openResult;
}
int Close(int) {
    ++fake.closes;
    return 0;
}
// Reports the bytes sent. A sendShort larger than count gives a negative result, which is how a
// test scripts a send that fails with an error code.
int Send(int, const void *, int count) { return count - fake.sendShort; }
int Receive(int, void *buffer, uint32_t *size, uint32_t) {
    if (fake.receiveResult) return fake.receiveResult;
    // A size query must not use up a queued reply, so the queue moves on only when there is a
    // buffer. The reply taken stays in `reply` and is repeated once the queue is empty.
    if (buffer && !fake.replies.empty()) {
        fake.reply = fake.replies.front();
        fake.replies.erase(fake.replies.begin());
    }
    uint32_t n = static_cast<uint32_t>(fake.reply.size());
    // A missing or too small buffer gets the needed size and -4, with nothing copied. On success
    // the byte count is the return value and *size keeps the capacity.
    if (!buffer || *size < n) {
        *size = n;
        return -4;
    }
    std::memcpy(buffer, fake.reply.data(), n);
    return static_cast<int>(n);
}

// Resets the script as well as building the table, so a test has to call this before it fills in
// `fake`. Function pointers not set here stay null.
kx::ChannelLibrary Library() {
    fake = Fake{};
    kx::ChannelLibrary lib{};
    lib.KBGetAvailableChannel = GetAvailable;
    lib.KBOpenChannel = Open;
    lib.KBCloseChannel = Close;
    lib.KBSend = Send;
    lib.KBReceive = Receive;
    return lib;
}

TEST(ChannelBinding, AvailableChannels) {
    kx::ChannelLibrary lib = Library();
    fake.entries = {0x10000004, 0x3};
    EXPECT_EQ(kx::FindAvailableChannel(lib, "P", kx::kChannelSnmp), 1);  // bitwise AND matches
    fake.entries = {0x1, 0x3};
    // Kind 0x1 shares no bit with the SNMP kind, so the list is readable but holds no match, which
    // gives -5.
    EXPECT_EQ(kx::FindAvailableChannel(lib, "P", kx::kChannelSnmp), -5);
    fake.entries = {0x4};  // fewer than 8 bytes: no channels
    EXPECT_EQ(kx::FindAvailableChannel(lib, "P", kx::kChannelSnmp), -5);
    fake.entries = {0x4, 0x3};
    fake.sizeResult = 0;  // anything but -4
    EXPECT_EQ(kx::FindAvailableChannel(lib, "P", kx::kChannelSnmp), -5);
    fake.sizeResult = -4;
    fake.listResult = -9;
    // An error from the second call is passed on as it is, so a caller can tell it from -5 for "no
    // such channel".
    EXPECT_EQ(kx::FindAvailableChannel(lib, "P", kx::kChannelSnmp), -9);
}

TEST(ChannelBinding, OpensAreRetriedTenTimes) {
    kx::ChannelLibrary lib = Library();
    // Both kinds are listed, 0x4 for SNMP and 0x10010002 for KJL, so the probe moves on to the
    // second after the first has failed to open.
    fake.entries = {0x4, 0x3, 0x10010002, 0x3};
    fake.openResult = 0;
    EXPECT_EQ(kx::ProbePrinterChannel("P", lib), 0);
    EXPECT_EQ(fake.opens, 20);  // ten for SNMP, ten for KJL
    fake.openResult = 3;
    fake.entries = {0x10010002, 0x3};
    fake.opens = 0;
    EXPECT_EQ(kx::ProbePrinterChannel("P", lib), 1);
    // The first open succeeds, so there is no retry, and the probe closes the channel it opened.
    EXPECT_EQ(fake.opens, 1);
    EXPECT_EQ(fake.closes, 1);
}

TEST(ChannelBinding, Exchanges) {
    kx::ChannelLibrary lib = Library();
    fake.entries = {0x4, 0x3, 0x10010002, 0x3};
    fake.reply = {'@', 'K', 'J', 'L'};
    uint32_t received = 99;
    // With no buffer the query hands on the library's -4 and the reply's length, so a caller can
    // allocate 4 bytes and ask again.
    EXPECT_EQ(kx::QueryFormListOverChannel("P", lib, nullptr, 0, &received), -4);
    EXPECT_EQ(received, 4u);
    unsigned char buffer[4];
    EXPECT_EQ(kx::QueryFormListOverChannel("P", lib, buffer, 4, &received), 0);
    EXPECT_EQ(received, 4u);
    // Both queries opened a channel of their own, and the size query has to close its channel too.
    EXPECT_EQ(fake.closes, 2);

    fake.sendShort = 1;
    // The request is 18 bytes long. One byte short makes the send return 17, and that count
    // becomes the query's result.
    EXPECT_EQ(kx::QueryFormListOverChannel("P", lib, buffer, 4, &received), 17);
    EXPECT_EQ(fake.closes, 3);  // closed before the failure is returned
    // Failures that the library reports as 0 are never the query's success (0).
    fake.sendShort = 18;  // nothing sent
    EXPECT_EQ(kx::QueryFormListOverChannel("P", lib, buffer, 4, &received), -1);
    EXPECT_EQ(fake.closes, 4);
    fake.sendShort = 0;
    fake.openResult = 0;  // every open answers 0
    EXPECT_EQ(kx::QueryFormListOverChannel("P", lib, buffer, 4, &received), -1);
    EXPECT_EQ(received, 0u);
    fake.openResult = -4;  // nor can a failed open pass for the size query's answer
    EXPECT_EQ(kx::QueryFormListOverChannel("P", lib, nullptr, 0, &received), -1);
    uint32_t count = 99;
    // The list reading asks for the size first, so a failed open passed on as -4 would look like a
    // valid size. It has to end as a failure, 0.
    EXPECT_EQ(kx::LGetFMILocal("P", lib, kx::kStoredFormNames, nullptr, 0, &count), 0);
    fake.openResult = 7;
    // 18 - 22 = -4, the same value as a size answer, so the query must turn it into -1.
    fake.sendShort = 22;  // a send answering -4
    EXPECT_EQ(kx::QueryFormListOverChannel("P", lib, nullptr, 0, &received), -1);
    fake.openResult = 7;
    fake.sendShort = 1;

    // One byte more than the capacity of 8 passed below, which leaves room for a zero after a
    // reply that fills the buffer.
    unsigned char in[9] = {};
    unsigned char *reply = in;
    int length = 0;
    const unsigned char request[3] = {1, 2, 3};
    // Two of the three request bytes go out, and the transport treats a partial send as a failure.
    EXPECT_EQ(kx::SnmpChannelTransport(const_cast<char *>("P"), &lib, request, 3, &reply, 8, &length), 0);
    fake.sendShort = 0;
    fake.reply = {};
    fake.receiveResult = 0;
    EXPECT_EQ(kx::SnmpChannelTransport(const_cast<char *>("P"), &lib, request, 3, &reply, 8, &length), 0);  // zero bytes
    fake.reply = {0x30, 0x01, 0x00};
    EXPECT_EQ(kx::SnmpChannelTransport(const_cast<char *>("P"), &lib, request, 3, &reply, 8, &length), 1);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(in[3], 0);
    // A library that claims more bytes than the capacity it was given.
    fake.receiveResult = 50;
    // The claimed 50 bytes exceed the capacity of 8. Accepting them as the length would have the
    // decoder read past the end of the buffer.
    EXPECT_EQ(kx::SnmpChannelTransport(const_cast<char *>("P"), &lib, request, 3, &reply, 8, &length), 0);
    EXPECT_EQ(kx::SnmpChannelTransport(const_cast<char *>("P"), &lib, request, 0, &reply, 8, &length), 0);
}

TEST(FormListLocal, DumpAndDamagedReplies) {
    std::string root = kxtest::MakeHostRoot();
    kx::ChannelLibrary lib = Library();
    fake.entries = {0x10010002, 0x3};
    // The length is given because the text contains null bytes: 23 bytes up to CR LF plus the 5
    // announced make 28. The literal is split before A because \x01A would be read as the single
    // character 0x1A.
    std::string reply = std::string("@KJL SDC FORMLIST = 5\r\n\0\x01" "A\x00\n", 28);
    fake.reply.assign(reply.begin(), reply.end());
    kxtest::SetLibraryValue("KJL Dump File", "C:\\dump.bin", 12);
    uint32_t count = 0;
    // The first call has no room and just counts the names. The second fills the array, and each
    // call fetches the reply anew, which is why the dump holds it twice.
    EXPECT_EQ(kx::LGetFMILocal("P", lib, kx::kStoredFormNames, nullptr, 0, &count), 1);
    EXPECT_EQ(count, 1u);
    kx::StoredFormName names[1] = {};
    EXPECT_EQ(kx::LGetFMILocal("P", lib, kx::kStoredFormNames, names, 1, &count), 1);
    EXPECT_STREQ(names[0].name, "A");
    kxtest::ClearLibraryValues();
    std::ifstream in(root + "/C/dump.bin", std::ios::binary);
    std::stringstream dump;
    dump << in.rdbuf();
    EXPECT_EQ(dump.str(), reply + reply);  // each reply unchanged, one after the other

    // A reply whose length line says more than it carries is an empty list, not a failure.
    std::string shortReply = "@KJL SDC FORMLIST 10\r\n123456789";
    // The length line promises 10 bytes and 9 follow.
    fake.reply.assign(shortReply.begin(), shortReply.end());
    EXPECT_EQ(kx::LGetFMILocal("P", lib, kx::kStoredFormNames, nullptr, 0, &count), 1);
    EXPECT_EQ(count, 0u);
    // No KJL channel: a failure.
    fake.entries = {0x4, 0x3};
    // An SNMP channel is of no use to this reading, so the call fails with 0 where the damaged
    // reply above gave 1 with an empty list.
    EXPECT_EQ(kx::LGetFMILocal("P", lib, kx::kStoredFormNames, nullptr, 0, &count), 0);
}

// A GetResponse with one OCTET STRING binding, as an agent sends it.
std::vector<unsigned char> SnmpReply(std::vector<uint32_t> name, const std::vector<unsigned char> &value) {
    kx::SnmpMessage m;
    m.community = {'k', 'e', 'l', 'p', 'r', 'a'};
    m.pduType = kx::kTagGetResponse;
    m.requestId = {0x02, 0x01, 0x02};
    kx::SnmpVarBind &b = m.AddBinding();
    b.name.count = static_cast<uint32_t>(name.size());
    std::copy(name.begin(), name.end(), b.name.arcs);
    b.valueType = kx::kTagOctetString;
    b.stringValue = value;
    // The stored string carries an extra terminating zero, but valueLength leaves it out. A
    // 71-byte record therefore travels as 71 octets and not 72.
    b.stringValue.push_back(0);
    b.valueLength = static_cast<uint32_t>(value.size());
    unsigned char out[kx::kSnmpBufferSize];
    size_t start = 0, length = 0;
    EXPECT_EQ(kx::EncodeSnmpMessage(m, out, sizeof out, &start, &length), 0);
    // The encoder reports where the message starts in the buffer, so the copy has to begin at that
    // offset and not at the front.
    return std::vector<unsigned char>(out + start, out + start + length);
}

TEST(FormListNetwork, RecordLengthsAsReceived) {
    kx::ChannelLibrary lib = Library();
    fake.entries = {0x4, 0x3};
    std::vector<uint32_t> column = {1, 3, 6, 1, 4, 1, 32473, 1, 2, 2, 41, 1, 1, 13, 1};
    auto row = [&](uint32_t i) {
        std::vector<uint32_t> n = column;
        n.push_back(i);
        return n;
    };
    // Both values begin with the same FMI001 mark, so the length alone makes one a valid record
    // and the other not.
    std::vector<unsigned char> record(71, 0), tooLong(300, 0x55);
    std::memcpy(record.data(), "FMI001", 6);
    std::memcpy(tooLong.data(), "FMI001", 6);
    // The third reply has arc 42 where the column has 41. Its name lies outside the column, so it
    // is not counted as a form and the count stays at 2.
    fake.replies = {SnmpReply(row(1), record), SnmpReply(row(2), tooLong),
                    SnmpReply({1, 3, 6, 1, 4, 1, 32473, 1, 2, 2, 42, 0}, {0})};
    kx::FMISlot slots[2] = {};
    uint32_t count = 0;
    EXPECT_EQ(kx::WalkStoredFormRecords("P", lib, kx::kStoredFormSlots, slots, 2, 0, &count), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(slots[0].fmiLength, 71u);
    EXPECT_EQ(kx::IsFMIRecord(slots[0].fmi, slots[0].fmiLength), 1);
    // 256 bytes kept, but the length is what was received: more than a record may be, so the
    // record is not valid.
    EXPECT_EQ(slots[1].fmiLength, 300u);
    EXPECT_EQ(slots[1].fmi[255], 0x55);
    EXPECT_EQ(kx::IsFMIRecord(slots[1].fmi, slots[1].fmiLength), 0);
}

TEST(ChannelBinding, ChannelListInTheLog) {
    std::string root = kxtest::MakeHostRoot();
    kxtest::SetLibraryValue("Logout File", "C:\\kb.log", 10);
    kx::ChannelLibrary lib = Library();
    // Two kind and attribute pairs. The three bits of 0x8003 appear in the log as three words and
    // the two bits of 0x4004 as two, while kind 0x20000 has no name and is logged as undef.
    // Neither kind is KJL, hence -5.
    fake.entries = {0x4, 0x8003, 0x20000, 0x4004};
    EXPECT_EQ(kx::FindAvailableChannel(lib, "P", kx::kChannelKjl), -5);
    // The failed size query adds its error line with the result 0 and no channel list, which is
    // the last line expected below.
    fake.sizeResult = 0;
    EXPECT_EQ(kx::FindAvailableChannel(lib, "P", kx::kChannelKjl), -5);
    kxtest::ClearLibraryValues();
    std::ifstream in(root + "/C/kb.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[KBAPI] Available Channels\r\n"
              "    SNMP    : READABLE WRITABLE NETWORK\r\n"
              "    undef   : STATUS SHARE\r\n"
              "[KBAPI] GetAvailableChannel Error: 0\r\n");
}

}  // namespace

namespace {

// The host has no channel library, so every list fails to load it: message 419 is shown
// once, by the list reading, and not again by the listing.
TEST(StoredFormListing, ValidRecordsOnlyAndNoMoreThanTheRoom) {
    std::vector<kx::StoredFormRecord> records(4);
    std::memset(records.data(), 0, records.size() * sizeof records[0]);
    const char *names[] = {"A", "NoRecord", "Short", "D"};
    const uint32_t lengths[] = {71, 0, 6, 71};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(records[i].name, names[i]);
        kx::FMIRecord f{};
        f.storageNumber = 10 + i;
        f.side = 2;
        f.paperSource = 3;
        // All four entries get a complete record, so the lengths 71, 0, 6 and 71 alone decide that
        // "A" and "D" are valid.
        kx::WriteFMIRecord(f, records[i].fmi);
        records[i].fmiLength = lengths[i];
    }
    // Without an output array the function counts the valid records, so a caller can find out how
    // much room to provide.
    EXPECT_EQ(kx::ListValidStoredForms(records.data(), 4, 0, nullptr, 0), 2u);
    HDDFormEntry entries[3];
    // The 0xEE fill shows which entries were written: an untouched 16-bit storedMark reads 0xEEEE.
    std::memset(entries, 0xEE, sizeof entries);
    EXPECT_EQ(kx::ListValidStoredForms(records.data(), 4, 1, entries, 3), 2u);
    EXPECT_EQ(entries[0].storedMark, 1);
    EXPECT_EQ(entries[0].storageNumber, 10u);
    // Valid records are packed without gaps, so "D", the fourth record, lands in the second entry.
    EXPECT_STREQ(entries[1].name, "D");
    EXPECT_EQ(entries[1].side, 2);
    EXPECT_EQ(entries[1].paperSource, 3);
    EXPECT_EQ(entries[2].storedMark, 0xEEEE);
    std::memset(entries, 0xEE, sizeof entries);
    EXPECT_EQ(kx::ListValidStoredForms(records.data(), 4, 1, entries, 1), 1u);  // the room counted
    EXPECT_EQ(entries[1].storedMark, 0xEEEE);
}

TEST(StoredFormListing, UnreachableShowsOneMessage) {
    // The counter runs on across tests, so the check is for a rise of exactly one and not for a
    // fixed total.
    int before = kxtest::HostBoxes().shown;
    EXPECT_EQ(kx::ListPrinterStoredForms(nullptr, "P", nullptr, 0, nullptr, 0), 0u);
    EXPECT_EQ(kxtest::HostBoxes().shown, before + 1);
}

}  // namespace
