// The string table as the DLL carries it: every text exactly, read back from the real DLL.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/wintest.h"

namespace {

// Pairs a string resource id with the text the DLL must return for it. EveryTextIsExact looks up
// each row through DllText, and NoTextBesidesTheTable probes ids that have no row, so a string
// added to the resources needs a row here and, if its id is probed there, removal from that list.
struct Text {
    // The number passed to LoadStringA. Ids have gaps, such as 210 and 211, so one can't be
    // derived from a row's position.
    UINT id;
    // The raw text before any formatting: newlines, ampersands and %ld stand as stored. Id 320 is
    // a single space, which differs from having no text.
    const char *text;
};

// The vocabulary of the library, written out independently of the resource script.
const Text kTexts[] = {
    {200, "Undefined"}, {201, "No Form name"}, {202, "Directory name"}, {203, "Open File"},
    {204, "Form File (*.KZP,*.KZC)"}, {205, "*.KZP;*.KZC"}, {206, "Form File(*.KZP)"},
    {207, "*.KZP"}, {208, "Form File(*.KZC)"}, {209, "*.KZC"}, {212, "Form Overlay"},
    {213, "&What's This?"}, {300, "None"}, {301, "High Speed"}, {302, "High Quality"},
    {303, "CRT"}, {304, "Standard"}, {305, "Portrait"}, {306, "Landscape"}, {307, "Color"},
    {308, "Black"}, {309, "Front"}, {310, "Back"}, {311, "Pages"}, {312, "(Common)"},
    {313, "&Add Form Name..."}, {314, "&Setting File..."}, {315, "&Form Name:"}, {316, "&File:"},
    {318, "Halftoning"}, {319, "Enh.MG"}, {320, " "}, {321, "Paper Size"}, {322, "Orientation"},
    {323, "Color"}, {324, "Resolution"}, {325, "Print Mode"}, {326, "Zoom Rate"},
    {327, "Output Paper"}, {328, "Print Layout"},
    {400, "Could not create overlay data because of insufficient free disk space."},
    {401, "Could not obtain work area because of insufficient free memory."},
    {402, "Cannot find file name in the form list."},
    {403, "The form name list file is damaged."},
    {404, "Failed to register form."},
    {405, "Cannot use this form name. Specify another form name."},
    {406, "Specified form name already exists. Specify another form name."},
    {407, "Failed to delete form."},
    {408, "Failed to delete overlay data."},
    {409, "Failed to register form in the existing file."},
    {410, "There is already an overlay data file which matches the current overlay settings.\nAre you sure you want to replace?"},
    {411, "Cannot use this file name. Specify another file name."},
    {412, "There are differences about paper size or printing orientation between the form name and the overlay data file. Please select a form which matches the overlay data file settings in regard to paper size and printing orientation."},
    {413, "Cannot create a form with more than %ld data elements."},
    {414, "Cannot create a form overlay data with more than %ld data elements."},
    {415, "Cannot delete the file was created by KAXON Zeppa!2. Specify another file name."},
    {416, "Cannot use the file was created by KAXON Zeppa!2. Specify another file name."},
    {417, "Cannot create form overlay data.\nPlease check free disk space."},
    {418, "The length of the file name is too long. Please shorten the name."},
    {419, "Cannot connect to printer."},
    {420, "Cannot connect to printer.\nDo you want to continue printing?"},
    {421, " is not registered."},
    {500, "The form file printing mode to match the current printer setting is ["},
    {501, "]."},
    {502, "Do you want to delete the specified form?"},
    {503, "Do you want to register the specified forms?"},
    {504, "The form(s) you have designated will be deleted from the printer's storage. Do you want to proceed?"},
    {505, "Do you want to print a list of the form overlays in the storage?"},
    {506, "Do you want to print a sample?"},
    {600, "You have not selected a form.  You will not be able to print overlay data. Do you want to change your settings?"},
    {601, "You have not selected a form. You will not be able to use print overlay data. Do you want to create one?"},
    {602, "Cannot use the file was created by KAXON Zeppa!2.\nYou will not be able to use print overlay data.\nDo you want to create one?"},
    {603, "Cannot find the overlay file which matches the current driver settings.\nIf you do not select a new one, you will not be able to print overlay data. Do you want to change your settings?"},
    {604, "There is already an overlay data file which matches the current driver settings.\nAre you sure you want to overwrite?"},
    {605, "There are differences about paper size or printing orientation between the current driver settings and the form. If you do not correct this you will not be able to create overlay data. Do you want to correct the settings?"},
    {606, "Specified file already exists.\nAre you sure you want to overwrite?"},
    {607, "Form is not registered."},
    {608, "Could not find overlay data file to match printer settings."},
    {609, "Cannot save the form overlay information."},
    {610, "Cannot access printer's ROM Modules."},
    {611, "Specified directory does not exist. Specify another directory."},
    {612, "Specified file already exists."},
    {613, "Failed to move file.\n Please check free disk space."},
    {614, "Failed to move file."},
    {615, "Specified file does not exist."},
    {616, "Cannot use the form overlay function because of insufficient memory."},
    {617, "The specified form name is not registered in the form name list file."},
    {618, "Please select printer."},
    {619, "Please select overlay data."},
    {620, "Cannot delete the form name because some edited files are registered with this form."},
    {650, "An Edit Form dialog box from a different printer driver is currently open. You can open only one Edit Form dialog box at a time."},
    {700, "1"}, {701, "33"}, {702, "58"}, {703, "90"}, {704, "33"}, {705, "110"}, {706, "16"},
    {707, "35"}, {708, "55"}, {709, "90"}, {710, "31"}, {711, "105"}, {712, "80"}, {713, "80"},
};

// Builds the result from the count LoadStringA reports, not from a search for the terminator. An
// id without a string gives an empty result, so a missing string and a stored empty one look the
// same to the tests.
std::string DllText(UINT id) {
    // LoadStringA cuts a longer text to fit, terminator included, so at most 1023 characters come
    // back and a longer table text would fail the comparison.
    char buffer[1024] = "";
    int n = LoadStringA(kxtest::Library(), id, buffer, sizeof buffer);
    // LoadStringA returns 0 when it finds nothing; the test on n also keeps a negative value from
    // turning into a huge length.
    return std::string(buffer, n > 0 ? n : 0);
}

TEST(StringTable, EveryTextIsExact) {
    // Stops the test when the DLL is not loaded: with a null module handle LoadStringA would
    // search the test program itself, and the rows would fail with misleading differences.
    ASSERT_NE(kxtest::Library(), nullptr);
    // The left side is a std::string, so contents are compared, not pointers. EXPECT lets the loop
    // go on after a mismatch, and the id names the row.
    for (const auto &t : kTexts) EXPECT_EQ(DllText(t.id), t.text) << "id " << t.id;
}

// Probes the gaps within the runs of ids and the first id after a run, such as 329 after 328,
// where a stray extra string would show.
TEST(StringTable, NoTextBesidesTheTable) {
    // Ids in the table's blocks that carry no text stay empty.
    for (UINT id : {210u, 211u, 214u, 317u, 329u, 422u, 507u, 621u, 651u, 714u}) {
        // Windows stores strings in blocks of 16 ids, so 714 shares the block 704 to 719 with the
        // texts 704 to 713 and has a slot of length zero there.
        EXPECT_EQ(DllText(id), "") << "id " << id;
    }
}

}  // namespace
