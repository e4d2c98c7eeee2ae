// Fuzz target: an SNMP reply as a printer may send it, through the request that delivers its
// bindings into small caller buffers, and through the decoder alone.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "printercomm/snmp.h"

namespace {
struct Input {
    const uint8_t *data;
    size_t size;
};

int FuzzTransport(void *, void *b, const unsigned char *, int, unsigned char **reply, int capacity,
                  int *replyLength) {
    const Input &in = *static_cast<Input *>(b);
    size_t n = in.size < static_cast<size_t>(capacity) ? in.size : static_cast<size_t>(capacity);
    std::memcpy(*reply, in.data, n);
    (*reply)[n] = 0;
    *replyLength = static_cast<int>(n);
    return 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kx::SnmpMessage m;
    kx::DecodeSnmpMessage(data, size, m);

    Input in{data, size};
    kx::ObjectIdOf<15> asked;
    asked.count = 13;
    const uint32_t arcs[] = {1, 3, 6, 1, 4, 1, 32473, 1, 1, 3, 1, 1, 22};
    std::memcpy(asked.arcs, arcs, sizeof arcs);
    unsigned char value[4];
    uint32_t length = 0;
    kx::ObjectIdOf<15> name;
    kx::SnmpGetNext(nullptr, FuzzTransport, &in, kx::View(asked), value, sizeof value, &length,
                    kx::Out(name));

    // Two bindings, one without a name buffer.
    kx::ObjectIdView v = kx::View(asked);
    unsigned char big[256];
    kx::TagId types[2];
    kx::VarRequest two[3] = {};
    two[0] = {&v, &types[0], big, sizeof big, &length, kx::Out(name)};
    two[1] = {&v, &types[1], value, 1, &length, {nullptr, nullptr, 0}};
    kx::SnmpRequest(nullptr, FuzzTransport, &in, kx::kTagGetRequest, two);
    return 0;
}
