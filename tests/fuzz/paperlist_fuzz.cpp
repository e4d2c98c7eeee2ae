// Fuzz target: a driver whose capability lists and printer specification come from the input
// (counts, paper records and names that need not be terminated); the paper list built from
// them must stay inside the table and the block, and every name must be terminated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/driver.h"
#include "support/hostdriver.h"

namespace {

const uint8_t *g_data;
size_t g_size;

uint8_t Byte(size_t i) { return i < g_size ? g_data[i] : 0; }

int KXAPI Capabilities(const char *, uint16_t mode, void *first, void *second) {
    uint16_t a = Byte(0) % 8, b = Byte(1) % 8;
    if (mode == 0) {
        std::memcpy(first, &a, 2);
        std::memcpy(second, &b, 2);
        return 1;
    }
    // List A: ids 0 to 3 chosen by the input.
    for (uint16_t i = 0; i < a; ++i) {
        uint16_t id = Byte(2 + i) % 4;
        std::memcpy(static_cast<uint16_t *>(first) + i, &id, 2);
    }
    return 1;
}

int KXAPI PrinterSpecCallback(const char *, uint16_t mode, uint16_t, void *p) {
    if (mode == 0) {
        // Ten counts, each small or negative as the input says.
        int16_t counts[10];
        for (int i = 0; i < 10; ++i) counts[i] = static_cast<int16_t>(static_cast<int8_t>(Byte(10 + i)));
        std::memcpy(p, counts, sizeof counts);
        return 1;
    }
    int16_t counts[10];
    for (int i = 0; i < 10; ++i) counts[i] = static_cast<int16_t>(static_cast<int8_t>(Byte(10 + i)));
    void *pointers[11];
    std::memcpy(pointers, p, sizeof pointers);
    size_t at = 20;
    for (int list = 0; list < 2; ++list) {
        auto *records = static_cast<unsigned char *>(pointers[list == 0 ? 1 : 6]);
        int16_t n = counts[list == 0 ? 1 : 3], nameSize = counts[list == 0 ? 2 : 4];
        for (int16_t i = 0; i < n; ++i) {
            PaperSpec paper;
            std::memcpy(&paper, records + size_t(i) * sizeof paper, sizeof paper);
            for (size_t k = 0; k < 10; ++k) reinterpret_cast<unsigned char *>(&paper)[k] = Byte(at++);
            // Names fill their buffers with the input's bytes, terminated or not.
            for (int16_t k = 0; k < nameSize; ++k) const_cast<char *>(paper.name)[k] = static_cast<char>(Byte(at++));
            std::memcpy(records + size_t(i) * sizeof paper, &paper, sizeof paper);
        }
    }
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    g_data = data;
    g_size = size;
    static bool registered = false;
    if (!registered) {
        kxtest::HostDriver d{Capabilities, PrinterSpecCallback, nullptr, nullptr, nullptr};
        kxtest::RegisterHostDriver("fuzz.dll", &d);
        registered = true;
    }
    uint16_t count = 0;
    void *h = kx::BuildPaperList(nullptr, "fuzz.dll", Byte(9) & 1 ? 1 : 2, &count, Byte(8) % 4);
    if (!h) return 0;
    if (count < 1 || count > kx::kMaxPaperEntries) __builtin_trap();
    if (kx::GlobalBlockSize(h) != count * sizeof(PaperEntry)) __builtin_trap();
    auto *rows = static_cast<const PaperEntry *>(kx::LockGlobalBlock(h));
    for (uint16_t i = 0; i < count; ++i) {
        if (rows[i].valid != 1 || !std::memchr(rows[i].name, 0, sizeof rows[i].name)) __builtin_trap();
    }
    kx::UnlockGlobalBlock(h);
    kx::FreeGlobalBlock(h);
    return 0;
}
