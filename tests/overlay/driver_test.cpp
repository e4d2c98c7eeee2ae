// The specification block's layout and the paper list, against drivers that the host stand-in
// holds as callback tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/module.h"
#include "frame/work.h"
#include "driver/driver.h"
#include "support/hostdriver.h"
#include "support/allocations.h"

namespace {

// One paper as the fake driver reports it. The name is a std::string so that a test can make it
// longer than the driver's name buffer; FillPapers cuts it to nameSize when copying.
struct Paper {
    uint16_t id;
    int16_t width, length;
    std::string name;
};

// What the fake driver answers; tests change it before each call.
struct FakeState {
    std::vector<uint16_t> specIds = {1};
    std::vector<uint16_t> capabilities = {1, 2};
    std::vector<Paper> papers1, papers2;
    int16_t nameSize = 32;
    int capabilityResult = 1;
    int specResult = 1;
    bool negativeCount = false;
    std::string model = "KX-9000";
    int16_t modelSize = -1;  // the bytes of text 9; -1 the model's length and its terminator
    std::vector<int16_t> resolutions = {300, 600};
} state;

int16_t ModelSize() {
    return state.modelSize >= 0 ? state.modelSize : static_cast<int16_t>(state.model.size() + 1);
}

// Works in two calls. Mode 0 writes the two counts, and another mode writes the values into arrays
// that the caller sized from those counts. A zero capabilityResult fails both.
int KXAPI FakeCapabilities(const char *, uint16_t mode, void *first, void *second) {
    if (!state.capabilityResult) return 0;
    auto *a = static_cast<uint16_t *>(first);
    auto *b = static_cast<uint16_t *>(second);
    if (mode == 0) {
        *a = static_cast<uint16_t>(state.specIds.size());
        *b = static_cast<uint16_t>(state.capabilities.size());
        return 1;
    }
    for (size_t i = 0; i < state.specIds.size(); ++i) a[i] = state.specIds[i];
    for (size_t i = 0; i < state.capabilities.size(); ++i) b[i] = state.capabilities[i];
    return 1;
}

// The block starts with a table of pointers. On 64-bit, index 9 is read from byte 72. Copying the
// bytes avoids any need for the block to be aligned.
void *PointerAt(void *block, int index) {
    void *p;
    std::memcpy(&p, static_cast<unsigned char *>(block) + index * sizeof(void *), sizeof p);
    return p;
}

// Expects each record to hold a pointer to its name buffer already. No terminator is written for
// short names either, so "Letter" reads back as a C string only if the caller zeroed the buffer.
void FillPapers(void *records, const std::vector<Paper> &papers, int16_t nameSize) {
    auto *base = static_cast<unsigned char *>(records);
    for (size_t i = 0; i < papers.size(); ++i) {
        PaperSpec paper;
        // Read the record before changing it, because the name pointer in it is the caller's and
        // has to survive the write back below.
        std::memcpy(&paper, base + i * sizeof paper, sizeof paper);
        paper.width = papers[i].width;
        paper.length = papers[i].length;
        paper.dimension3 = static_cast<uint16_t>(papers[i].width);
        paper.dimension4 = static_cast<uint16_t>(papers[i].length);
        paper.paperId = papers[i].id;
        // Names fill their buffers, without terminator when they are as long as the buffer.
        std::memcpy(const_cast<char *>(paper.name), papers[i].name.data(),
                    std::min<size_t>(papers[i].name.size(), size_t(nameSize)));
        std::memcpy(base + i * sizeof paper, &paper, sizeof paper);
    }
}

int KXAPI FakeSpec(const char *, uint16_t mode, uint16_t, void *p) {
    if (mode == 0) {
        PrinterSpecHeader h{};
        h.list0Count = 2;
        h.paper1Count = static_cast<int16_t>(state.papers1.size());
        h.paper1NameSize = state.nameSize;
        h.paper2Count = static_cast<int16_t>(state.papers2.size());
        h.paper2NameSize = state.nameSize;
        h.list7Count = static_cast<int16_t>(state.resolutions.size());
        h.text9Size = ModelSize();
        if (state.negativeCount) h.list8Count = -1;
        std::memcpy(p, &h, sizeof h);
        return 1;
    }
    if (!state.specResult) return 0;
    std::memcpy(PointerAt(p, 9), state.model.c_str(),
                std::min<size_t>(state.model.size() + 1, size_t(ModelSize())));
    for (size_t i = 0; i < state.resolutions.size(); ++i) {
        auto *list7 = static_cast<unsigned char *>(PointerAt(p, 7));
        list7[2 * i] = static_cast<unsigned char>(state.resolutions[i]);
        list7[2 * i + 1] = static_cast<unsigned char>(uint16_t(state.resolutions[i]) >> 8);
    }
    FillPapers(PointerAt(p, 1), state.papers1, state.nameSize);
    FillPapers(PointerAt(p, 6), state.papers2, state.nameSize);
    return 1;
}

class PaperList : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is shared by the whole file, so changes made by an earlier test or table row
        // are dropped here.
        state = FakeState();
        state.papers1 = {{9, 2100, 2970, "A4 210 x 297 mm"}, {1, 2159, 2794, "Letter"}};
        state.papers2 = {{11, 1480, 2100, "A5"}};
        kxtest::HostDriver d{FakeCapabilities, FakeSpec, nullptr, nullptr, nullptr};
        kxtest::RegisterHostDriver("drv.dll", &d);
        kxtest::HostDriver noCaps{nullptr, FakeSpec, nullptr, nullptr, nullptr};
        kxtest::RegisterHostDriver("nocaps.dll", &noCaps);
        // Cleared so that a 401 found afterwards can only come from the call under test.
        kx::PendingMessageId = 0;
    }
    void TearDown() override {
        kxtest::RegisterHostDriver("drv.dll", nullptr);
        kxtest::RegisterHostDriver("nocaps.dll", nullptr);
    }
    // Returns a copy of the rows and frees the block. The ok flag tells a null result apart from
    // an empty list, since both return no rows.
    std::vector<PaperEntry> Build(const char *module, uint16_t selector, uint16_t specId, bool *ok) {
        // If a successful call left the count unset, this value would make the block size check
        // below fail.
        uint16_t count = 0xFFFF;
        void *h = kx::BuildPaperList("printer", module, selector, &count, specId);
        *ok = h != nullptr;
        std::vector<PaperEntry> rows;
        if (!h) return rows;
        EXPECT_EQ(kx::GlobalBlockSize(h), count * sizeof(PaperEntry));
        auto *p = static_cast<PaperEntry *>(kx::LockGlobalBlock(h));
        rows.assign(p, p + count);
        kx::UnlockGlobalBlock(h);
        kx::FreeGlobalBlock(h);
        return rows;
    }
};

TEST_F(PaperList, PapersOfTheSpecificationInTheirOrder) {
    bool ok;
    auto rows = Build("drv.dll", 1, 1, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].valid, 1);
    EXPECT_EQ(rows[0].paperId, 9);
    EXPECT_EQ(rows[0].width, 2100);
    EXPECT_EQ(rows[0].dimension4, 2970);
    EXPECT_STREQ(rows[0].name, "A4 210 x 297 mm");
    EXPECT_EQ(rows[1].paperId, 1);
    EXPECT_STREQ(rows[1].name, "Letter");
    // Selector 2 takes the second paper list of the same specification, which holds only A5.
    rows = Build("drv.dll", 2, 1, &ok);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].name, "A5");
}

TEST_F(PaperList, LaterSpecificationsAddOnlyNewPaperIds) {
    // Specification 1 is listed twice and gives papers 9 and 1 each time. Plain appending would
    // return four rows.
    state.specIds = {1, 7, 1};
    bool ok;
    auto rows = Build("drv.dll", 1, 1, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(rows.size(), 2u);  // the second match repeats ids 9 and 1
}

TEST_F(PaperList, UnknownSpecificationOrNoPapersGiveTheA4Entry) {
    bool ok;
    // Neither id is in specIds, which holds only 1. The call still succeeds, and the single row
    // shows that the two papers of specification 1 were not taken.
    for (uint16_t specId : {2, 0xFFFF}) {
        auto rows = Build("drv.dll", 1, specId, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].valid, 1);
        EXPECT_EQ(rows[0].width, 2100);
        EXPECT_EQ(rows[0].length, 2970);
        EXPECT_EQ(rows[0].dimension3, 2100);
        EXPECT_EQ(rows[0].dimension4, 2970);
        EXPECT_EQ(rows[0].paperId, 9);
        EXPECT_STREQ(rows[0].name, "A4 210 x 297 mm");
    }
    // Here the specification is listed but has no papers, which gives the same fallback row
    // instead of an empty list.
    state.papers1.clear();
    auto rows = Build("drv.dll", 1, 1, &ok);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].paperId, 9);
}

TEST_F(PaperList, FailuresGiveNullWith401) {
    struct Failure {
        const char *what;
        const char *module;
        // A plain function pointer is enough, because the lambdas capture nothing and change the
        // file's shared state.
        void (*setUp)();
    };
    const Failure failures[] = {
        {"module missing", "missing.dll", [] {}},
        {"no capability callback", "nocaps.dll", [] {}},
        {"capability call fails", "drv.dll", [] { state.capabilityResult = 0; }},
        {"printer specification fill fails", "drv.dll", [] { state.specResult = 0; }},
        {"negative count in the header", "drv.dll", [] { state.negativeCount = true; }},
        {"no memory", "drv.dll", [] { kxtest::FailNextAllocations(1); }},
    };
    for (const Failure &f : failures) {
        // Must come before the row's own setUp, which it would otherwise overwrite; it also undoes
        // the previous row's failure.
        SetUp();
        f.setUp();
        // An arbitrary start value, checked below to show that a failed call leaves the caller's
        // count alone.
        uint16_t count = 77;
        void *h = kx::BuildPaperList("printer", f.module, 1, &count, 1);
        EXPECT_EQ(h, nullptr) << f.what;
        EXPECT_EQ(kx::PendingMessageId, 401u) << f.what;
        EXPECT_EQ(count, 77) << f.what;
        kxtest::FailNextAllocations(0);
    }
}

TEST_F(PaperList, TableAndNamesAreNeverOverrun) {
    state.papers1.clear();
    std::string longName(80, 'N');
    // The ids 300 to 449 are all different, so only the table limit can shorten the list. The last
    // row kept is index 99, with id 399.
    for (uint16_t i = 0; i < 150; ++i) state.papers1.push_back({static_cast<uint16_t>(300 + i), 1000, 1000, longName});
    state.nameSize = 80;  // names fill their buffers without terminator
    bool ok;
    auto rows = Build("drv.dll", 1, 1, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 100u);
    // The 80 characters are cut to 65 and terminated; without a terminator the string would run on
    // past the name.
    EXPECT_EQ(std::string(rows[99].name), std::string(65, 'N'));
    EXPECT_EQ(rows[99].paperId, 399);
    // Names shorter than the driver writes them: cut at the buffer's size.
    state.nameSize = 4;
    // Each buffer now holds four N without a terminator and the next name follows directly, so
    // reading beyond the stated size would return more than "NNNN".
    rows = Build("drv.dll", 1, 1, &ok);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_STREQ(rows[0].name, "NNNN");
}

// The model name and the resolutions, the parts of a specification the library reads besides
// its papers.
TEST_F(PaperList, SpecificationFactsAreTheModelNameAndTheResolutions) {
    struct Case {
        const char *what;
        std::string model;
        int16_t modelSize;
        std::vector<int16_t> resolutions;
        std::string name;
    };
    const Case cases[] = {
        {"as the driver gives them", "KX-9000", -1, {300, 600, 1200}, "KX-9000"},
        {"a name that fills its part without terminator", "ABCDEFGH", 4, {600}, "ABCD"},
        {"a name longer than 260 characters is cut", std::string(300, 'M'), -1, {}, std::string(260, 'M')},
        {"no name, a resolution that reads as negative", "", 0, {-2, 240}, ""},
    };
    for (const Case &c : cases) {
        state.model = c.model;
        state.modelSize = c.modelSize;
        state.resolutions = c.resolutions;
        kx::PrinterSpecFacts facts;
        ASSERT_TRUE(kx::GetPrinterSpecFacts("printer", "drv.dll", 1, &facts)) << c.what;
        EXPECT_EQ(std::string(facts.modelName), c.name) << c.what;
        EXPECT_EQ(facts.resolutions, c.resolutions) << c.what;
    }
    // No specification: nothing read, and nothing left of an earlier reading.
    state.model = "KX-9000";
    state.modelSize = -1;
    kx::PrinterSpecFacts facts;
    ASSERT_TRUE(kx::GetPrinterSpecFacts("printer", "drv.dll", 1, &facts));
    state.specResult = 0;
    EXPECT_FALSE(kx::GetPrinterSpecFacts("printer", "drv.dll", 1, &facts));
    EXPECT_STREQ(facts.modelName, "");
    EXPECT_TRUE(facts.resolutions.empty());
    EXPECT_FALSE(kx::GetPrinterSpecFacts("printer", "missing.dll", 1, &facts));
}

TEST(PrinterSpecFacts, ABlockSmallerThanItsLayoutOrANegativeCountIsNotRead) {
    PrinterSpecHeader h{};
    h.list7Count = 2;
    h.text9Size = 4;
    kx::PrinterSpecLayout l;
    ASSERT_TRUE(kx::LayoutPrinterSpec(h, &l));
    std::vector<unsigned char> block(l.size, 0);
    std::memcpy(block.data() + l.modelName, "KX1", 4);
    block[l.resolutions] = 0x58, block[l.resolutions + 1] = 0x02;  // 600
    kx::PrinterSpecFacts facts;
    ASSERT_TRUE(kx::ReadPrinterSpecFacts(block.data(), block.size(), h, &facts));
    EXPECT_STREQ(facts.modelName, "KX1");
    EXPECT_EQ(facts.resolutions, (std::vector<int16_t>{600, 0}));
    EXPECT_FALSE(kx::ReadPrinterSpecFacts(block.data(), block.size() - 1, h, &facts));
    EXPECT_STREQ(facts.modelName, "");
    EXPECT_TRUE(facts.resolutions.empty());
    EXPECT_FALSE(kx::ReadPrinterSpecFacts(nullptr, block.size(), h, &facts));
    h.list7Count = -1;
    EXPECT_FALSE(kx::ReadPrinterSpecFacts(block.data(), block.size(), h, &facts));
}

TEST(PrinterSpecLayout, PartsFollowEachOtherWithoutGaps) {
    PrinterSpecHeader h{};
    h.list0Count = 3;
    h.paper1Count = 1;
    h.paper1NameSize = 10;
    h.paper2Count = 4;  // more papers in list 2 than in list 1
    h.paper2NameSize = 33;
    h.list3Count = 2;
    h.list7Count = 5;
    h.list8Count = 1;
    h.text9Size = 7;
    h.list10Count = 2;
    kx::PrinterSpecLayout l;
    ASSERT_TRUE(kx::LayoutPrinterSpec(h, &l));
    EXPECT_EQ(l.list0, 88u);
    EXPECT_EQ(l.value2, 88u + 6);
    EXPECT_EQ(l.list3, 96u);
    EXPECT_EQ(l.value4, 100u);
    EXPECT_EQ(l.value5, 102u);
    EXPECT_EQ(l.resolutions, 104u);
    EXPECT_EQ(l.list8, 114u);
    EXPECT_EQ(l.modelName, 116u);
    EXPECT_EQ(l.list10, 123u);
    EXPECT_EQ(l.paperList1, 127u);
    EXPECT_EQ(l.paperNames1, 151u);
    EXPECT_EQ(l.paperList2, 161u);
    EXPECT_EQ(l.paperNames2, 161u + 96);
    size_t parts = 2 * (3 + 2 + 5 + 1 + 2) + 7 + 24 * 5 + 10 + 4 * 33;
    EXPECT_EQ(l.size, 94 + parts);

    std::vector<unsigned char> block(l.size);
    kx::PreparePrinterSpecBlock(block.data(), h, l);
    const size_t expected[11] = {l.list0,      l.paperList1, l.value2,     l.list3,
                                 l.value4,     l.value5,     l.paperList2, l.resolutions,
                                 l.list8,      l.modelName,  l.list10};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(static_cast<unsigned char *>(PointerAt(block.data(), i)), block.data() + expected[i]) << i;
    for (int i = 0; i < 4; ++i) {
        PaperSpec p;
        std::memcpy(&p, block.data() + l.paperList2 + i * 24, sizeof p);
        EXPECT_EQ(reinterpret_cast<const unsigned char *>(p.name), block.data() + l.paperNames2 + i * 33);
    }
    h.text9Size = -2;
    EXPECT_FALSE(kx::LayoutPrinterSpec(h, &l));
}

}  // namespace
