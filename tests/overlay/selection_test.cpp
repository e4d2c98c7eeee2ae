// The selection's decisions: the device overlay file check and which controls of the overlay
// source choice a person can use, by call code, port kind and mode.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/selection.h"

namespace {

TEST(DeviceFileName, RefusesWhatCannotBeADeviceOverlayFile) {
    struct {
        const char *text;
        uint32_t id;
    } cases[] = {
        {"C:\\FORMS\\INVOICE.KZP", 0},
        {"C:\\FORMS\\invoice.kzp", 0},
        {"C:\\FORMS\\in voice.KzP", 0},
        {"INVOICE.KZP", 0},
        {"C:\\_FORMS\\A.KZP", 0},  // an underscore in the directory is no file name
        {"", 411},
        {" \t ", 411},
        {"C:\\FORMS\\_Z30001.KZP", 411},
        {"C:\\FORMS\\A.TXT", 411},
        {"C:\\FORMS\\A.KZPX", 411},
        {"C:\\FORMS\\A.KZ", 411},
        {"C:\\FORMS\\A", 411},
        {"C:\\FORMS\\.KZP", 0},
        {"C:A.KZP", 411},
        {"C:\\FORMS\\a/b.KZP", 411},
        {"C:\\FORMS\\a;b.KZP", 411},
        {"C:\\FORMS\\a*.KZP", 411},
        {"C:\\FORMS\\a?.KZP", 411},
        {"C:\\FORMS\\a\"b.KZP", 411},
        {"C:\\FORMS\\a<b.KZP", 411},
        {"C:\\FORMS\\a>b.KZP", 411},
        {"C:\\FORMS\\a|b.KZP", 411},
        {"C:\\FORMS\\A.KZP\\", 411},
    };
    for (const auto &c : cases) EXPECT_EQ(kx::CheckDeviceFileName(c.text), c.id) << c.text;
    EXPECT_EQ(kx::CheckDeviceFileName(nullptr), 411u);
}

TEST(DeviceLocation, FilesStoredFormsAndPrinterNumbers) {
    EXPECT_TRUE(kx::IsFileLocation("C:\\FORMS\\A.KZP"));
    EXPECT_TRUE(kx::IsFileLocation("12a"));
    EXPECT_FALSE(kx::IsFileLocation("12"));
    EXPECT_FALSE(kx::IsFileLocation(""));
    EXPECT_FALSE(kx::IsFileLocation("\x01" "FORM1"));
    EXPECT_TRUE(kx::IsStoredLocation("\x02" "FORM1"));
    EXPECT_FALSE(kx::IsStoredLocation("C:\\A.KZP"));
}

TEST(SourceLayout, EnableRulesByCallCodePortKindAndMode) {
    struct Case {
        int16_t code;
        int port;
        bool print, storage, library;
        // storage choice, file field, browse, storage name, sample and list, thumbnail, front/back
        bool choice, file, browse, name, jobs, thumbnail, side;
    } cases[] = {
        // The file layout: the same for every code and port.
        {-101, 0, true, false, false, true, true, true, false, false, false, false},
        {101, 3, true, false, true, true, true, true, false, false, false, false},
        // The storage layout of the driver's own codes: no browse, no thumbnail.
        {-102, 0, true, true, false, true, false, false, true, true, false, true},
        {-103, 3, true, true, true, true, false, false, true, true, false, true},
        // Code 101: browse for local and network ports with a channel library, thumbnail for
        // network ports only.
        {101, 0, true, true, true, true, false, false, true, true, false, true},
        {101, 1, true, true, true, true, false, false, true, true, false, true},
        {101, 2, true, true, true, true, false, true, true, true, false, true},
        {101, 3, true, true, true, true, false, true, true, true, true, true},
        {101, 3, true, true, false, true, false, false, true, true, true, true},
        // Record mode: only the file.
        {101, 3, false, true, true, false, true, true, false, false, false, false},
        {-102, 0, false, false, false, false, true, true, false, false, false, false},
    };
    for (const Case &c : cases) {
        kx::SourceControls s = kx::SourceLayout(c.code, c.port, c.print, c.storage, c.library);
        std::string what = std::to_string(c.code) + " port " + std::to_string(c.port) + (c.print ? " print" : " record") +
                           (c.storage ? " storage" : " file") + (c.library ? " library" : "");
        EXPECT_EQ(s.storageChoice, c.choice) << what;
        EXPECT_EQ(s.fileField, c.file) << what;
        EXPECT_EQ(s.browse, c.browse) << what;
        EXPECT_EQ(s.storageName, c.name) << what;
        EXPECT_EQ(s.printSample, c.jobs) << what;
        EXPECT_EQ(s.printList, c.jobs) << what;
        EXPECT_EQ(s.thumbnail, c.thumbnail) << what;
        EXPECT_EQ(s.frontBack, c.side) << what;
    }
}

}  // namespace
