// The SNMP codec against byte-exact fixtures and a scripted transport.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "printercomm/settings.h"
#include "printercomm/snmp.h"
#include "support/libraryvalues.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A transport that records the request and answers with a scripted reply.
struct Script {
    std::vector<Bytes> replies;  // one per call; an empty one means "no reply"
    // Every request is kept, including those that got no answer, so the size is the number of
    // transport calls.
    std::vector<Bytes> requests;
    // Index of the next reply; it moves on only when a reply is taken, also when that reply is an
    // empty one.
    size_t next = 0;
};

// The second context pointer is the Script; the first is not used. Returns 0, meaning no reply,
// when the script has run out, when the entry is empty or when the reply exceeds the capacity.
// Otherwise it copies the reply into the caller's buffer and returns 1.
int ScriptTransport(void *a, void *b, const unsigned char *request, int requestLength,
                    unsigned char **reply, int capacity, int *replyLength) {
    Script &s = *static_cast<Script *>(b);
    // Recorded before any early return, so a test can inspect a request that stays unanswered.
    s.requests.emplace_back(request, request + requestLength);
    if (s.next >= s.replies.size()) return 0;
    const Bytes &r = s.replies[s.next++];
    if (r.empty() || r.size() > static_cast<size_t>(capacity)) return 0;
    std::memcpy(*reply, r.data(), r.size());
    (*reply)[r.size()] = 0;
    *replyLength = static_cast<int>(r.size());
    return 1;
}

// Builds one BER element: tag, length, contents. Lengths below 128 take one octet, up to 255 they
// take 81 and one octet, above that 82 and two octets, high one first: 300 becomes 82 01 2C.
// Contents must stay below 65536 octets, and the tag must fit one octet.
Bytes Tlv(unsigned char tag, const Bytes &contents) {
    Bytes out{tag};
    size_t n = contents.size();
    if (n < 128) {
        out.push_back(static_cast<unsigned char>(n));
    } else if (n < 256) {
        out.push_back(0x81);
        out.push_back(static_cast<unsigned char>(n));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<unsigned char>(n >> 8));
        out.push_back(static_cast<unsigned char>(n));
    }
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Str(const std::string &s) { return Bytes(s.begin(), s.end()); }
// Cuts octets off the end but leaves the lengths inside as they were, so the message claims more
// than it carries.
Bytes Truncated(Bytes b, size_t by) {
    b.resize(b.size() - by);
    return b;
}
// Works on its own copy, so the fixture passed in stays as it was. The position must lie inside
// the array.
Bytes Patched(Bytes b, size_t at, unsigned char v) {
    b[at] = v;
    return b;
}

// 1.3.6.1.4.1.32473.1.2 encoded
Bytes OidBytes(const std::vector<uint32_t> &a) {
    // The first two arcs share one octet: 1.3 gives 1 * 40 + 3 = 43, or 0x2B. At least two arcs
    // are therefore required.
    Bytes out{static_cast<unsigned char>(a[0] * 40 + a[1])};
    for (size_t i = 2; i < a.size(); ++i) {
        Bytes groups;
        uint32_t v = a[i];
        // The lowest seven bits are stored before the loop, so an arc of 0 still yields one octet.
        // Higher groups go in front with the top bit set, meaning that more follow: 32473 becomes
        // 81 FD 59.
        groups.insert(groups.begin(), static_cast<unsigned char>(v & 0x7F));
        v >>= 7;
        while (v) {
            groups.insert(groups.begin(), static_cast<unsigned char>(0x80 | (v & 0x7F)));
            v >>= 7;
        }
        out.insert(out.end(), groups.begin(), groups.end());
    }
    return out;
}

// The value must already be a complete element with tag and length. Passing empty bytes gives a
// binding that has a name and no value.
Bytes Binding(const Bytes &oid, const Bytes &value) { return Tlv(0x30, Cat({Tlv(0x06, oid), value})); }

// Wraps the bindings as an agent would: version 0, the community, then the PDU with request-id 2,
// error-status, error-index 0 and the binding list. The defaults make a good GetResponse, and each
// bad-reply case changes one part. The status must fit one octet.
Bytes Reply(std::initializer_list<Bytes> bindings, int status = 0, unsigned char pdu = 0xA2,
            const std::string &community = "kelpra") {
    Bytes list;
    for (const auto &b : bindings) list.insert(list.end(), b.begin(), b.end());
    Bytes pduBody = Cat({Tlv(0x02, {0x02}), Tlv(0x02, {static_cast<unsigned char>(status)}),
                         Tlv(0x02, {0x00}), Tlv(0x30, list)});
    return Tlv(0x30, Cat({Tlv(0x02, {0x00}), Tlv(0x04, Str(community)), Tlv(pdu, pduBody)}));
}

kx::ObjectIdOf<19> Id(std::initializer_list<uint32_t> arcs) {
    kx::ObjectIdOf<19> id;
    for (uint32_t a : arcs) id.arcs[id.count++] = a;
    return id;
}

struct GetNextResult {
    int result;
    unsigned char value[64];
    uint32_t length;
    kx::ObjectIdOf<19> name;
};

GetNextResult GetNext(Script &s, const kx::ObjectIdOf<19> &asked) {
    GetNextResult r{};
    // A marker that no reply here produces, so a test can see whether the codec wrote the length
    // at all.
    r.length = 0xDEAD;
    // The address of the Script travels as the transport's second context pointer. The name buffer
    // holds 19 arcs, which matters for replies with longer names.
    r.result = kx::SnmpGetNext(nullptr, ScriptTransport, &s, kx::View(asked), r.value,
                               sizeof r.value, &r.length, kx::Out(r.name));
    return r;
}

TEST(SnmpEncode, GetNextRequestBytes) {
    Script s;
    GetNext(s, Id({1, 3, 6, 1, 4, 1, 32473, 1, 2}));
    ASSERT_EQ(s.requests.size(), 1u);
    Bytes name = {0x2B, 6, 1, 4, 1, 0x81, 0xFD, 0x59, 1, 2};
    // The three integers of the PDU are request-id 2, error-status 0 and error-index 0. A request
    // carries NULL, 05 00, in place of the value.
    Bytes expected = Tlv(0x30, Cat({Tlv(0x02, {0}), Tlv(0x04, Str("kelpra")),
                                    Tlv(0xA1, Cat({Tlv(0x02, {2}), Tlv(0x02, {0}), Tlv(0x02, {0}),
                                                   Tlv(0x30, Binding(name, {0x05, 0x00}))}))}));
    EXPECT_EQ(s.requests[0], expected);
}

TEST(SnmpEncode, LongFormLengthsAndHighTags) {
    // A message big enough for two-octet lengths, and values of every encoded kind.
    kx::SnmpMessage m;
    m.community = Str("kelpra");
    m.pduType = kx::kTagGetResponse;
    // The request-id is held as a complete element with tag and length, not as a number.
    m.requestId = {0x02, 0x01, 0x02};
    m.errorStatus = 0x80;  // unsigned: 02 02 00 80
    auto &b1 = m.AddBinding();
    b1.name.count = 2;
    b1.name.arcs[0] = 1;
    b1.name.arcs[1] = 3;
    b1.valueType = kx::kTagOctetString;
    b1.stringValue.assign(300, 'x');
    // The buffer carries a NUL that valueLength leaves out: 301 octets are stored and 300 are
    // encoded.
    b1.stringValue.push_back(0);
    b1.valueLength = 300;
    auto &b2 = m.AddBinding();
    b2.name = b1.name;
    b2.valueType = kx::kTagInteger;
    // Two's complement in the fewest octets: -129 does not fit one octet, whose range ends at
    // -128, so it takes two.
    b2.intValue = -129;  // FF 7F
    auto &b3 = m.AddBinding();
    b3.name = b1.name;
    b3.valueType = kx::kTagCounter;
    b3.intValue = static_cast<int32_t>(0xFFFFFFFFu);  // 00 FF FF FF FF
    auto &b4 = m.AddBinding();
    b4.name = b1.name;
    // A tag number above 30 does not fit the first octet. That octet then holds the class with all
    // five low bits set, 0x5F, and the number 31 follows as 0x1F.
    b4.valueType = 0x4000001F;  // application class, tag 31: high-tag-number form
    b4.rawValue = {0xAB};
    unsigned char buf[600];
    size_t start = 0, length = 0;
    ASSERT_EQ(kx::EncodeSnmpMessage(m, buf, sizeof buf, &start, &length), 0);
    Bytes got(buf + start, buf + start + length);
    EXPECT_EQ(got[0], 0x30);
    EXPECT_EQ(got[1], 0x82);
    // The message sits at the end of the buffer, not at its start, so callers must use start to
    // find its first octet.
    EXPECT_EQ(start + length, sizeof buf);
    // Searches for an element anywhere in the message, so the checks do not depend on exact
    // offsets.
    auto find = [&](const Bytes &needle) {
        return std::search(got.begin(), got.end(), needle.begin(), needle.end()) != got.end();
    };
    EXPECT_TRUE(find({0x02, 0x02, 0x00, 0x80}));
    EXPECT_TRUE(find({0x04, 0x82, 0x01, 0x2C, 'x'}));
    EXPECT_TRUE(find({0x02, 0x02, 0xFF, 0x7F}));
    EXPECT_TRUE(find({0x41, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(find({0x5F, 0x1F, 0x01, 0xAB}));

    // And it reads back.
    kx::SnmpMessage back;
    kx::DecodeSnmpMessage(got.data(), got.size(), back);
    EXPECT_EQ(back.errorStatus, 0x80);
    ASSERT_EQ(back.bindings.size(), 4u);
    EXPECT_EQ(back.bindings[0]->valueLength, 300u);
    EXPECT_EQ(back.bindings[1]->intValue, -129);
    // intValue is signed, but a counter is unsigned: 0xFFFFFFFF is held as -1 and has to be cast
    // back before comparing.
    EXPECT_EQ(static_cast<uint32_t>(back.bindings[2]->intValue), 0xFFFFFFFFu);
    EXPECT_EQ(back.bindings[3]->valueType, 0x4000001Fu);
    EXPECT_EQ(back.bindings[3]->rawValue, Bytes{0xAB});
}

TEST(SnmpEncode, TooBigIsResultOne) {
    kx::ObjectId big;
    // An arc of 0xFFFFFFFF has 32 bits and needs five groups of seven. One name of 115 arcs takes
    // over 560 octets, and the two together exceed 1100.
    big.count = 115;
    for (auto &a : big.arcs) a = 0xFFFFFFFF;  // five octets each
    kx::ObjectIdView v = kx::View(big);
    kx::VarRequest req[3] = {};
    kx::TagId types[2];
    req[0].name = &v;
    req[0].typeOut = &types[0];
    req[1].name = &v;
    req[1].typeOut = &types[1];
    Script s;
    // The encoder's failure is reported before anything is sent, hence the empty request list. The
    // agent's own tooBig status gives the same result 1.
    EXPECT_EQ(kx::SnmpRequest(nullptr, ScriptTransport, &s, kx::kTagGetRequest, req), 1);
    EXPECT_TRUE(s.requests.empty());
}

TEST(SnmpRequest, RefusedBeforeAnyTransport) {
    Script s;
    // A list whose first entry is already the end marker asks for nothing and is refused.
    kx::VarRequest none[1] = {};
    EXPECT_EQ(kx::SnmpRequest(nullptr, ScriptTransport, &s, kx::kTagGetRequest, none), -1);
    auto id = Id({1, 3, 6});
    kx::ObjectIdView v = kx::View(id);
    kx::VarRequest one[2] = {};
    one[0].name = &v;
    // SetRequest and GetResponse are both refused, although the binding itself is valid: the same
    // list goes out with GetRequest further down.
    EXPECT_EQ(kx::SnmpRequest(nullptr, ScriptTransport, &s, kx::kTagSetRequest, one), -1);
    EXPECT_EQ(kx::SnmpRequest(nullptr, ScriptTransport, &s, kx::kTagGetResponse, one), -1);
    EXPECT_TRUE(s.requests.empty());
    // No reply at all.
    EXPECT_EQ(kx::SnmpRequest(nullptr, ScriptTransport, &s, kx::kTagGetRequest, one), 5);
}

TEST(SnmpRequest, CommunityIsTheSetting) {
    Script s;
    // The size counts the NUL: 8 for "private", 101 for the long community.
    kxtest::SetLibraryValue("SnmpCommunity", "private", 8);
    GetNext(s, Id({1, 3}));
    kxtest::SetLibraryValue("SnmpCommunity", "", 1);  // empty: the default
    GetNext(s, Id({1, 3}));
    kxtest::ClearLibraryValues();
    ASSERT_EQ(s.requests.size(), 2u);
    // Five octets come before the community: the outer tag, its one-octet length, and the version
    // as 02 01 00. "private" then takes 2 + 7 octets, positions 5 to 13.
    EXPECT_EQ(Bytes(s.requests[0].begin() + 5, s.requests[0].begin() + 14),
              Cat({{0x04, 0x07}, Str("private")}));
    EXPECT_EQ(Bytes(s.requests[1].begin() + 5, s.requests[1].begin() + 13),
              Cat({{0x04, 0x06}, Str("kelpra")}));

    // A long community goes out whole.
    Script l;
    std::string longCommunity(100, 'c');
    kxtest::SetLibraryValue("SnmpCommunity", longCommunity.c_str(), 101);
    GetNext(l, Id({1, 3}));
    kxtest::ClearLibraryValues();
    ASSERT_EQ(l.requests.size(), 1u);
    // Guards the iterator range below, which would run past the end of a shorter request.
    ASSERT_GE(l.requests[0].size(), 107u);
    // The offset 5 holds only while the outer length fits one octet. Here the contents are 3 + 102
    // + 20 = 125 octets; a community of 103 characters would reach 128 and shift everything by
    // one.
    EXPECT_EQ(Bytes(l.requests[0].begin() + 5, l.requests[0].begin() + 107),
              Cat({{0x04, 100}, Str(longCommunity.c_str())}));
}

TEST(SnmpReply, Delivery) {
    Bytes oid = OidBytes({1, 3, 6, 1, 2, 1, 5});
    // One reply value per row, with what the caller's buffer and length must hold afterwards.
    // Strings and addresses arrive as octets with their count. An integer arrives as four octets,
    // low one first, with length 1: 300 is 2C 01 00 00. For the types marked "type only", neither
    // buffer nor length is touched.
    struct Case {
        const char *what;
        Bytes value;
        int result;
        uint32_t length;
        Bytes stored;  // first bytes of the value buffer
    } cases[] = {
        {"string", Tlv(0x04, Str("Invoice")), 0, 7, Str("Invoice")},
        {"binary string", Tlv(0x04, {0x00, 0xFF, 0x01}), 0, 3, {0x00, 0xFF, 0x01}},
        {"empty string", Tlv(0x04, {}), 0, 0, {0x00, 0xEE}},
        {"address", Tlv(0x40, {192, 0, 2, 7}), 0, 4, {192, 0, 2, 7}},
        {"integer 0x80 reads -128", Tlv(0x02, {0x80}), 0, 1, {0x80, 0xFF, 0xFF, 0xFF}},
        {"integer 300", Tlv(0x02, {0x01, 0x2C}), 0, 1, {0x2C, 0x01, 0x00, 0x00}},
        {"integer of length 0: type only", Tlv(0x02, {}), 0, 0xDEAD, {0xEE}},
        {"counter: type only", Tlv(0x41, {0x05}), 0, 0xDEAD, {0xEE}},
        {"null", {0x05, 0x00}, 0, 0xDEAD, {0xEE}},
        {"long string is cut to the buffer", Tlv(0x04, Bytes(100, 'z')), 0, 100, Bytes(64, 'z')},
    };
    for (const auto &c : cases) {
        Script s;
        s.replies = {Reply({Binding(oid, c.value)})};
        GetNextResult r{};
        // 0xEE shows which octets were written. The empty string leaves 00 EE, so exactly a
        // terminator was stored, while a value that is not delivered leaves EE in front.
        std::memset(r.value, 0xEE, sizeof r.value);
        r.length = 0xDEAD;
        auto asked = Id({1, 3, 6, 1, 2, 1});
        r.result = kx::SnmpGetNext(nullptr, ScriptTransport, &s, kx::View(asked), r.value,
                                   sizeof r.value, &r.length, kx::Out(r.name));
        EXPECT_EQ(r.result, c.result) << c.what;
        // For a cut string the length is the full one: 100 is reported although the buffer holds
        // 64. A caller must limit it to the buffer size before reading that many octets.
        EXPECT_EQ(r.length, c.length) << c.what;
        EXPECT_EQ(Bytes(r.value, r.value + c.stored.size()), c.stored) << c.what;
        // The name comes from the reply, not from the request: six arcs were asked and seven come
        // back.
        EXPECT_EQ(r.name.count, 7u) << c.what;
        EXPECT_EQ(r.name.arcs[6], 5u) << c.what;
    }
}

TEST(SnmpReply, BadReplies) {
    Bytes oid = OidBytes({1, 3, 6, 1, 2, 1, 5});
    Bytes good = Binding(oid, Tlv(0x04, Str("A")));
    // The three leading integers of a PDU without the binding list, for the cases that omit the
    // list or give it a wrong tag.
    Bytes pduBody = Cat({Tlv(0x02, {0x02}), Tlv(0x02, {0}), Tlv(0x02, {0})});
    Bytes head = Cat({Tlv(0x02, {0x00}), Tlv(0x04, Str("kelpra"))});
    // One arc spread over 21 octets, which is 147 bits and far beyond the 32 that an arc holds.
    // The reply must still be accepted.
    Bytes hugeArcs = Binding(Cat({{0x2B}, Bytes(20, 0xFF), {0x7F}}), Tlv(0x04, Str("A")));
    // 201 octets stand for 202 arcs, because the first octet holds two.
    Bytes manyArcs = Binding(Cat({{0x2B}, Bytes(200, 0x01)}), Tlv(0x04, Str("A")));
    struct Case {
        const char *what;
        Bytes reply;
        // Positive results are the agent's error-status passed on. -1 means that the message as a
        // whole, its number of bindings or the size of the name was not acceptable; -3 means that
        // a single binding could not be read.
        int result;
    } cases[] = {
        {"agent error noSuchName", Reply({good}, 2), 2},
        {"agent error genErr", Reply({good}, 5), 5},
        {"agent tooBig", Reply({good}, 1), 1},
        {"trap PDU is malformed", Reply({good}, 0, 0xA4), -1},
        {"PDU 0xC2 is accepted", Reply({good}, 0, 0xC2), 0},
        {"two bindings for one", Reply({good, good}), -1},
        {"no binding", Reply({}), -1},
        {"empty community", Reply({good}, 0, 0xA2, ""), -1},
        {"not a sequence", Patched(Reply({good}), 0, 0x31), -1},
        {"message length beyond the datagram", Cat({{0x30, 0x7F}, head}), -1},
        {"long-form length of 0xFFFFFFFF", Cat({{0x30, 0x84, 0xFF, 0xFF, 0xFF, 0xFF}, head}), -1},
        {"long-form length of 9 octets", Cat({{0x30, 0x89}, Bytes(9, 0xFF), head}), -1},
        {"indefinite length", Cat({{0x30, 0x80}, head}), -1},
        {"no binding list", Tlv(0x30, Cat({head, Tlv(0xA2, pduBody)})), -1},
        {"binding list of another type", Tlv(0x30, Cat({head, Tlv(0xA2, Cat({pduBody, Tlv(0x31, good)}))})), -1},
        {"binding value length beyond the binding",
         Reply({Cat({{0x30, 0x0D}, Tlv(0x06, oid), {0x04, 0x50}, {'A'}})}), -3},
        {"binding without a value", Reply({Binding(oid, {})}), -3},
        {"binding name not an identifier", Reply({Tlv(0x30, Cat({Tlv(0x04, oid), Tlv(0x04, Str("A"))}))}), -3},
        {"huge arcs wrap, never overflow", Reply({hugeArcs}), 0},
        {"more than 115 arcs are cut", Reply({manyArcs}), -1},  // name does not fit the 19-arc buffer
        {"truncated datagram", Truncated(Reply({good}), 3), -1},
        {"one byte", {0x30}, -1},
    };
    for (const auto &c : cases) {
        Script s;
        s.replies = {c.reply};
        GetNextResult r = GetNext(s, Id({1, 3, 6, 1, 2, 1}));
        EXPECT_EQ(r.result, c.result) << c.what;
    }
}

TEST(SnmpReply, DecoderLimits) {
    // A name of 200 arc octets keeps the first 114 octets: 115 arcs.
    Bytes oid = Cat({{0x2B}, Bytes(200, 0x01)});
    // The same long name serves as name and as value, so both decoding paths meet the limit.
    Bytes reply = Reply({Binding(oid, Tlv(0x06, oid))});
    kx::SnmpMessage m;
    kx::DecodeSnmpMessage(reply.data(), reply.size(), m);
    ASSERT_EQ(m.bindings.size(), 1u);
    EXPECT_EQ(m.errorStatus, 0);
    // The first octet gives two arcs and the other 113 give one each, which makes 115.
    EXPECT_EQ(m.bindings[0]->name.count, 115u);
    EXPECT_EQ(m.bindings[0]->oidValue.count, 115u);
    // The request-id is kept as its complete encoding.
    EXPECT_EQ(m.requestId, (Bytes{0x02, 0x01, 0x02}));
    EXPECT_EQ(m.community, Str("kelpra"));
}

TEST(SnmpCompare, ObjectIds) {
    struct Case {
        kx::ObjectIdOf<19> a, b;
        // The sign gives the order and the size gives the reason: 1 when one name is the beginning
        // of the other, 2 when an arc differs. The first differing arc decides before the length
        // does, so 1.3.7 is greater than the longer 1.3.6.1.
        int answer;
    } cases[] = {
        {Id({1, 3, 6, 1, 2}), Id({1, 3, 6, 1}), 1},
        {Id({1, 3, 6, 1}), Id({1, 3, 6, 1, 2}), -1},
        {Id({1, 3, 7}), Id({1, 3, 6, 1}), 2},
        {Id({1, 3, 6}), Id({1, 3, 7, 1}), -2},
        {Id({1, 3, 6}), Id({1, 3, 6}), 0},
        {Id({1, 0xFFFFFFFF}), Id({1, 1}), 2},  // unsigned comparison
        {Id({}), Id({}), 0},
    };
    for (const auto &c : cases) EXPECT_EQ(kx::CompareObjectIds(kx::View(c.a), kx::View(c.b)), c.answer);
}

struct Rows {
    std::vector<std::string> values;
};
// Receives one row per call. Building the string from pointer and length does not rely on a
// terminator.
bool Collect(void *ctx, const unsigned char *value, uint32_t length) {
    static_cast<Rows *>(ctx)->values.emplace_back(reinterpret_cast<const char *>(value), length);
    return true;
}

TEST(SnmpWalk, Column) {
    auto column = Id({1, 3, 6, 1, 4, 1, 32473, 1, 2});
    // Builds the agent's answer for row i of the column, with a one-arc index.
    auto row = [](uint32_t i, const char *v) {
        return Reply({Binding(OidBytes({1, 3, 6, 1, 4, 1, 32473, 1, 2, i}), Tlv(0x04, Str(v)))});
    };
    // The object 1.3.1 sorts after the column 1.2 and does not begin with it; this is how a walk
    // sees that the column has ended.
    Bytes past = Reply({Binding(OidBytes({1, 3, 6, 1, 4, 1, 32473, 1, 3, 1}), Tlv(0x04, Str("x")))});
    unsigned char value[25];
    // 99 is none of the expected counts, so the first check shows that the walk really sets it.
    uint32_t rows = 99;

    {  // Two rows and the end.
        Script s;
        s.replies = {row(1, "A"), row(2, "Bee"), past};
        Rows got;
        EXPECT_EQ(kx::WalkColumn(nullptr, ScriptTransport, &s, kx::View(column), value, sizeof value,
                                 Collect, &got, &rows), 1);
        EXPECT_EQ(rows, 2u);
        EXPECT_EQ(got.values, (std::vector<std::string>{"A", "Bee"}));
        // Two rows cost three requests, since only the answer past the column shows that it has
        // ended.
        ASSERT_EQ(s.requests.size(), 3u);
        // The second request asks for the name the first reply returned.
        Bytes asked = OidBytes({1, 3, 6, 1, 4, 1, 32473, 1, 2, 1});
        EXPECT_NE(std::search(s.requests[1].begin(), s.requests[1].end(), asked.begin(), asked.end()),
                  s.requests[1].end());
    }
    {  // An error-status ends the walk as failed, not as the end of the column.
        Script s;
        // The first answer is a good row, so the walk fails midway. Result 0 tells the caller that
        // the rows collected so far may be incomplete.
        s.replies = {row(1, "A"), Reply({Binding(OidBytes({1, 3, 6, 1, 4, 1, 32473, 1, 2, 1}), {0x05, 0x00})}, 2)};
        Rows got;
        EXPECT_EQ(kx::WalkColumn(nullptr, ScriptTransport, &s, kx::View(column), value, sizeof value,
                                 Collect, &got, &rows), 0);
    }
    {  // An agent that answers the same row again would never end.
        Script s;
        s.replies = {row(1, "A"), row(1, "A"), row(1, "A")};
        Rows got;
        EXPECT_EQ(kx::WalkColumn(nullptr, ScriptTransport, &s, kx::View(column), value, sizeof value,
                                 Collect, &got, &rows), 0);
        // Three replies are ready but only two are used: the walk stops at the first answer whose
        // name does not move on from the one asked.
        EXPECT_EQ(s.requests.size(), 2u);
    }
    {  // The object after the column has a long name (25 arcs): still the end of the walk.
        std::vector<uint32_t> longName = {1, 3, 6, 1, 4, 1, 32473, 1, 3};
        // Sixteen arcs, 0 to 15, follow the nine given, which makes 25. That is more than the 19
        // arcs that made a plain GetNext answer -1, yet the walk must report the end and not a
        // failure.
        for (uint32_t i = 0; longName.size() < 25; ++i) longName.push_back(i);
        Script s;
        s.replies = {row(1, "A"), Reply({Binding(OidBytes(longName), Tlv(0x04, Str("x")))})};
        Rows got;
        EXPECT_EQ(kx::WalkColumn(nullptr, ScriptTransport, &s, kx::View(column), value, sizeof value,
                                 Collect, &got, &rows), 1);
        EXPECT_EQ(rows, 1u);
    }
    {  // An empty column: the first answer is already past it.
        Script s;
        s.replies = {past};
        Rows got;
        EXPECT_EQ(kx::WalkColumn(nullptr, ScriptTransport, &s, kx::View(column), value, sizeof value,
                                 Collect, &got, &rows), 1);
        // rows still held 1 from the block above, so this also shows that the walk writes 0 when
        // it finds nothing.
        EXPECT_EQ(rows, 0u);
    }
}

}  // namespace
