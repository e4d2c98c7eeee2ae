// SNMPv1 codec. Requests are written from the end of a 600-byte buffer towards its start so
// that every length is known before its header; replies are read with a count of the bytes
// that remain in the enclosing element, so no read can leave the datagram.
#include "printercomm/snmp.h"

#include <cstring>
#include <new>

namespace kx {

// Carries typed requests to an SNMP agent and hands the results back. SnmpRequest has RequestOnce
// build an SnmpMessage, BackWriter encodes it, the caller's transport exchanges the bytes, the
// Reader functions decode the reply into a second SnmpMessage, and Deliver copies each binding to
// the VarRequest at the same position. Decoding failures travel as an error-status inside the
// message, not as a return value. SnmpGetNext wraps one such exchange; WalkColumn repeats it,
// using each returned name for the next request until a name leaves the column.
void SnmpPdu::Reset() {
    bindings.clear();
    requestId.clear();
    pduType = kTagGetRequest;
    errorStatus = 0;
    errorIndex = 0;
}

// Each binding is its own heap object owned by the list, so the returned reference stays valid
// when later calls make the vector grow; Reset ends its life.
SnmpVarBind &SnmpPdu::AddBinding() {
    bindings.push_back(std::make_unique<SnmpVarBind>());
    return *bindings.back();
}

// Clears only what SnmpMessage adds. The PDU fields and bindings need Reset, which the base
// destructor runs after this one.
void SnmpMessage::ResetMessage() {
    version = 0;
    community.clear();
}

// ---------------------------------------------------------------------------------------
// Encoding.
namespace {

// Fills a borrowed buffer from its end downwards, so calls come in reverse of the wire order:
// contents first, then length, then identifier. The finished encoding occupies start() up to the
// buffer's end.
class BackWriter {
public:
    BackWriter(unsigned char *buffer, size_t size) : buf_(buffer), pos_(size), size_(size) {}
    bool ok() const { return ok_; }
    size_t start() const { return pos_; }
    size_t written() const { return size_ - pos_; }

    void Byte(unsigned char b) {
        // Failure is sticky: once a write does not fit, later ones do nothing, so callers may
        // chain writes and test ok() at the end.
        if (!ok_ || pos_ == 0) {
            ok_ = false;
            return;
        }
        buf_[--pos_] = b;
    }
    void Bytes(const unsigned char *p, size_t n) {
        if (!ok_ || n > pos_) {
            ok_ = false;
            return;
        }
        pos_ -= n;
        if (n) std::memcpy(buf_ + pos_, p, n);
    }
    void Length(size_t n) {
        if (n < 128) {
            Byte(static_cast<unsigned char>(n));
            return;
        }
        // Long form, low octet first because writing runs backwards: 300 writes 2C, 01, then 82,
        // which reads as 82 01 2C.
        int octets = 0;
        while (n) {
            Byte(static_cast<unsigned char>(n & 0xFF));
            n >>= 8;
            ++octets;
        }
        Byte(static_cast<unsigned char>(0x80 | octets));
    }
    void Identifier(TagId tag) {
        // Splits a TagId into its class and constructed bits and its number: kTagSequence,
        // 0x20000010, gives 0x20 and 16, hence the octet 0x30.
        unsigned char cls = static_cast<unsigned char>(tag >> 24 & 0xE0);
        uint32_t number = tag & 0x1FFFFFFF;
        if (number < 31) {
            Byte(static_cast<unsigned char>(cls | number));
            return;
        }
        // Numbers from 31 up go out in groups of seven bits. The lowest group is written first and
        // has no high bit, which marks the last octet for a reader.
        Byte(static_cast<unsigned char>(number & 0x7F));
        number >>= 7;
        while (number) {
            Byte(static_cast<unsigned char>(0x80 | (number & 0x7F)));
            number >>= 7;
        }
        Byte(static_cast<unsigned char>(cls | 0x1F));
    }
    // Header for contents that end at `end` (a value of start() taken before the contents).
    void Header(TagId tag, size_t end) {
        // Everything written since `end` was taken counts as contents, so nothing unrelated may be
        // written between the two calls.
        size_t n = end - pos_;
        Length(n);
        Identifier(tag);
    }
    void Signed(int32_t v) {
        // Fewest two's-complement octets.
        uint32_t u = static_cast<uint32_t>(v);
        for (;;) {
            Byte(static_cast<unsigned char>(u & 0xFF));
            int32_t rest = v >> 8;
            bool signBit = (u & 0x80) != 0;
            // Stops only when the rest is pure sign extension and the top bit just written agrees
            // with it: 127 is 7F, 128 needs 00 80, and -129 becomes FF 7F.
            if ((rest == 0 && !signBit) || (rest == -1 && signBit)) break;
            v = rest;
            u = static_cast<uint32_t>(v);
        }
    }
    void Unsigned(uint32_t u) {
        unsigned char last;
        do {
            last = static_cast<unsigned char>(u & 0xFF);
            Byte(last);
            u >>= 8;
        } while (u);
        // A leading zero keeps a set top bit from reading as a minus sign: 128 becomes 00 80.
        if (last & 0x80) Byte(0);
    }
    void ObjectIdContents(const ObjectIdView &id) {
        uint32_t count = id.count;
        // Arcs from the third on go out last to first, seven bits per octet with the high bit on
        // all but the final one: 32473 becomes 81 FD 59.
        for (uint32_t i = count; i-- > 2;) {
            uint32_t arc = id.arcs[i];
            Byte(static_cast<unsigned char>(arc & 0x7F));
            arc >>= 7;
            while (arc) {
                Byte(static_cast<unsigned char>(0x80 | (arc & 0x7F)));
                arc >>= 7;
            }
        }
        // The first two arcs share one octet, so 1.3 becomes 43 (2B). A missing arc counts as 0,
        // and even an empty name yields one octet.
        uint32_t first = count > 0 ? id.arcs[0] : 0;
        uint32_t second = count > 1 ? id.arcs[1] : 0;
        Byte(static_cast<unsigned char>(first * 40 + second));
    }

private:
    unsigned char *buf_;
    size_t pos_;
    size_t size_;
    bool ok_ = true;
};

// Writes one value with its header. valueType selects which member of the binding is used; the
// others are ignored.
void EncodeValue(BackWriter &w, const SnmpVarBind &b) {
    size_t end = w.start();
    switch (b.valueType) {
    case kTagNull:
        break;
    case kTagInteger:
        w.Signed(b.intValue);
        break;
    case kTagCounter:
    case kTagGauge:
    case kTagTimeTicks:
        w.Unsigned(static_cast<uint32_t>(b.intValue));
        break;
    case kTagObjectId:
        w.ObjectIdContents(View(b.oidValue));
        break;
    case kTagOctetString:
    case kTagIpAddress:
    case kTagOpaque: {
        // valueLength leaves out the terminating zero that decoding appends to stringValue, so
        // that zero is not sent. The clamp below keeps a length set too large from reading past
        // the vector.
        size_t n = b.stringValue.empty() ? 0 : b.valueLength;
        if (n > b.stringValue.size()) n = b.stringValue.size();
        w.Bytes(b.stringValue.data(), n);
        break;
    }
    default:
        w.Bytes(b.rawValue.data(), b.rawValue.size());
        break;
    }
    w.Header(b.valueType, end);
}

}  // namespace

int EncodeSnmpMessage(const SnmpMessage &m, unsigned char *buffer, size_t size, size_t *start,
                      size_t *length) {
    BackWriter w(buffer, size);
    size_t end = w.start();
    size_t listEnd = w.start();
    // Bindings are taken last to first, and within each the value goes before the name, so that
    // the bytes read forwards in list order.
    for (size_t i = m.bindings.size(); i-- > 0;) {
        if (!w.ok()) return 1;  // too big before this binding
        const SnmpVarBind &b = *m.bindings[i];
        size_t bindEnd = w.start();
        EncodeValue(w, b);
        size_t nameEnd = w.start();
        w.ObjectIdContents(View(b.name));
        w.Header(kTagObjectId, nameEnd);
        w.Header(b.sequenceTag, bindEnd);
    }
    w.Header(kTagSequence, listEnd);
    size_t v = w.start();
    w.Unsigned(static_cast<uint32_t>(m.errorIndex));
    w.Header(kTagInteger, v);
    v = w.start();
    w.Unsigned(static_cast<uint32_t>(m.errorStatus));
    w.Header(kTagInteger, v);
    // Copied as it stands, without a Header call, because requestId already holds its identifier
    // and length.
    w.Bytes(m.requestId.data(), m.requestId.size());
    // The PDU's contents end where the binding list ends, so listEnd serves both headers.
    w.Header(m.pduType, listEnd);
    v = w.start();
    w.Bytes(m.community.data(), m.community.size());
    w.Header(kTagOctetString, v);
    v = w.start();
    w.Unsigned(static_cast<uint32_t>(m.version));
    w.Header(kTagInteger, v);
    w.Header(kTagSequence, end);
    // On failure start and length are left unset; the caller must test the result before using
    // them.
    if (!w.ok()) return 1;
    *start = w.start();
    *length = w.written();
    return 0;
}

// ---------------------------------------------------------------------------------------
// Decoding.
namespace {

// A window on the bytes of one element; `remaining` is all that may still be read.
struct Reader {
    const unsigned char *p;
    size_t remaining;

    bool Byte(unsigned char *b) {
        if (remaining == 0) return false;
        *b = *p++;
        --remaining;
        return true;
    }
    // Long forms are read big-endian from as many octets as announced; the indefinite form
    // reads as 0. Values beyond what any datagram holds saturate, so they fail the checks.
    bool Length(size_t *n) {
        unsigned char b;
        if (!Byte(&b)) return false;
        if (b < 0x80) {
            *n = b;
            return true;
        }
        // The octet 80 announces no length octets, so v stays 0, and Contents refuses that unless
        // empty contents are allowed.
        int count = b & 0x7F;
        size_t v = 0;
        for (int i = 0; i < count; ++i) {
            unsigned char o;
            if (!Byte(&o)) return false;
            if (v > (SIZE_MAX >> 8)) v = SIZE_MAX >> 8;
            v = v << 8 | o;
        }
        *n = v;
        return true;
    }
    bool Identifier(unsigned char *first, TagId *tag) {
        unsigned char b;
        if (!Byte(&b)) return false;
        *first = b;
        uint32_t number = b & 0x1F;
        if (number == 0x1F) {
            number = 0;
            unsigned char o;
            do {
                if (!Byte(&o)) return false;
                // The mask keeps the number within 29 bits, leaving the top three bits of the
                // TagId free for the class and constructed bits.
                number = (number << 7 | (o & 0x7F)) & 0x1FFFFFFF;
            } while (o & 0x80);
        }
        *tag = static_cast<TagId>(b & 0xE0) << 24 | number;
        return true;
    }
    // Length check: 1 <= length <= remaining; the element's contents become `inner`, and
    // this window moves past them.
    bool Contents(Reader *inner, bool allowEmpty = false) {
        size_t n;
        if (!Length(&n)) return false;
        if ((!allowEmpty && n < 1) || n > remaining) return false;
        inner->p = p;
        inner->remaining = n;
        p += n;
        remaining -= n;
        return true;
    }
};

// Starts from all ones when the top bit is set, so short negatives extend properly: FF 7F gives
// -129. With more than four octets only the low 32 bits remain, so a counter sent as 00 FF FF FF
// FF gives the bit pattern of -1.
int32_t SignedOf(const unsigned char *p, size_t n) {
    if (n == 0) return 0;
    uint32_t v = (p[0] & 0x80) ? 0xFFFFFFFFu : 0;
    for (size_t i = 0; i < n; ++i) v = v << 8 | p[i];
    return static_cast<int32_t>(v);
}

void DecodeObjectId(const unsigned char *p, size_t n, ObjectId &out) {
    out.count = 0;
    if (n == 0) return;
    // The first octet yields two arcs and each later one at most one, so 114 octets give no more
    // than 115 arcs, the room in ObjectId.
    if (n > kMaxObjectIdOctets) n = kMaxObjectIdOctets;
    // Undoes the encoder's first * 40 + second: 43 gives 1 and 3.
    out.arcs[0] = p[0] / 40;
    out.arcs[1] = p[0] % 40;
    out.count = 2;
    uint32_t arc = 0;
    bool pending = false;
    for (size_t i = 1; i < n && out.count < kMaxObjectIdArcs; ++i) {
        arc = arc << 7 | (p[i] & 0x7F);
        pending = true;
        if (!(p[i] & 0x80)) {
            out.arcs[out.count++] = arc;
            arc = 0;
            pending = false;
        }
    }
    // An arc still open when the octets run out, perhaps through the cut above, is stored with the
    // bits gathered so far.
    if (pending && out.count < kMaxObjectIdArcs) out.arcs[out.count++] = arc;
}

// Reads one INTEGER element and moves r past it. When encoding is given it receives the complete
// element from identifier to last octet, the form in which the encoder expects requestId.
bool ReadInteger(Reader &r, int32_t *value, std::vector<unsigned char> *encoding = nullptr) {
    const unsigned char *begin = r.p;
    unsigned char first;
    TagId tag;
    if (!r.Identifier(&first, &tag) || tag != kTagInteger) return false;
    Reader c;
    if (!r.Contents(&c)) return false;
    *value = SignedOf(c.p, c.remaining);
    if (encoding) encoding->assign(begin, c.p + c.remaining);
    return true;
}

bool IsPduIdentifier(unsigned char b) {
    return (b >= 0xA0 && b <= 0xA3) || b == 0xC2 || b == 0xE0 || b == 0xE1 || b == 0xE3 ||
           (b >= 0xF5 && b <= 0xF8);
}

bool DecodeBinding(Reader &list, SnmpVarBind &b) {
    unsigned char first;
    TagId tag;
    if (list.remaining < 1 || !list.Identifier(&first, &tag) || first != 0x30) return false;
    b.sequenceTag = tag;
    Reader r;
    if (!list.Contents(&r)) return false;
    if (!r.Identifier(&first, &tag) || first != 0x06) return false;
    Reader name;
    if (!r.Contents(&name)) return false;
    DecodeObjectId(name.p, name.remaining, b.name);
    if (!r.Identifier(&first, &tag)) return false;
    b.valueType = tag;
    Reader v;
    if (!r.Contents(&v, true)) return false;
    // An empty value is valid: valueType is set while valueLength stays 0, which tells Deliver
    // that there is a type but no data.
    if (v.remaining == 0) return true;  // no value
    switch (tag) {
    case kTagInteger:
    case kTagCounter:
    case kTagGauge:
    case kTagTimeTicks:
        b.intValue = SignedOf(v.p, v.remaining);
        // For numbers valueLength is a presence mark of one value, not a count of octets.
        b.valueLength = 1;
        break;
    case kTagOctetString:
    case kTagIpAddress:
    case kTagOpaque:
        b.stringValue.assign(v.p, v.p + v.remaining);
        b.stringValue.push_back(0);
        b.valueLength = static_cast<uint32_t>(v.remaining);
        break;
    case kTagObjectId:
        DecodeObjectId(v.p, v.remaining, b.oidValue);
        // Here the length counts arcs, not octets.
        b.valueLength = b.oidValue.count;
        break;
    default:
        b.rawValue.assign(v.p, v.p + v.remaining);
        b.valueLength = static_cast<uint32_t>(v.remaining);
        break;
    }
    return true;
}

bool DecodePdu(Reader &msg, SnmpMessage &m) {
    unsigned char first;
    TagId tag;
    if (!msg.Identifier(&first, &tag) || !IsPduIdentifier(first)) return false;
    m.pduType = tag;
    Reader pdu;
    if (!msg.Contents(&pdu)) return false;
    int32_t requestId;
    if (!ReadInteger(pdu, &requestId, &m.requestId)) return false;
    if (!ReadInteger(pdu, &m.errorStatus)) return false;
    if (!ReadInteger(pdu, &m.errorIndex)) return false;
    if (pdu.remaining == 0) return false;  // no binding list
    if (!pdu.Identifier(&first, &tag) || first != 0x30) return false;
    Reader list;
    if (!pdu.Contents(&list)) return false;
    while (list.remaining > 0) {
        // The binding joins the list before it is decoded, so a damaged one still counts when
        // RequestOnce compares the number of bindings.
        SnmpVarBind &b = m.AddBinding();
        if (!DecodeBinding(list, b)) return false;
    }
    return true;
}

}  // namespace

void DecodeSnmpMessage(const unsigned char *bytes, size_t length, SnmpMessage &m) {
    Reader all{bytes, length};
    unsigned char first;
    TagId tag;
    Reader msg;
    bool ok = all.remaining >= 1 && all.Identifier(&first, &tag) && first == 0x30 &&
              all.remaining >= 1 && all.Contents(&msg);
    if (ok) ok = ReadInteger(msg, &m.version);
    if (ok) {
        ok = msg.Identifier(&first, &tag) && tag == kTagOctetString;
        Reader c;
        if (ok) ok = msg.Contents(&c);
        if (ok) m.community.assign(c.p, c.p + c.remaining);
    }
    if (ok) ok = DecodePdu(msg, m);
    // Set last, so that it replaces whatever error-status the reply itself carried before the
    // check failed.
    if (!ok) m.errorStatus = kSnmpMalformed;
}

// ---------------------------------------------------------------------------------------
// Requests.

int CompareObjectIds(const ObjectIdView &a, const ObjectIdView &b) {
    uint32_t common = a.count < b.count ? a.count : b.count;
    for (uint32_t i = 0; i < common; ++i) {
        if (a.arcs[i] != b.arcs[i]) return a.arcs[i] > b.arcs[i] ? 2 : -2;
    }
    if (a.count == b.count) return 0;
    return a.count > b.count ? 1 : -1;
}

namespace {

// Hands one reply binding to its request. False when it cannot be delivered.
bool Deliver(const SnmpVarBind &b, VarRequest &r) {
    if (r.typeOut) *r.typeOut = b.valueType;
    if (r.nameOut.count) {
        if (b.name.count > r.nameOut.capacity) return false;  // no room for the name
        *r.nameOut.count = b.name.count;
        std::memcpy(r.nameOut.arcs, b.name.arcs, b.name.count * sizeof(uint32_t));
    }
    unsigned char *out = static_cast<unsigned char *>(r.valueOut);
    switch (b.valueType) {
    case kTagInteger:
        if (b.valueLength == 0) break;  // no value: the type only
        // An integer needs a buffer of at least four bytes; without one delivery fails, and the
        // whole request with it.
        if (!out || r.valueCapacity < sizeof(int32_t)) return false;
        std::memcpy(out, &b.intValue, sizeof(int32_t));
        if (r.lengthOut) *r.lengthOut = 1;
        break;
    case kTagOctetString:
    case kTagIpAddress:
        if (b.valueLength == 0) {
            if (out && r.valueCapacity > 0) out[0] = 0;
            if (r.lengthOut) *r.lengthOut = 0;
            break;
        }
        if (out) {
            // A long string is cut to the capacity while lengthOut reports its full length: 10
            // bytes into room for 4 copies 4 and reports 10. No terminating zero is added.
            uint32_t n = b.valueLength < r.valueCapacity ? b.valueLength : r.valueCapacity;
            std::memcpy(out, b.stringValue.data(), n);
        }
        if (r.lengthOut) *r.lengthOut = b.valueLength;
        break;
    // Other types, counters and gauges among them, deliver type and name only; valueOut and
    // lengthOut stay untouched.
    default:
        break;
    }
    return true;
}

// Returns 0 or the agent's error-status from a delivered reply, 1 when the request does not fit
// its buffer, 5 when the transport fails, -1 for a name too long or a reply that does not match
// the requests, and -3 for an unreadable reply.
int RequestOnce(void *contextA, SnmpTransport transport, void *contextB, TagId pduType,
                VarRequest *requests) {
    SnmpMessage request;
    request.version = 0;
    char community[256];  // room for any community the setting can hold
    GetSnmpCommunity(community, sizeof community);
    request.community.assign(community, community + std::strlen(community));
    request.pduType = pduType;
    // A complete INTEGER element: identifier 02, length 01, value 2.
    request.requestId = {0x02, 0x01, 0x02};
    size_t count = 0;
    for (VarRequest *r = requests; r->name; ++r, ++count) {
        if (r->name->count > kMaxObjectIdArcs) return -1;
        SnmpVarBind &b = request.AddBinding();
        b.name.count = r->name->count;
        std::memcpy(b.name.arcs, r->name->arcs, r->name->count * sizeof(uint32_t));
        b.valueType = kTagNull;
    }

    unsigned char out[kSnmpBufferSize];
    size_t start = 0, length = 0;
    int encoded = EncodeSnmpMessage(request, out, sizeof out, &start, &length);
    if (encoded != 0) return encoded;

    // One byte more than the capacity handed over, for the transport's terminating zero.
    unsigned char in[kSnmpBufferSize + 1] = {};
    unsigned char *reply = in;
    int replyLength = 0;
    if (transport(contextA, contextB, out + start, static_cast<int>(length), &reply,
                  static_cast<int>(kSnmpBufferSize), &replyLength) != 1)
        return 5;
    // Only `in` is decoded, so a transport that points reply at a buffer of its own is refused, as
    // is a length outside the capacity.
    if (reply != in || replyLength < 0 || static_cast<size_t>(replyLength) > kSnmpBufferSize)
        return -3;

    SnmpMessage answer;
    DecodeSnmpMessage(in, static_cast<size_t>(replyLength), answer);
    // Bindings are matched by position, so the numbers must agree. A reply broken before its first
    // binding therefore ends here with -1, while one whose bindings still match in number is
    // delivered as far as read and returns -3.
    if (answer.bindings.size() != count) return -1;
    for (size_t i = 0; i < count; ++i) {
        if (!Deliver(*answer.bindings[i], requests[i])) return -1;
    }
    return answer.errorStatus;
}

}  // namespace

int SnmpRequest(void *contextA, SnmpTransport transport, void *contextB, TagId pduType,
                VarRequest *requests) {
    if (!requests || !requests[0].name) return -1;
    if (pduType != kTagGetRequest && pduType != kTagGetNextRequest) return -1;
    // The vectors and bindings allocate memory; running out becomes an ordinary -1 instead of an
    // exception for the caller.
    try {
        return RequestOnce(contextA, transport, contextB, pduType, requests);
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

int SnmpGetNext(void *contextA, SnmpTransport transport, void *contextB,
                const ObjectIdView &name, void *valueOut, uint32_t valueCapacity,
                uint32_t *lengthOut, ObjectIdOut nameOut) {
    TagId type = 0;
    // Zero initialisation leaves requests[1].name null, which ends the array.
    VarRequest requests[2] = {};
    requests[0].name = &name;
    requests[0].typeOut = &type;
    requests[0].valueOut = valueOut;
    requests[0].valueCapacity = valueCapacity;
    requests[0].lengthOut = lengthOut;
    requests[0].nameOut = nameOut;
    return SnmpRequest(contextA, transport, contextB, kTagGetNextRequest, requests);
}

int WalkColumn(void *contextA, SnmpTransport transport, void *contextB,
               const ObjectIdView &column, unsigned char *valueBuffer, uint32_t capacity,
               ColumnRowSink sink, void *sinkContext, uint32_t *rows) {
    *rows = 0;
    // Two name buffers used in turn: the name just returned is the next request's name. They
    // hold any name the decoder returns, so that the object after the column, whatever the
    // length of its name, ends the walk instead of failing it.
    ObjectId names[2];
    if (column.count > kMaxObjectIdArcs) return 0;
    names[0].count = column.count;
    std::memcpy(names[0].arcs, column.arcs, column.count * sizeof(uint32_t));
    int current = 0;
    for (;;) {
        // Values arrive without a terminator, so clearing gives the sink a zero after each value
        // shorter than the buffer and removes the previous row's bytes.
        std::memset(valueBuffer, 0, capacity);
        uint32_t length = 0;
        // asked borrows names[current] and is compared again after the reply, so the new name must
        // land in the other buffer.
        int next = 1 - current;
        ObjectIdView asked = View(names[current]);
        int r = SnmpGetNext(contextA, transport, contextB, asked, valueBuffer, capacity,
                            &length, Out(names[next]));
        if (r != 0) return 0;
        ObjectIdView got = View(names[next]);
        if (CompareObjectIds(got, column) != 1) return 1;
        // An agent that answers a name not after the one asked would keep the walk going
        // forever.
        if (CompareObjectIds(got, asked) <= 0) return 0;
        // A refused row is not counted, but the rows accepted before it stay in *rows although the
        // walk returns 0.
        if (!sink(sinkContext, valueBuffer, length)) return 0;
        ++*rows;
        current = next;
    }
}

}  // namespace kx
