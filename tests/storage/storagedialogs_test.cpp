// The decisions of the storage dialogs: the browser's preselection and answer text, what a
// registration reads and calls, the Delete from Storage controls and the names it acts on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/storagedialogs.h"
#include "printercomm/port.h"

namespace {

using Words = std::vector<std::string>;

// Words are parted by spaces only: "Alpha\tBeta" does not select Beta, though SplitFormNames
// further down takes a tab as a separator. Case counts, a part of a word does not match, an empty
// name matches nothing, and a name with a space in it cannot match, because no single word equals
// it.
TEST(StorageBrowser, PreselectionIsByWholeWordsOfTheText) {
    struct Row {
        const char *text;
        const char *name;
        bool selected;
    } rows[] = {
        {"Alpha Beta", "Alpha", true},   {"Alpha Beta", "Beta", true},  {"Alpha Beta", "Alp", false},
        {"AlphaBeta", "Alpha", false},   {"alpha", "Alpha", false},     {"  Alpha  ", "Alpha", true},
        {"", "Alpha", false},            {"Alpha", "", false},          {"Alpha\tBeta", "Beta", false},
        {"Alpha Beta", "Alpha Beta", false},
    };
    for (const Row &r : rows) EXPECT_EQ(kx::IsWordOfSelection(r.text, r.name), r.selected) << r.text << "|" << r.name;
    // A null text is taken as one without words, so a caller need not test for it first.
    EXPECT_FALSE(kx::IsWordOfSelection(nullptr, "Alpha"));
}

TEST(StorageBrowser, AnswerTextFitsTheRoomOfItsBlock) {
    EXPECT_EQ(kx::JoinSelection({}), "");
    EXPECT_EQ(kx::JoinSelection({"Alpha"}), "Alpha");
    EXPECT_EQ(kx::JoinSelection({"Alpha", "Beta", "Gamma"}), "Alpha Beta Gamma");
    // The longest names still fit: 24 characters and a space each, the terminator last.
    Words longest(200, std::string(24, 'n'));
    // 200 names of 24 characters with 199 spaces between them make 4999 characters. The comparison
    // is strictly less, so a room of 5000 is the smallest that passes and keeps a byte for the
    // terminator.
    EXPECT_LT(kx::JoinSelection(longest).size(), kx::SelectionRoom(longest.size(), false));
    EXPECT_LT(kx::JoinSelection({std::string(24, 'n')}).size(), kx::SelectionRoom(1, true));
}

TEST(RegisterToStorage, WhatARegistrationReadsAndCalls) {
    using kx::RegisterRoad;
    // The stored list is expected to be read only when three things meet: code 151, a channel
    // library, and a local or network port. Taking one of them away turns readsList off while the
    // road stays as the code gives it.
    struct Row {
        int16_t code;
        int connection;
        bool library;
        RegisterRoad road;
        kx::DateTextKind kind;
        bool readsList;
    } rows[] = {
        // The plain codes never ask the printer.
        {-151, kx::kPortNetwork, true, RegisterRoad::Plain, kx::kDateAndTime, false},
        {-152, kx::kPortLocal, true, RegisterRoad::Plain, kx::kDateTimeAndMillis, false},
        {151, kx::kPortLocal, true, RegisterRoad::Extended, kx::kDateTimeAndMillis, true},
        {151, kx::kPortNetwork, true, RegisterRoad::Extended, kx::kDateTimeAndMillis, true},
        {151, kx::kPortNetwork, false, RegisterRoad::Extended, kx::kDateTimeAndMillis, false},
        {151, kx::kPortNoPrinter, true, RegisterRoad::Extended, kx::kDateTimeAndMillis, false},
        {151, kx::kPortUndetermined, true, RegisterRoad::Extended, kx::kDateTimeAndMillis, false},
        {150, kx::kPortLocal, true, RegisterRoad::None, kx::kDateTimeAndMillis, false},
    };
    for (const Row &r : rows) {
        kx::RegisterPlan p = kx::PlanRegistration(r.code, r.connection, r.library);
        EXPECT_EQ(p.road, r.road) << r.code << " " << r.connection;
        EXPECT_EQ(p.dateKind, r.kind) << r.code;
        EXPECT_EQ(p.readsStoredList, r.readsList) << r.code << " " << r.connection << " " << r.library;
    }
    // A filter of 0 lets colour 2 through; a filter of 1 passes colour 1 and stops colour 2.
    EXPECT_TRUE(kx::PassesColourFilter(0, 2));
    EXPECT_TRUE(kx::PassesColourFilter(1, 1));
    EXPECT_FALSE(kx::PassesColourFilter(1, 2));
}

TEST(DeleteFromStorage, ControlStates) {
    // The wanted states stand in the order names, remove, sample, browse, thumbnail. In the facts
    // the fifth value is the "All" choice and the sixth an empty text: with the sixth true and
    // "All" off, remove and sample are expected to be off.
    struct Row {
        kx::DeleteDialogFacts facts;
        kx::DeleteControlState want;
    } rows[] = {
        // Plain exports: never Browse or Thumbnail, whatever the printer.
        {{-161, false, false, kx::kPortNetwork, false, true}, {true, false, false, false, false}},
        {{-162, false, false, 0, false, false}, {true, true, true, false, false}},
        {{-161, false, false, 0, true, false}, {false, true, false, false, false}},
        // "All": the text does not matter.
        {{161, true, true, kx::kPortNetwork, true, true}, {false, true, false, true, false}},
        // Extended over a local channel: Browse, never Thumbnail.
        {{161, true, true, kx::kPortLocal, false, false}, {true, true, true, true, false}},
        {{161, true, true, kx::kPortNetwork, false, false}, {true, true, true, true, true}},
        {{161, true, true, kx::kPortNetwork, false, true}, {true, false, false, true, false}},
        // Without a channel library, or for a file or unknown port: neither.
        {{161, true, false, kx::kPortNetwork, false, false}, {true, true, true, false, false}},
        {{161, true, true, kx::kPortNoPrinter, false, false}, {true, true, true, false, false}},
        {{161, true, true, kx::kPortUndetermined, false, false}, {true, true, true, false, false}},
    };
    // The row number goes into the failure messages, counted from 0 and across the comments
    // between the rows.
    int i = 0;
    for (const Row &r : rows) {
        kx::DeleteControlState s = kx::DeleteControlStates(r.facts);
        EXPECT_EQ(s.names, r.want.names) << "row " << i;
        EXPECT_EQ(s.remove, r.want.remove) << "row " << i;
        EXPECT_EQ(s.sample, r.want.sample) << "row " << i;
        EXPECT_EQ(s.browse, r.want.browse) << "row " << i;
        EXPECT_EQ(s.thumbnail, r.want.thumbnail) << "row " << i;
        ++i;
    }
}

// Spaces and tabs both part the names, and a run of them gives no empty name. A dot does not part:
// "a.b" comes back whole, and judging it is left to a later step.
TEST(DeleteFromStorage, NamesOfTheEditText) {
    EXPECT_EQ(kx::SplitFormNames("Alpha a.b Gamma"), (Words{"Alpha", "a.b", "Gamma"}));
    EXPECT_EQ(kx::SplitFormNames(" \tAlpha\t\tBeta  "), (Words{"Alpha", "Beta"}));
    EXPECT_EQ(kx::SplitFormNames(""), Words{});
    EXPECT_EQ(kx::SplitFormNames(" \t "), Words{});
    EXPECT_EQ(kx::SplitFormNames(nullptr), Words{});
    // Splitting does not shorten a name, however long. With at(0) an empty result ends in an
    // exception instead of a read outside the vector.
    EXPECT_EQ(kx::SplitFormNames(std::string(5000, 'n').c_str()).at(0).size(), 5000u);

    struct Row {
        const char *text;
        bool opens;
        const char *name;
    } rows[] = {
        {"", false, ""},        {" \t ", false, ""},  {"Alpha", true, "Alpha"},
        {"  Alpha", true, "Alpha"},
        // Blanks after the one name would ask the printer for another form.
        {"Alpha  ", true, "Alpha"},
        // A second name: the preview page without a form.
        {"Alpha Beta", true, ""},  {"Alpha\tBeta", true, ""},
    };
    for (const Row &r : rows) {
        // The start value shows whether the function wrote a name: for "Alpha Beta" an empty name
        // is expected, so leaving "unchanged" there would fail. Where nothing opens, the name is
        // not looked at.
        std::string name = "unchanged";
        EXPECT_EQ(kx::ThumbnailName(r.text, &name), r.opens) << "[" << r.text << "]";
        if (r.opens) EXPECT_EQ(name, r.name) << "[" << r.text << "]";
    }
}

}  // namespace
