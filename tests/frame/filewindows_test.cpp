// The read windows in front of the platform's files: the same answers as the file behind them
// for every sequence of operations, and the system calls they save.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "frame/filewindows.h"
#include "frame/platform.h"
#include "support/memfile.h"

namespace {

// A memory file that counts its calls, standing for the system's file; fails every read from
// failReadsFrom on (0: none).
struct Counts {
    int reads = 0, seeks = 0, writes = 0, truncates = 0;
    int failReadsFrom = 0;
};

struct CountedFile {
    kx::File base;
    kx::File *inner;
    Counts *counts;
};
CountedFile *C(kx::File *f) { return reinterpret_cast<CountedFile *>(f); }
bool CRead(kx::File *f, void *b, uint32_t n, uint32_t *got) {
    Counts *c = C(f)->counts;
    ++c->reads;
    if (c->failReadsFrom && c->reads >= c->failReadsFrom) return false;
    return C(f)->inner->ops->read(C(f)->inner, b, n, got);
}
bool CWrite(kx::File *f, const void *b, uint32_t n) {
    ++C(f)->counts->writes;
    return C(f)->inner->ops->write(C(f)->inner, b, n);
}
bool CSeek(kx::File *f, uint32_t p) {
    ++C(f)->counts->seeks;
    return C(f)->inner->ops->seek(C(f)->inner, p);
}
bool CSize(kx::File *f, uint32_t *s) { return C(f)->inner->ops->size(C(f)->inner, s); }
bool CTruncate(kx::File *f) {
    ++C(f)->counts->truncates;
    return C(f)->inner->ops->truncate(C(f)->inner);
}
void CClose(kx::File *f) {
    kx::Close(C(f)->inner);
    delete C(f);
}
const kx::FileOps kCountedOps = {CRead, CWrite, CSeek, CSize, CTruncate, CClose, nullptr};

kx::File *Windowed(std::vector<unsigned char> *bytes, Counts *counts) {
    auto *c = new CountedFile{{&kCountedOps}, kxtest::OpenMemoryFile(bytes), counts};
    return kx::WithReadWindows(&c->base);
}

std::vector<unsigned char> Pattern(size_t n) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return v;
}

TEST(ReadWindows, AnswerAsTheFileBehindThemForAnySequenceOfOperations) {
    // Sizes around the window's: smaller than one, a window and a byte, several windows.
    for (size_t size : {size_t{0}, size_t{100}, size_t{kx::kReadWindowSize + 1}, size_t{50000}}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            std::vector<unsigned char> plainBytes = Pattern(size), windowedBytes = plainBytes;
            Counts counts;
            kx::FileOwner plain(kxtest::OpenMemoryFile(&plainBytes));
            kx::FileOwner windowed(Windowed(&windowedBytes, &counts));
            std::mt19937 random(seed);
            auto below = [&](uint32_t n) { return n ? static_cast<uint32_t>(random() % n) : 0u; };
            for (int step = 0; step < 400; ++step) {
                uint32_t end = static_cast<uint32_t>(plainBytes.size());
                uint32_t at = below(end + 300);  // past the end too
                switch (below(10)) {
                    case 0: {  // a write, which may grow the file
                        std::vector<unsigned char> data(1 + below(600), static_cast<unsigned char>(step));
                        bool a = kx::WriteAt(plain.get(), at, data.data(), static_cast<uint32_t>(data.size()));
                        bool b = kx::WriteAt(windowed.get(), at, data.data(), static_cast<uint32_t>(data.size()));
                        ASSERT_EQ(a, b);
                        break;
                    }
                    case 1:
                        if (below(4) == 0) {
                            ASSERT_TRUE(kx::TruncateAt(plain.get(), at));
                            ASSERT_TRUE(kx::TruncateAt(windowed.get(), at));
                        }
                        break;
                    default: {  // reads of every length, at a seek or where the last ended
                        uint32_t length = below(3) == 0 ? below(9000) : below(40);
                        if (below(2)) {
                            ASSERT_TRUE(kx::Seek(plain.get(), at));
                            ASSERT_TRUE(kx::Seek(windowed.get(), at));
                        }
                        std::vector<unsigned char> a(length + 1, 0xAA), b(length + 1, 0xBB);
                        uint32_t gotA = 0, gotB = 0;
                        ASSERT_TRUE(kx::ReadSome(plain.get(), a.data(), length, &gotA));
                        ASSERT_TRUE(kx::ReadSome(windowed.get(), b.data(), length, &gotB));
                        ASSERT_EQ(gotA, gotB) << "size " << size << " seed " << seed << " step " << step;
                        ASSERT_EQ(0, std::memcmp(a.data(), b.data(), gotA)) << "seed " << seed << " step " << step;
                    }
                }
                uint32_t sizeA = 0, sizeB = 0;
                ASSERT_TRUE(kx::GetSize(plain.get(), &sizeA));
                ASSERT_TRUE(kx::GetSize(windowed.get(), &sizeB));
                ASSERT_EQ(sizeA, sizeB);
            }
            ASSERT_EQ(plainBytes, windowedBytes) << "seed " << seed;
        }
    }
}

TEST(ReadWindows, SmallReadsOfOneRegionAreOneSystemReadAndSeeksOnlyWhereThePositionMoves) {
    std::vector<unsigned char> bytes = Pattern(20000);
    Counts counts;
    kx::FileOwner f(Windowed(&bytes, &counts));
    // Entries, slots, lengths and texts read one by one within a window: one system read, and
    // no seek at the start of the file.
    unsigned char b[64];
    for (uint32_t at = 0; at + 38 <= kx::kReadWindowSize; at += 38) ASSERT_TRUE(kx::ReadAt(f.get(), at, b, 38));
    EXPECT_EQ(counts.reads, 1);
    EXPECT_EQ(counts.seeks, 0);
    // Two regions read in turn stay in their windows.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(kx::ReadAt(f.get(), 10000, b, 16));
        ASSERT_TRUE(kx::ReadAt(f.get(), 100, b, 16));
        EXPECT_EQ(0, std::memcmp(b, bytes.data() + 100, 16));
    }
    EXPECT_EQ(counts.reads, 2);
    EXPECT_EQ(counts.seeks, 1);
    // Large reads in a run go straight to the system, without a seek between them.
    counts = Counts{};
    std::vector<unsigned char> run(5000);
    ASSERT_TRUE(kx::ReadAt(f.get(), 0, run.data(), 5000));
    ASSERT_TRUE(kx::ReadAt(f.get(), 5000, run.data(), 5000));
    EXPECT_EQ(counts.reads, 2);
    EXPECT_EQ(counts.seeks, 1);
    EXPECT_EQ(0, std::memcmp(run.data(), bytes.data() + 5000, 5000));
}

TEST(ReadWindows, AWriteOrTruncationIsSeenByTheNextRead) {
    std::vector<unsigned char> bytes = Pattern(9000);
    Counts counts;
    kx::FileOwner f(Windowed(&bytes, &counts));
    unsigned char b[8];
    ASSERT_TRUE(kx::ReadAt(f.get(), 100, b, 8));
    const unsigned char fresh[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(kx::WriteAt(f.get(), 102, fresh, 8));
    ASSERT_TRUE(kx::ReadAt(f.get(), 100, b, 8));
    EXPECT_EQ(0, std::memcmp(b + 2, fresh, 6));
    ASSERT_TRUE(kx::TruncateAt(f.get(), 104));
    uint32_t got = 0;
    ASSERT_TRUE(kx::Seek(f.get(), 100));
    ASSERT_TRUE(kx::ReadSome(f.get(), b, 8, &got));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(bytes.size(), 104u);
}

TEST(ReadWindows, AFailingSystemReadIsReportedAndNothingIsServedFromIt) {
    std::vector<unsigned char> bytes = Pattern(9000);
    Counts counts;
    counts.failReadsFrom = 1;
    kx::FileOwner f(Windowed(&bytes, &counts));
    unsigned char b[8];
    EXPECT_FALSE(kx::ReadAt(f.get(), 100, b, 8));
    counts.failReadsFrom = 0;
    ASSERT_TRUE(kx::ReadAt(f.get(), 100, b, 8));
    EXPECT_EQ(0, std::memcmp(b, bytes.data() + 100, 8));
}

}  // namespace
