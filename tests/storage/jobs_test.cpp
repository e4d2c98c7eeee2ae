// The storage jobs' bytes, and what the operations send, ask and answer, on the host (the
// spooler stand-in records every document).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "frame/module.h"
#include "storage/jobs.h"
#include "support/hostboxes.h"
#include "support/hostdriver.h"
#include "support/hostspooler.h"
#include "support/jobpages.h"

namespace {

using kxtest::Page;

std::string Text(const kx::JobBytes &b) { return std::string(b.begin(), b.end()); }

TEST(StorageJobBytes, ListAndDelete) {
    EXPECT_EQ(Text(kx::BuildFormListJob()), std::string("\x1b\x01@KJL PRINT FORMOVERLAYLIST\n\x1b\x01@KJL \n"));
    EXPECT_EQ(kx::BuildFormListJob().size(), 37u);

    const std::string head = "\x1b\x01@KJL \n@KJL EN LA=VELLUM-COLOR\n\x1d" "10pmE\x1d" "0mmE";
    const std::string tail = "\x1b\x01@KJL \n";
    kx::JobBytes job;
    ASSERT_TRUE(kx::BuildDeleteJob("A1", &job));
    EXPECT_EQ(Text(job), head + "\x1d" "6dfo{M\x01\x02\x03\x04" "A1" + tail);
    ASSERT_TRUE(kx::BuildDeleteJob(nullptr, &job));
    EXPECT_EQ(Text(job), head + "\x1d" "7dfo{M\xfc\xfd\xfe\xff" "ALL" + tail);
    const std::string longest(24, 'n');
    ASSERT_TRUE(kx::BuildDeleteJob(longest.c_str(), &job));
    EXPECT_EQ(Text(job), head + "\x1d" "28dfo{M\x01\x02\x03\x04" + longest + tail);

    // Names the storage cannot hold build nothing.
    job = {1, 2, 3};
    EXPECT_FALSE(kx::BuildDeleteJob("", &job));
    EXPECT_FALSE(kx::BuildDeleteJob(std::string(25, 'n').c_str(), &job));
    EXPECT_EQ(job, (kx::JobBytes{1, 2, 3}));
}

TEST(StorageJobBytes, SamplePagesByGenerationAndScale) {
    const int16_t dpi[] = {300, 600, 1200};
    kx::JobBytes job;
    uint32_t skipped = 9;
    ASSERT_TRUE(kx::BuildSampleJob(kx::SampleGeneration::First, "Inv", dpi, 2, 2, &job, &skipped));
    EXPECT_EQ(Text(job), Page(300, false, true, "Inv", "24", "60", "45") +
                             Page(600, false, true, "Inv", "12", "120", "90") + "\x1b\x01");
    EXPECT_EQ(skipped, 0u);
    ASSERT_TRUE(kx::BuildSampleJob(kx::SampleGeneration::Second, "Inv", dpi + 2, 1, 1, &job, nullptr));
    EXPECT_EQ(Text(job), Page(1200, true, false, "Inv", "06", "240", "180") + "\x1b\x01");

    // Mode 0: a monochrome pass, then a colour pass, a page per resolution in each.
    ASSERT_TRUE(kx::BuildSampleJob(kx::SampleGeneration::Second, "F", dpi, 3, 0, &job, nullptr));
    std::string expected;
    for (bool colour : {false, true}) {
        expected += Page(300, colour, false, "F", "24", "60", "45");
        expected += Page(600, colour, false, "F", "12", "120", "90");
        expected += Page(1200, colour, false, "F", "06", "240", "180");
    }
    EXPECT_EQ(Text(job), expected + "\x1b\x01");
}

TEST(StorageJobBytes, SampleEdgeCases) {
    kx::JobBytes job;
    uint32_t skipped = 9;
    // No resolutions: the job end alone.
    ASSERT_TRUE(kx::BuildSampleJob(kx::SampleGeneration::First, "F", nullptr, 0, 0, &job, &skipped));
    EXPECT_EQ(Text(job), "\x1b\x01");
    EXPECT_EQ(skipped, 0u);
    // Under 300 dpi (and the nonsense below zero) there is no scale: those pages are left out
    // and counted, the others are sent.
    const int16_t odd[] = {150, 300, 0, -600, 2400, 299};
    ASSERT_TRUE(kx::BuildSampleJob(kx::SampleGeneration::First, "F", odd, 6, 0, &job, &skipped));
    EXPECT_EQ(skipped, 4u);
    std::string expected;
    for (bool colour : {false, true}) {
        expected += Page(300, colour, true, "F", "24", "60", "45");
        expected += Page(2400, colour, true, "F", "03", "480", "360");
    }
    EXPECT_EQ(Text(job), expected + "\x1b\x01");
    // Other colour modes and unusable names build nothing.
    job = {7};
    const int16_t one[] = {600};
    for (uint8_t mode : {3, 255}) {
        EXPECT_FALSE(kx::BuildSampleJob(kx::SampleGeneration::First, "F", one, 1, mode, &job, nullptr));
    }
    EXPECT_FALSE(kx::BuildSampleJob(kx::SampleGeneration::First, "", one, 1, 0, &job, nullptr));
    EXPECT_FALSE(kx::BuildSampleJob(kx::SampleGeneration::Second, std::string(25, 'x').c_str(), one, 1, 0,
                                    &job, nullptr));
    EXPECT_EQ(job, kx::JobBytes{7});
}

// A driver whose printer specification lists the resolutions the test sets.
std::vector<uint16_t> resolutions;
int specResult = 1;

int KXAPI SpecWithResolutions(const char *, uint16_t mode, uint16_t specId, void *p) {
    if (specId != 4) return 0;
    if (mode == 0) {
        PrinterSpecHeader h{};
        h.list0Count = 1;
        h.list3Count = 2;
        h.list7Count = static_cast<int16_t>(resolutions.size());
        h.text9Size = 8;
        std::memcpy(p, &h, sizeof h);
        return 1;
    }
    if (!specResult) return 0;
    unsigned char *list7;
    std::memcpy(&list7, static_cast<unsigned char *>(p) + 7 * sizeof(void *), sizeof list7);
    std::memcpy(list7, resolutions.data(), resolutions.size() * 2);
    // A driver that moves its own pointer changes nothing: the list is read where it was laid out.
    void *elsewhere = nullptr;
    std::memcpy(static_cast<unsigned char *>(p) + 7 * sizeof(void *), &elsewhere, sizeof elsewhere);
    return 1;
}

class StorageJobs : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::HostSpooler().documents.clear();
        kxtest::HostSpooler().answer = 1;
        kxtest::HostBoxes().questionAnswer = 6;
        resolutions = {300, 600};
        specResult = 1;
        kxtest::HostDriver d{nullptr, SpecWithResolutions, nullptr, nullptr, nullptr};
        kxtest::RegisterHostDriver("drv.dll", &d);
    }
    void TearDown() override {
        kxtest::RegisterHostDriver("drv.dll", nullptr);
        kxtest::HostBoxes().questionAnswer = 6;
        kxtest::HostSpooler().answer = 1;
    }
    static std::string Asked() {
        const auto &boxes = kxtest::HostBoxes().boxes;
        return boxes.empty() ? "" : boxes.back().text;
    }
};

TEST_F(StorageJobs, ListAndDeleteDocuments) {
    int shown = kxtest::HostBoxes().shown;
    EXPECT_EQ(kx::SendFormListJob(nullptr, "P1"), 1);
    EXPECT_EQ(kxtest::HostBoxes().shown, shown + 1);
    EXPECT_EQ(Asked(), "Do you want to print a list of the form overlays in the storage?");
    EXPECT_EQ(kxtest::HostBoxes().lastStyle, 0x24u);
    kxtest::HostBoxes().questionAnswer = 7;
    EXPECT_EQ(kx::SendFormListJob(nullptr, "P1"), 0);  // declined: nothing sent
    kxtest::HostBoxes().questionAnswer = 6;

    shown = kxtest::HostBoxes().shown;
    EXPECT_EQ(kx::SendDeleteJob("P1", "A1"), 1);
    EXPECT_EQ(kx::SendDeleteJob("P1", nullptr), 1);
    EXPECT_EQ(kx::SendDeleteJob("P1", "bad name with more than 24 chars"), 0);
    EXPECT_EQ(kxtest::HostBoxes().shown, shown);  // deleting asks nothing
    ASSERT_EQ(kxtest::HostSpooler().documents.size(), 3u);
    EXPECT_EQ(kxtest::HostSpooler().documents[0].document, "Storage Form List");
    EXPECT_EQ(kxtest::HostSpooler().documents[0].printer, "P1");
    EXPECT_EQ(kxtest::HostSpooler().documents[1].document, "Remove from Storage");
    kx::JobBytes all;
    kx::BuildDeleteJob(nullptr, &all);
    EXPECT_EQ(kxtest::HostSpooler().documents[2].bytes, all);

    kxtest::HostSpooler().answer = 0;  // the spooler refuses: a failure, without a message
    shown = kxtest::HostBoxes().shown;
    EXPECT_EQ(kx::SendDeleteJob("P1", "A1"), 0);
    EXPECT_EQ(kx::SendFormListJob(nullptr, "P1"), 0);
    EXPECT_EQ(kxtest::HostBoxes().shown, shown + 1);  // the question only
}

TEST_F(StorageJobs, SamplesFromTheDriversResolutions) {
    int shown = kxtest::HostBoxes().shown;
    EXPECT_EQ(kx::SendSampleJob(nullptr, "Inv", "P1", "drv.dll", 4, 2), 1);
    EXPECT_EQ(kxtest::HostBoxes().shown, shown + 1);
    EXPECT_EQ(Asked(), "Do you want to print a sample?");
    ASSERT_EQ(kxtest::HostSpooler().documents.size(), 1u);
    EXPECT_EQ(kxtest::HostSpooler().documents[0].document, "Storage Form");
    EXPECT_EQ(Text(kxtest::HostSpooler().documents[0].bytes), Page(300, false, true, "Inv", "24", "60", "45") +
                                                      Page(600, false, true, "Inv", "12", "120", "90") +
                                                      "\x1b\x01");
    // The second generation asks only when told to.
    shown = kxtest::HostBoxes().shown;
    EXPECT_EQ(kx::SendSample2Job(nullptr, "Inv", "P1", "drv.dll", 4, 1, 0), 1);
    EXPECT_EQ(kxtest::HostBoxes().shown, shown);
    EXPECT_EQ(Text(kxtest::HostSpooler().documents[1].bytes), Page(300, true, false, "Inv", "24", "60", "45") +
                                                      Page(600, true, false, "Inv", "12", "120", "90") +
                                                      "\x1b\x01");
    kxtest::HostBoxes().questionAnswer = 7;
    EXPECT_EQ(kx::SendSample2Job(nullptr, "Inv", "P1", "drv.dll", 4, 1, 1), 0);
    EXPECT_EQ(kx::SendSampleJob(nullptr, "Inv", "P1", "drv.dll", 4, 1), 0);
    kxtest::HostBoxes().questionAnswer = 6;
    EXPECT_EQ(kxtest::HostSpooler().documents.size(), 2u);

    // Without a specification nothing is asked or sent.
    shown = kxtest::HostBoxes().shown;
    EXPECT_EQ(kx::SendSampleJob(nullptr, "Inv", "P1", "drv.dll", 5, 0), 0);  // unknown id
    EXPECT_EQ(kx::SendSampleJob(nullptr, "Inv", "P1", "missing.dll", 4, 0), 0);
    specResult = 0;
    EXPECT_EQ(kx::SendSampleJob(nullptr, "Inv", "P1", "drv.dll", 4, 0), 0);
    EXPECT_EQ(kxtest::HostBoxes().shown, shown);
    specResult = 1;
    // An unknown colour mode: no job. An empty resolution list: the job end alone.
    EXPECT_EQ(kx::SendSample2Job(nullptr, "Inv", "P1", "drv.dll", 4, 3, 0), 0);
    resolutions.clear();
    EXPECT_EQ(kx::SendSample2Job(nullptr, "Inv", "P1", "drv.dll", 4, 0, 0), 1);
    ASSERT_EQ(kxtest::HostSpooler().documents.size(), 3u);
    EXPECT_EQ(Text(kxtest::HostSpooler().documents[2].bytes), "\x1b\x01");
}

TEST_F(StorageJobs, StoredFormSampleAndLookUp) {
    // A zero colour flag: two passes, the printer is not asked.
    EXPECT_EQ(kx::PrintStoredFormSample(nullptr, "Inv", "P1", "drv.dll", "KBAPI.DLL", 4, 0), 1);
    ASSERT_EQ(kxtest::HostSpooler().documents.size(), 1u);
    EXPECT_EQ(Text(kxtest::HostSpooler().documents[0].bytes),
              Page(300, false, false, "Inv", "24", "60", "45") + Page(600, false, false, "Inv", "12", "120", "90") +
                  Page(300, true, false, "Inv", "24", "60", "45") + Page(600, true, false, "Inv", "12", "120", "90") +
                  "\x1b\x01");
    // The spooler refusing changes nothing of the answer: the sample was tried.
    kxtest::HostSpooler().answer = 0;
    EXPECT_EQ(kx::PrintStoredFormSample(nullptr, "Inv", "P1", "drv.dll", nullptr, 4, 1), 1);
    kxtest::HostSpooler().answer = 1;
    kxtest::HostBoxes().questionAnswer = 7;
    EXPECT_EQ(kx::PrintStoredFormSample(nullptr, "Inv", "P1", "drv.dll", nullptr, 4, 0), 0);
    kxtest::HostBoxes().questionAnswer = 6;

    // No printer answers on the host: the look-up says so once and clears its outputs.
    unsigned char fmi[256];
    std::memset(fmi, 0xAA, sizeof fmi);
    uint32_t length = 5;
    int shown = kxtest::HostBoxes().shown;
    EXPECT_EQ(kx::FindStoredForm(nullptr, "P1", "KBAPI.DLL", "Inv", fmi, &length), -1);
    EXPECT_EQ(kxtest::HostBoxes().shown, shown + 1);
    EXPECT_EQ(Asked(), "Cannot connect to printer.");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(fmi[0], 0);
    EXPECT_EQ(fmi[255], 0);
    // With a colour flag the stored form must be found first.
    size_t sent = kxtest::HostSpooler().documents.size();
    EXPECT_EQ(kx::PrintStoredFormSample(nullptr, "Inv", "P1", "drv.dll", "KBAPI.DLL", 4, 1), 0);
    EXPECT_EQ(kxtest::HostSpooler().documents.size(), sent);
}

}  // namespace
