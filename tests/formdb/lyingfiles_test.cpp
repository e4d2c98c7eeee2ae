// Database files that lie, made by changing bytes of a whole database at random: every
// operation must keep to its buffers (the sanitizers watch) and give its failure result or a
// result read from within the files, never crash.
#include <gtest/gtest.h>

#include <random>

#include "formdb/deletion.h"
#include "formdb/formfiles.h"
#include "formdb/formpaper.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/overlayfile.h"
#include "support/dbfiles.h"

using namespace dbtest;

namespace {

// Damages one file of a sound three-file database in each of 600 rounds and runs readers and
// editors over it. Build makes the database through the operations, the test keeps the sound
// bytes, and Mutate changes one copy. Results inside the rounds are ignored on purpose: a round
// fails only by crashing or by a sanitizer report. All three files are restored before each round,
// so damage and edits do not pile up.
constexpr const char *kGroup = "C:\\FORMS\\_Z3001.FGP";

// An ASSERT here leaves Build only, not the test that called it.
void Build() {
    ASSERT_EQ(kx::AddFormRecord(1, "Invoice", "first", kGroup, 1), 1);
    ASSERT_EQ(kx::AddFormRecord(2, "Letter", "", "C:\\FORMS\\", 2), 1);
    ASSERT_EQ(kx::AddFormRecord(-1, "P", "", "17", 1), 1);
    unsigned char img[34];
    for (int i = 0; i < 4; ++i) {
        // The resolutions 300, 600, 900 and 1200 keep the four entries distinct.
        Image(img, 1, uint16_t(300 * (i + 1)), 9);
        std::string name = "_Z30010" + std::to_string(i) + ".KZP";
        ASSERT_EQ(kx::AddOverlayEntry(kGroup, name.c_str(), img, i ? nullptr : "drv",
                                      i ? nullptr : "_E.KZ3"),
                  1);
    }
}

// Kind 0 cuts the file short. Otherwise one to four bytes change: kinds 1 to 4 aim at offsets 24
// to 63 and the rest anywhere, while odd kinds store an edge value and even kinds shift the old
// byte by up to 3. A shift may be 0, so some rounds run on undamaged bytes.
void Mutate(Bytes &b, std::mt19937 &rng) {
    // With no bytes, b.size() - 1 below would wrap to a huge offset.
    if (b.empty()) return;
    int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (kind == 0) {
        b.resize(std::uniform_int_distribution<size_t>(0, b.size())(rng));
        return;
    }
    // Counts, slots, indexes and lengths are where lies hurt: favour the headers and small
    // values near the edges.
    int changes = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int c = 0; c < changes; ++c) {
        size_t at = std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng);
        // In a group information file these are the header fields after the 24-byte magic; the
        // lists have shorter headers, so there it also reaches slots or record bytes.
        if (kind < 5 && b.size() > 64) at = std::uniform_int_distribution<size_t>(24, 63)(rng);
        static const unsigned char values[] = {0, 1, 2, 0x7F, 0x80, 0xFE, 0xFF};
        // The cast wraps at the ends: 1 - 3 becomes 254, a small count turned large.
        b[at] = kind % 2 ? values[std::uniform_int_distribution<int>(0, 6)(rng)]
                         : static_cast<unsigned char>(b[at] + std::uniform_int_distribution<int>(-3, 3)(rng));
    }
}

TEST(LyingFiles, OperationsStayWithinTheirBuffers) {
    FreshDrive();
    Build();
    const char *files[] = {kFormList, kGroupList, kGroup};
    Bytes good[3];
    for (int i = 0; i < 3; ++i) good[i] = Read(files[i]);
    // The fixed seed repeats the same damage from run to run with the same standard library.
    std::mt19937 rng(7);
    for (int round = 0; round < 600; ++round) {
        for (int i = 0; i < 3; ++i) Write(files[i], good[i]);
        int which = round % 3;
        Bytes lie = good[which];
        Mutate(lie, rng);
        Write(files[which], lie);
        char name[25] = "", desc[250], path[261], out[261];
        uint16_t flags = 0, source = 0, orientation = 0;
        unsigned char img[34];
        Image(img, 1, 600, 9);
        OverlaySettings s{};
        s.orientation = 1;
        s.resolution = 900;
        s.colour = 2;
        s.zoomRate = 100;
        PaperEntry list[1] = {{1, 2100, 2970, 0, 0, 9, "A4"}};
        uint32_t entryFlags[8] = {1, 0, 1, 0, 1, 0, 1, 0};
        // Readers first, then the editing operations.
        kx::FindFormRecord(1, name, desc, path, &flags, &source);
        kx::GetGroupInfoPath(1, path);
        kx::GetOverlayEntryCount(1);
        kx::GetFormFilesSize(1);
        kx::FindFormPaperInList(1, 1, list, &orientation);
        kx::GetFormEditorFile(1, out);
        kx::FindOverlayEntry(kGroup, img, out, nullptr);
        kx::MakeOverlayFileName(&s, kGroup, out);
        switch (round % 6) {
            case 0: kx::AddOverlayEntry(kGroup, "_Z300109.KZP", img, "longer driver text", nullptr); break;
            case 1: kx::ReplaceOverlayFileName(kGroup, 1, "X.KZP"); break;
            case 2: kx::DeleteOverlayEntries(1, entryFlags); break;
            case 3: kx::SetGroupNameEntry(kGroupList, 0, "C:\\NEW"); break;
            case 4: kx::AddFormRecord(3, "Third", "", "C:\\FORMS\\", 1); break;
            case 5: kx::DeleteFormRecord(which == 0 ? 2 : 1); break;
        }
        // Runs after whichever edit the round chose, so it also meets a database that edit has
        // changed.
        kx::UpdateFormRecord(2, "Renamed", "d", "C:\\NEW\\", 1, &flags, &source);
        {
            kx::FileOwner f(kx::OpenFile(kGroup, kx::FileMode::Update));
            // The open may fail, so the handle is tested first. Index 2 may be beyond a damaged or
            // shortened entry list.
            if (f) kx::RemoveOverlayEntry(f.get(), kGroup, 2);
        }
    }
}

}  // namespace
