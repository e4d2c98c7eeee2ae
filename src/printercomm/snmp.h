// SNMPv1 message codec: GetRequest/GetNextRequest encoding into a fixed buffer written from
// its end, reply decoding with a remaining-bytes count, result delivery, the column walk.
//
// The codec never touches a network: a transport callback carries the encoded bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "printercomm/settings.h"

namespace kx {

constexpr uint32_t kMaxObjectIdArcs = 115;
// Contents of a decoded identifier beyond this many octets are ignored (115 arcs at most).
constexpr size_t kMaxObjectIdOctets = 114;
constexpr size_t kSnmpBufferSize = 600;

// An object identifier with room for n arcs.
template <uint32_t N>
struct ObjectIdOf {
    uint32_t count = 0;
    uint32_t arcs[N] = {};
};
using ObjectId = ObjectIdOf<kMaxObjectIdArcs>;

// A borrowed view of any object identifier.
struct ObjectIdView {
    uint32_t count;
    const uint32_t *arcs;
};
template <uint32_t N>
ObjectIdView View(const ObjectIdOf<N> &id) {
    return {id.count, id.arcs};
}

// Where a returned name goes: count and room for capacity arcs.
struct ObjectIdOut {
    uint32_t *count;
    uint32_t *arcs;
    uint32_t capacity;
};
template <uint32_t N>
ObjectIdOut Out(ObjectIdOf<N> &id) {
    return {&id.count, id.arcs, N};
}

// BER identifier: class and constructed bits in the top three bits, tag number below.
using TagId = uint32_t;
enum : TagId {
    kTagInteger = 2,
    kTagOctetString = 4,
    kTagNull = 5,
    kTagObjectId = 6,
    kTagSequence = 0x20000010,
    kTagIpAddress = 0x40000000,
    kTagCounter = 0x40000001,
    kTagGauge = 0x40000002,
    kTagTimeTicks = 0x40000003,
    kTagOpaque = 0x40000004,
    kTagGetRequest = 0xA0000000,
    kTagGetNextRequest = 0xA0000001,
    kTagGetResponse = 0xA0000002,
    kTagSetRequest = 0xA0000003,
};

// Error-status that marks a reply the decoder could not read.
constexpr int32_t kSnmpMalformed = -3;

class SnmpObject {
public:
    virtual ~SnmpObject() = default;
};

class SnmpVarBind : public SnmpObject {
public:
    ~SnmpVarBind() override = default;
    TagId sequenceTag = kTagSequence;
    ObjectId name;
    TagId valueType = kTagNull;
    int32_t intValue = 0;
    uint32_t valueLength = 0;
    std::vector<unsigned char> stringValue;  // bytes plus a terminating zero
    ObjectId oidValue;
    std::vector<unsigned char> rawValue;  // any other type
};

class SnmpPdu : public SnmpObject {
public:
    ~SnmpPdu() override { Reset(); }
    void Reset();
    SnmpVarBind &AddBinding();

    TagId pduType = kTagGetRequest;
    std::vector<unsigned char> requestId;  // complete encoding: identifier, length, contents
    int32_t errorStatus = 0;
    int32_t errorIndex = 0;
    std::vector<std::unique_ptr<SnmpVarBind>> bindings;
};

class SnmpMessage : public SnmpPdu {
public:
    ~SnmpMessage() override { ResetMessage(); }
    void ResetMessage();

    int32_t version = 0;
    std::vector<unsigned char> community;  // without terminator
};

// Encodes the message backwards into buffer[0..size); start and length of the encoding are
// returned. 0 on success, 1 when it does not fit.
int EncodeSnmpMessage(const SnmpMessage &message, unsigned char *buffer, size_t size,
                      size_t *start, size_t *length);

// Decodes a received message. A reply that fails a check is marked with error-status -3;
// bindings read before the failure (and the failing one) stay in the list.
void DecodeSnmpMessage(const unsigned char *bytes, size_t length, SnmpMessage &message);

// Transport: carries one request and stores the reply. 1 = reply received.
using SnmpTransport = int (*)(void *contextA, void *contextB, const unsigned char *request,
                              int requestLength, unsigned char **reply, int replyCapacity,
                              int *replyLength);

struct VarRequest {
    const ObjectIdView *name;  // null ends the array
    TagId *typeOut;
    void *valueOut;
    uint32_t valueCapacity;
    uint32_t *lengthOut;
    ObjectIdOut nameOut;  // count null: not wanted
};

int SnmpRequest(void *contextA, SnmpTransport transport, void *contextB, TagId pduType,
                VarRequest *requests);
int SnmpGetNext(void *contextA, SnmpTransport transport, void *contextB,
                const ObjectIdView &name, void *valueOut, uint32_t valueCapacity,
                uint32_t *lengthOut, ObjectIdOut nameOut);

int CompareObjectIds(const ObjectIdView &a, const ObjectIdView &b);

// One row of a column walk: its value (at most the buffer's capacity) and the value's full
// length as the agent gave it. Returning false stops the walk as failed.
using ColumnRowSink = bool (*)(void *sinkContext, const unsigned char *value,
                               uint32_t valueLength);

// Walks one table column with GetNext. valueBuffer (capacity bytes) is cleared before each
// request. Returns 1 when the walk reached the end of the column, 0 when a request failed,
// the agent did not move forward, or the sink refused a row. rows counts the rows used.
int WalkColumn(void *contextA, SnmpTransport transport, void *contextB,
               const ObjectIdView &column, unsigned char *valueBuffer, uint32_t capacity,
               ColumnRowSink sink, void *sinkContext, uint32_t *rows);


}  // namespace kx
