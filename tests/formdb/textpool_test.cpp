// The text pool's edits against a model (a list of strings), over long random sequences on
// small and large pools, checked with a reader of the layout written here.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formdb/grouplist.h"
#include "formdb/textpool.h"
#include "support/memfile.h"

namespace {

// Lowest byte first. The top byte is widened to unsigned before the shift, because a value of 128
// or more would otherwise move into the sign bit of an int. There is no bounds check here, so
// callers check the size first.
uint32_t U32(const std::vector<unsigned char> &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<unsigned char> &b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Reads a group name list the plain way: header, slots, texts; checks every bound.
::testing::AssertionResult HoldsTexts(const std::vector<unsigned char> &b,
                                      const std::vector<std::string> &model) {
    // 36 bytes of header: 28 of signature, then the count and the size of the text area with 4
    // bytes each. The size is tested first, so that the reads below stay inside.
    if (b.size() < 36 || std::string(b.begin(), b.begin() + 28) != "KAXONFORM GROUPNAMEINFO V1.0")
        return ::testing::AssertionFailure() << "bad header";
    uint32_t n = U32(b, 28), s = U32(b, 32);
    // The 64-bit sum keeps a wild count from wrapping round to a fitting size. The texts "ab" and
    // "c" give 36 + 8 + 7 = 51 bytes.
    if (b.size() != 36 + 4ull * n + s) return ::testing::AssertionFailure() << "size";
    if (n != model.size()) return ::testing::AssertionFailure() << "count " << n << " vs " << model.size();
    size_t area = 36 + 4ull * n;
    uint64_t used = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t o = U32(b, 36 + 4 * i);
        // A slot holds an offset from the start of the text area. The two length bytes must fit
        // before they are read.
        if (o + 2ull > s) return ::testing::AssertionFailure() << "slot " << i << " outside";
        uint16_t l = U16(b, area + o);
        if (o + 2ull + l > s) return ::testing::AssertionFailure() << "text " << i << " outside";
        std::string t(b.begin() + area + o + 2, b.begin() + area + o + 2 + l);
        // The slot decides which text is meant, so the texts may lie in the area in another order
        // than in the model.
        if (t != model[i]) return ::testing::AssertionFailure() << "text " << i << " differs";
        used += 2 + l;
    }
    // Each text takes its length and 2 more bytes. If the sum is not the whole area, an edit has
    // left a gap behind.
    if (used != s) return ::testing::AssertionFailure() << "area holds unreferenced bytes";
    return ::testing::AssertionSuccess();
}

// A list in memory and its open file, which works on the bytes directly, so a Pool must stay where
// it is. An edit goes Begin, change a copy from Tp, Set, Commit: h keeps the old state until Set,
// and both Begin and Commit take the end of the pool from it.
struct Pool {
    std::vector<unsigned char> bytes;
    kx::File *file = nullptr;
    kx::GroupNameListHeader h{0, 0};
    unsigned char piece[kx::kMovePiece];
    Pool() {
        file = kxtest::OpenMemoryFile(&bytes);
        // Commits a header with no texts, so the file is a valid empty list before the first edit.
        Commit();
    }
    ~Pool() { kx::Close(file); }
    kx::TextPool Tp() const { return kx::GroupListPool(h); }
    void Set(const kx::TextPool &p) { h = {p.count, p.areaSize}; }
    void Commit() {
        unsigned char raw[kx::kGroupListHeaderSize];
        kx::EncodeGroupListHeader(h, raw);
        ASSERT_TRUE(kx::CommitEdit(file, raw, sizeof raw, kx::TextPoolEnd(Tp())));
    }
    // Needs the end of the pool as it was before the edit, so it comes before Set.
    void Begin() { ASSERT_TRUE(kx::BeginEdit(file, uint32_t(kx::TextPoolEnd(Tp())))); }
};

std::string RandomText(std::mt19937 &rng, size_t maxLength) {
    size_t l = std::uniform_int_distribution<size_t>(0, maxLength)(rng);
    std::string t(l, ' ');
    // Zero is left out because the texts are passed as C strings and would end there. Bytes from
    // 128 up are included.
    for (auto &c : t) c = char(std::uniform_int_distribution<int>(1, 255)(rng));
    return t;
}

// The start number fixes the random sequence, and a failure names it with the step, so a failing
// run can be repeated.
void RunModel(unsigned start, int steps, size_t target, size_t maxLength, int checkEvery = 1) {
    std::mt19937 rng(start);
    Pool pool;
    std::vector<std::string> model;
    for (int step = 0; step < steps; ++step) {
        // Grow towards the target size, then hover around it.
        int op = std::uniform_int_distribution<int>(0, 99)(rng);
        // Below the target 70 of 100 steps append and 15 remove, a gain of 0.55 texts a step. At
        // or above it 30 append and 35 remove, so the count drifts slowly back.
        bool grow = model.size() < target ? op < 70 : op < 30;
        pool.Begin();
        kx::TextPool tp = pool.Tp();
        if (model.empty() || grow) {
            std::string t = RandomText(rng, maxLength);
            ASSERT_EQ(kx::AppendPoolText(pool.file, &tp, t.c_str(), pool.piece), 1);
            model.push_back(t);
        } else if (op % 2) {
            // The model is not empty here, since an empty one takes the append branch; otherwise
            // size() - 1 would wrap.
            uint32_t i = std::uniform_int_distribution<uint32_t>(0, uint32_t(model.size() - 1))(rng);
            std::string t = RandomText(rng, maxLength);
            ASSERT_EQ(kx::ReplacePoolText(pool.file, &tp, i, t.c_str(), pool.piece), 1);
            model[i] = t;
        } else {
            uint32_t i = std::uniform_int_distribution<uint32_t>(0, uint32_t(model.size() - 1))(rng);
            ASSERT_EQ(kx::RemovePoolText(pool.file, &tp, i, pool.piece), 1);
            model.erase(model.begin() + i);
        }
        pool.Set(tp);
        pool.Commit();
        // The full check reads the whole list, so long runs make it at intervals and after the
        // last step. The file size below is checked at each step.
        if (step % checkEvery == 0 || step == steps - 1)
            ASSERT_TRUE(HoldsTexts(pool.bytes, model)) << "run " << start << " step " << step;
        ASSERT_EQ(pool.bytes.size(), kx::TextPoolEnd(tp));
        if (step % 50 == 0 && !model.empty()) {
            uint32_t i = uint32_t(step) % model.size();
            char out[261];
            ASSERT_EQ(kx::ReadPoolText(pool.file, tp, i, out, sizeof out), 1);
            EXPECT_EQ(std::string(out), model[i]);
        }
    }
}

TEST(TextPool, SmallPoolsFollowTheModel) {
    for (unsigned run = 1; run <= 20; ++run) RunModel(run, 400, 8, 40);
}

TEST(TextPool, LargePoolsFollowTheModel) {
    // More than 1280 slots (several slot runs) and a text area of many 5120-byte pieces.
    RunModel(101, 3200, 1500, 260, 40);
    // Short texts give many slots over a small text area, the reverse of the run above.
    RunModel(102, 2500, 1300, 12, 40);
}

TEST(TextPool, TextsAreRefusedOrMissedRatherThanOverrun) {
    Pool pool;
    kx::TextPool tp = pool.Tp();
    std::string tooLong(261, 'x');
    EXPECT_EQ(kx::AppendPoolText(pool.file, &tp, tooLong.c_str(), pool.piece), 0);
    // The refused text must leave tp usable, since this append goes on with it.
    ASSERT_EQ(kx::AppendPoolText(pool.file, &tp, "abc", pool.piece), 1);
    pool.Set(tp);
    pool.Commit();
    char out[261];
    EXPECT_EQ(kx::ReadPoolText(pool.file, tp, 1, out, sizeof out), 0);  // index not below N
    EXPECT_EQ(kx::ReplacePoolText(pool.file, &tp, 1, "x", pool.piece), 0);
    EXPECT_EQ(kx::RemovePoolText(pool.file, &tp, 1, pool.piece), 0);
    // A file that lies: slot offset past the area, then a length past it, then a long text.
    struct Lie {
        uint32_t slot;
        uint16_t length;
    } lies[] = {{5, 3}, {0, 4}, {0, 0xFFFF}};
    for (const Lie &lie : lies) {
        // Each lie starts from a fresh copy of a good list with one text, "abc": the slot at 36,
        // the length at 40 and an area of 5 bytes. Offset 5 leaves no room for a length, and
        // length 4 needs 6 bytes.
        std::vector<unsigned char> b = pool.bytes;
        b[36] = uint8_t(lie.slot);
        b[40] = uint8_t(lie.length);
        b[41] = uint8_t(lie.length >> 8);
        kx::File *f = kxtest::OpenMemoryFile(&b);
        kx::TextPool t = tp;
        EXPECT_EQ(kx::ReadPoolText(f, t, 0, out, sizeof out), 0);
        // A refused read empties the buffer.
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(kx::ReplacePoolText(f, &t, 0, "zz", pool.piece), 0);
        EXPECT_EQ(kx::RemovePoolText(f, &t, 0, pool.piece), 0);
        kx::Close(f);
    }
    // A 300-byte text within the area is not read into a path buffer.
    std::vector<unsigned char> big(36 + 4 + 302, 'y');
    kx::File *f = kxtest::OpenMemoryFile(&big);
    big[36] = big[37] = big[38] = big[39] = 0;
    big[40] = 300 & 0xFF;
    big[41] = 300 >> 8;
    // Slots from byte 36, one text, an area of 302 = 2 + 300 bytes. The bounds hold, so the
    // refusal comes from the 261-byte buffer.
    kx::TextPool t{36, 1, 302};
    EXPECT_EQ(kx::ReadPoolText(f, t, 0, out, sizeof out), 0);
    kx::Close(f);
}

}  // namespace
