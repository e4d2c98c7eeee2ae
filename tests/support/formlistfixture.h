// Hand-made form name list files, written byte by byte as the file layout describes them,
// independent of the library's own encoder.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kxtest {

struct HandRecord {
    int32_t number;
    std::string name;
    uint16_t flags = 0;
    uint16_t source = 0;
    uint8_t side = 1;
    uint32_t groupIndex = 0;
};

inline void Put(std::vector<unsigned char> &b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline std::vector<unsigned char> HandFormList(const std::vector<HandRecord> &named,
                                               const std::vector<HandRecord> &device,
                                               uint16_t cursor = 0) {
    std::vector<unsigned char> b;
    b.reserve(35 + 290 * (named.size() + device.size()));
    for (char c : std::string("KAXONFORM FORMNAMEINFO V1.0")) b.push_back(static_cast<unsigned char>(c));
    Put(b, named.size(), 4);
    Put(b, device.size(), 2);
    Put(b, cursor, 2);
    for (const auto *section : {&named, &device}) {
        for (const auto &r : *section) {
            size_t at = b.size();
            b.resize(at + 290, 0);
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(uint32_t(r.number) >> (8 * i));
            std::memcpy(&b[at + 4], r.name.data(), r.name.size() < 25 ? r.name.size() : 25);
            b[at + 281] = static_cast<unsigned char>(r.flags);
            b[at + 282] = static_cast<unsigned char>(r.flags >> 8);
            b[at + 283] = static_cast<unsigned char>(r.source);
            b[at + 284] = static_cast<unsigned char>(r.source >> 8);
            b[at + 285] = r.side;
            for (int i = 0; i < 4; ++i) b[at + 286 + i] = static_cast<unsigned char>(r.groupIndex >> (8 * i));
        }
    }
    return b;
}

}  // namespace kxtest
