// The storage jobs on the whole road: the real DLL prints through wine's spooler to a raw CUPS
// queue whose device is printersim's job port; printersim keeps every job as it arrived and
// carries it out on its stored forms, which the library then reads back through kbapi.dll.
#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "kxform.h"
#include "printercomm/fmi.h"
#include "printercomm/port.h"
#include "storage/jobs.h"
#include "storage/preview.h"
#include "support/jobpages.h"
#include "support/settings.h"
#include "support/storageprinter.h"
#include "support/wintest.h"

namespace {

using kxtest::Page;

using kxtest::ArrivedJob;
using kxtest::Text;
using kxtest::WinePath;
using kxtest::StoragePrinter;

TEST_F(StoragePrinter, ListAndDeleteJobsArriveByteForByte) {
    State("form 3 1 7 Invoice\nform 5 2 9 A1\n");
    EXPECT_EQ(kx::SendDeleteJob("KXLocal", "A1"), 1);
    ArrivedJob one = Next();
    EXPECT_EQ(one.bytes, kxtest::kDeleteHead + "\x1d" "6dfo{M\x01\x02\x03\x04" "A1" + kxtest::kKjlMark);
    EXPECT_EQ(one.what, "delete A1");
    EXPECT_EQ(Count("KXLocal"), 1u);

    int sent = -1;
    kxtest::MessageBoxSeen box = kxtest::WatchMessageBox(
        "Form Overlay", [&] { sent = kx::SendFormListJob(nullptr, "KXLocal"); }, IDYES);
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.text, "Do you want to print a list of the form overlays in the storage?");
    EXPECT_EQ(sent, 1);
    ArrivedJob list = Next();
    EXPECT_EQ(list.bytes, kxtest::kListJob);
    EXPECT_EQ(list.what, "list 1 Invoice");

    // Declined: nothing is sent, so the next job to arrive is the delete of all forms.
    box = kxtest::WatchMessageBox("Form Overlay", [&] { sent = kx::SendFormListJob(nullptr, "KXLocal"); }, IDNO);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(kx::SendDeleteJob("KXNetwork", nullptr), 1);
    ArrivedJob all = Next();
    EXPECT_EQ(all.bytes, kxtest::kDeleteHead + "\x1d" "7dfo{M\xfc\xfd\xfe\xff" "ALL" + kxtest::kKjlMark);
    EXPECT_EQ(all.what, "delete all");
    EXPECT_EQ(Count("KXNetwork"), 0u);

    // A printer the spooler does not know: a failure, no job.
    EXPECT_EQ(kx::SendDeleteJob("No such printer", "A1"), 0);
    EXPECT_EQ(kx::SendStorageJob("No such printer", "x", reinterpret_cast<const unsigned char *>("x"), 1), 0);
}

TEST_F(StoragePrinter, SampleJobsArriveByteForByte) {
    State("form 3 1 7 Inv\n");
    // Both passes over 300, 600 and 1200 dpi; the 150 dpi entry has no page.
    EXPECT_EQ(kx::SendSample2Job(nullptr, "Inv", "KXLocal", drv_.c_str(), 4, 0, 0), 1);
    ArrivedJob both = Next();
    std::string expected;
    for (bool colour : {false, true}) {
        expected += Page(300, colour, false, "Inv", "24", "60", "45");
        expected += Page(600, colour, false, "Inv", "12", "120", "90");
        expected += Page(1200, colour, false, "Inv", "06", "240", "180");
    }
    EXPECT_EQ(both.bytes, expected + "\x1b\x01");
    EXPECT_EQ(both.what, "sample Inv generation 2 pages 6 300/mono,600/mono,1200/mono,300/colour,600/colour,1200/colour");

    int sent = -1;
    kxtest::MessageBoxSeen box = kxtest::WatchMessageBox(
        "Form Overlay", [&] { sent = kx::SendSampleJob(nullptr, "Gone", "KXLocal", drv_.c_str(), 3, 1); }, IDYES);
    EXPECT_EQ(box.text, "Do you want to print a sample?");
    EXPECT_EQ(sent, 1);
    ArrivedJob first = Next();
    EXPECT_EQ(first.bytes, Page(300, true, true, "Gone", "24", "60", "45") +
                               Page(600, true, true, "Gone", "12", "120", "90") + "\x1b\x01");
    EXPECT_EQ(first.what, "sample Gone generation 1 pages 2 300/colour,600/colour (not stored)");

    // A stored form whose record is not valid keeps the caller's colour flag (1: colour).
    State("noFMI Blank\nform 3 1 7 Inv\n");
    box = kxtest::WatchMessageBox("Form Overlay", [&] {
        sent = kx::PrintStoredFormSample(nullptr, "Blank", "KXLocal", drv_.c_str(), lib_.c_str(), 3, 1);
    }, IDYES);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(Next().what, "sample Blank generation 2 pages 2 300/colour,600/colour");
}

// Three forms registered by the driver's callbacks, listed, one deleted, all deleted.
TEST_F(StoragePrinter, RegisterListDeleteRoundTrip) {
    kxtest::ResetDatabase();
    State("address 127.0.0.1\n");
    std::vector<int32_t> forms;
    for (const char *name : {"Alpha", "Beta", "Gamma"}) {
        std::string directory = kxtest::TempDir();
        int32_t number = 0;
        ASSERT_EQ(kx::AllocateFormId(0, name, &number, nullptr), 1);
        ASSERT_EQ(kx::AddFormRecord(number, name, "", directory.c_str(), 1), 1);
        OverlaySettings s = kxtest::A4Settings(600);
        char path[261] = "";
        ASSERT_EQ(KX_EXPORT(KXGetOverlayForm)(
                      &s, "", number, path), 1);
        forms.push_back(number);
    }
    HMODULE driver = LoadLibraryA(drv_.c_str());
    ASSERT_TRUE(driver);
    auto registerEx = reinterpret_cast<KXFormRegisterHDDExProc>(
        reinterpret_cast<void *>(GetProcAddress(driver, "KXFormRegisterHDDEx")));
    auto registerPlain = reinterpret_cast<KXFormRegisterHDDProc>(
        reinterpret_cast<void *>(GetProcAddress(driver, "KXFormRegisterHDD")));
    ASSERT_TRUE(registerEx && registerPlain);
    // As the library calls them: the settings of the first overlay, with the dialog's
    // specification id; the extended callback with the storage number chosen for the form.
    OverlaySettings s = kxtest::A4Settings(600);
    RegisterHDDRecord alpha{"KXLocal", &s, static_cast<uint32_t>(forms[0]), 1};
    RegisterHDDRecord beta{"KXLocal", &s, static_cast<uint32_t>(forms[1]), 3};
    EXPECT_EQ(registerEx(1001, &alpha), 1);
    EXPECT_EQ(registerEx(1001, &beta), 1);
    EXPECT_EQ(registerPlain("KXLocal", static_cast<uint32_t>(forms[2]), &s), 1);  // the printer numbers it

    // The first registration job, byte for byte: the record is the library's own.
    StorageRegData data{};
    data.storageNumber = 1;
    ASSERT_EQ(KX_EXPORT(KXGetRegDataHDDFormEx)("KXLocal", drv_.c_str(), 3, forms[0], 183, &data), 1);
    ArrivedJob a = Next();
    EXPECT_EQ(a.bytes, kxtest::kKjlMark + "@KJL EN LA=VELLUM\n\x1d" "71;5rgfo{M" +
                           std::string(reinterpret_cast<char *>(data.fmi), 71) + "Alpha" + kxtest::kKjlMark);
    EXPECT_EQ(a.what, "register Alpha number 1 mono");
    EXPECT_EQ(Next().what, "register Beta number 3 mono");
    EXPECT_EQ(Next().what, "register Gamma number 2 mono");
    FreeLibrary(driver);

    // Both channels see the stored forms, with the numbers and records registered.
    EXPECT_EQ(Names(List("KXLocal")), "Alpha#1,Beta#3,Gamma#2");
    EXPECT_EQ(Names(List("KXNetwork")), "Alpha#1,Beta#3,Gamma#2");
    unsigned char fmi[256];
    uint32_t length = 0;
    ASSERT_EQ(kx::FindStoredForm(nullptr, "KXLocal", lib_.c_str(), "Gamma", fmi, &length), 1);
    kx::FMIRecord record;
    kx::ReadFMIRecord(fmi, length, &record);
    EXPECT_EQ(length, 71u);
    EXPECT_EQ(record.storageNumber, 2u);
    EXPECT_STREQ(record.name, "Gamma");
    EXPECT_EQ(record.resolution, 600);

    int sent = -1;
    kxtest::WatchMessageBox("Form Overlay", [&] { sent = kx::SendFormListJob(nullptr, "KXNetwork"); }, IDYES);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(Next().what, "list 3 Alpha,Beta,Gamma");

    EXPECT_EQ(kx::SendDeleteJob("KXLocal", "Beta"), 1);
    EXPECT_EQ(Next().what, "delete Beta");
    EXPECT_EQ(Names(List("KXLocal")), "Alpha#1,Gamma#2");
    kxtest::MessageBoxSeen box = kxtest::WatchMessageBox(
        "Form Overlay", [&] { sent = kx::FindStoredForm(nullptr, "KXLocal", lib_.c_str(), "Beta", fmi, &length); });
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(box.text, "'Beta' is not registered.");

    // A sample in the stored form's own colour (black): one monochrome pass.
    kxtest::WatchMessageBox("Form Overlay", [&] {
        sent = kx::PrintStoredFormSample(nullptr, "Alpha", "KXLocal", drv_.c_str(), lib_.c_str(), 3, 1);
    }, IDYES);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(Next().what, "sample Alpha generation 2 pages 2 300/mono,600/mono");

    EXPECT_EQ(kx::SendDeleteJob("KXNetwork", nullptr), 1);
    EXPECT_EQ(Next().what, "delete all");
    EXPECT_EQ(Count("KXLocal"), 0u);
    EXPECT_EQ(Count("KXNetwork"), 0u);
}

}  // namespace

namespace {

// formtool's storage commands, run as a person runs them.
TEST_F(StoragePrinter, FormtoolCommands) {
    kxtest::ResetDatabase();
    State("form 3 1 7 Inv\n");
    kxtest::ToolRun r = kxtest::Formtool("storage-delete KXLocal Inv");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_EQ(Next().what, "delete Inv");
    r = kxtest::Formtool("storage-list KXNetwork --yes");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_EQ(Next().what, "list 0");
    r = kxtest::Formtool("storage-delete KXLocal --all");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_EQ(Next().what, "delete all");

    r = kxtest::Formtool("storage-sample KXLocal Inv " + drv_ + " --specid 4 --mode 2 --yes");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("pages at 300,600,1200 dpi"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("left out: 150 dpi"), std::string::npos) << r.out;
    EXPECT_EQ(Next().what, "sample Inv generation 2 pages 3 300/mono,600/mono,1200/mono (not stored)");

    std::string directory = kxtest::TempDir();
    int32_t number = 0;
    ASSERT_EQ(kx::AllocateFormId(0, "Memo", &number, nullptr), 1);
    ASSERT_EQ(kx::AddFormRecord(number, "Memo", "", directory.c_str(), 2), 1);
    OverlaySettings s = kxtest::A4Settings(300);
    char path[261] = "";
    ASSERT_EQ(KX_EXPORT(KXGetOverlayForm)(
                  &s, "", number, path), 1);
    r = kxtest::Formtool("storage-regdata Memo " + drv_ + " --specid 3 --number 9");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("form name:  Memo"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("paper text: A4 Portrait 300dpi"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FMI record: 71 bytes, storage number 9, side 2,"), std::string::npos) << r.out;
    r = kxtest::Formtool("storage-regdata Memo " + drv_ + " --specid 3 --code -181");
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_EQ(r.out.find("FMI record"), std::string::npos) << r.out;

    // Bad input: clear messages, no job.
    struct Bad {
        std::string arguments;
        DWORD status;
        const char *says;
    } bad[] = {
        {"storage-delete KXLocal " + std::string(25, 'n'), 1, "1 to 24 characters"},
        {"storage-delete KXLocal", 2, "usage: formtool storage-delete"},
        {"storage-delete Nowhere Inv", 1, "the spooler refused it"},
        {"storage-sample KXLocal Inv " + drv_ + " --specid 4 --mode 3 --yes", 1, "--mode is 0"},
        {"storage-sample KXLocal Inv " + drv_ + " --specid 9 --yes", 1, "no printer specification 9"},
        {"storage-regdata Memo " + drv_ + " --specid 3 --code 184", 1, "KXGetRegDataHDDFormEx gave 0"},
        {"storage-regdata Nobody " + drv_, 1, "no registered form is named"},
    };
    for (const Bad &b : bad) {
        r = kxtest::Formtool(b.arguments);
        EXPECT_EQ(r.status, b.status) << b.arguments << "\n" << r.out;
        EXPECT_NE(r.out.find(b.says), std::string::npos) << b.arguments << "\n" << r.out;
    }
    EXPECT_EQ(Journal().size(), seen_);  // none of them reached the printer
}

}  // namespace

namespace {

// The three registration data exports of the DLL agree with each other on one form.
TEST(RegistrationData, ThreeExports) {
    kxtest::ResetDatabase();
    std::string dir = kxtest::TempDir();
    std::string drv = dir + "\\regdrv.dll";
    ASSERT_TRUE(CopyFileA((kxtest::BinDir() + "\\sampledrv.dll").c_str(), drv.c_str(), FALSE));
    kxtest::WriteText(dir + "\\regdrv.ini", "[Driver]\r\nSpecIds=3\r\nCapabilities=1\r\n"
                                            "[PrinterSpec3]\r\nPapers1=9,2100,2970,A4 210 x 297 mm\r\n");
    int32_t number = 0;
    ASSERT_EQ(kx::AllocateFormId(0, "Memo", &number, nullptr), 1);
    ASSERT_EQ(kx::AddFormRecord(number, "Memo", "", dir.c_str(), 1), 1);
    OverlaySettings s = kxtest::A4Settings(600);
    s.orientation = 2;
    char path[261] = "";
    ASSERT_EQ(KX_EXPORT(KXGetOverlayForm)(&s, "", number, path), 1);

    StorageRegData plain{}, second{}, extended{};
    ASSERT_EQ(KX_EXPORT(KXGetRegDataHDDForm)(nullptr, drv.c_str(), 3, number, &plain), 1);
    ASSERT_EQ(KX_EXPORT(KXGetRegDataHDD2Form)(nullptr, drv.c_str(), 3, number, &second), 1);
    extended.storageNumber = 200;
    ASSERT_EQ(KX_EXPORT(KXGetRegDataHDDFormEx)(nullptr, drv.c_str(), 3, number, 183, &extended), 1);
    for (const StorageRegData *d : {&plain, &second, &extended}) {
        EXPECT_STREQ(d->formName, "Memo");
        EXPECT_STREQ(d->paperText, "A4 Landscape 600dpi");
        // The overlay data file was written just now: this year, in local time.
        SYSTEMTIME now;
        GetLocalTime(&now);
        EXPECT_EQ(d->timeStamp[0] << 8 | d->timeStamp[1], now.wYear);
    }
    EXPECT_EQ(0, std::memcmp(plain.timeStamp + 7, "\0\0\0\0", 4));  // -181 has no offset
    EXPECT_TRUE(second.timeStamp[8] == '+' || second.timeStamp[8] == '-');
    EXPECT_EQ(second.fmiLength, 0u);
    EXPECT_EQ(extended.fmiLength, 71u);
    kx::FMIRecord r;
    kx::ReadFMIRecord(extended.fmi, extended.fmiLength, &r);
    EXPECT_EQ(r.storageNumber, 200u);
    EXPECT_EQ(r.orientation, 2);
    // Without the driver's paper list there is nothing to fill.
    EXPECT_EQ(KX_EXPORT(KXGetRegDataHDDFormEx)(nullptr, (dir + "\\none.dll").c_str(), 3, number, 183, &extended), 0);
}

}  // namespace

namespace {

// The web preview opens the printer's page through the shell's http handler, a recorder here.
TEST_F(StoragePrinter, WebPreviewOpensTheEncodedAddress) {
    std::string log = dir_ + "\\urls.txt";
    SetEnvironmentVariableA("KX_URL_LOG", log.c_str());
    std::string command = "\"" + kxtest::BinDir() + "\\urlrecorder.exe\" \"%1\"";
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
    RegCloseKey(key);
    auto opened = [&](size_t n) {
        std::vector<std::string> urls;
        for (int i = 0; i < 300; ++i) {
            urls = kxtest::FileLines(log);
            if (urls.size() >= n) break;
            Sleep(100);
        }
        return urls;
    };
    State("address 192.0.2.7\nform 3 1 7 a b&c\n");
    EXPECT_EQ(kx::OpenFormPreview(nullptr, "KXNetwork", lib_.c_str(), "a b&c#%+"), 1);
    EXPECT_EQ(kx::OpenFormPreview(nullptr, "KXNetwork", lib_.c_str(), nullptr), 1);
    EXPECT_EQ(opened(2), (std::vector<std::string>{"http://192.0.2.7/formpreview.cgi?form=a%20b%26c%23%25%2B",
                                                   "http://192.0.2.7/formpreview.cgi?form="}));
    // A local printer has no web page: nothing opens. A name too long for the address is
    // refused, and nothing opens either.
    EXPECT_EQ(kx::OpenFormPreview(nullptr, "KXLocal", lib_.c_str(), "Invoice"), 1);
    EXPECT_EQ(kx::OpenFormPreview(nullptr, "KXNetwork", lib_.c_str(), std::string(300, 'n').c_str()), 0);
    EXPECT_EQ(kx::OpenFormPreview(nullptr, "KXNetwork", lib_.c_str(), "Last"), 1);
    EXPECT_EQ(opened(3).back(), "http://192.0.2.7/formpreview.cgi?form=Last");
    EXPECT_EQ(opened(3).size(), 3u);

    kxtest::ToolRun r = kxtest::Formtool("preview-url KXNetwork \"a b&c\" --library " + lib_);
    EXPECT_EQ(r.status, 0u) << r.out;
    EXPECT_NE(r.out.find("http://192.0.2.7/formpreview.cgi?form=a%20b%26c"), std::string::npos) << r.out;
    r = kxtest::Formtool("preview-url KXLocal Inv --library " + lib_);
    EXPECT_EQ(r.status, 1u) << r.out;
    EXPECT_NE(r.out.find("not reached over the network"), std::string::npos) << r.out;
    r = kxtest::Formtool("preview-url KXNetwork " + std::string(240, 'n') + " --library " + lib_);
    EXPECT_EQ(r.status, 1u) << r.out;
    EXPECT_NE(r.out.find("longer than 260 characters"), std::string::npos) << r.out;

    // The printer's own page, where its web server runs on the address the printer gives.
    if (web_.empty()) GTEST_SKIP() << "printersim serves no web pages here (port 80 needs the rights to it)";
    State("address " + web_ + "\nform 12 1 7 a b&c#%+\nform 3 1 7 a\n");
    EXPECT_EQ(kx::OpenFormPreview(nullptr, "KXNetwork", lib_.c_str(), "a b&c#%+"), 1);
    std::string url = opened(4).back();
    EXPECT_EQ(url, "http://" + web_ + "/formpreview.cgi?form=a%20b%26c%23%25%2B");
    kxtest::WriteText(sim_ + "\\preview-url", url);  // for the real browser after this program
    auto fetch = [](const std::string &address) {
        std::string page;
        HINTERNET net = InternetOpenA("kxtest", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        HINTERNET h = net ? InternetOpenUrlA(net, address.c_str(), nullptr, 0,
                                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
                          : nullptr;
        char buffer[4096];
        DWORD got = 0;
        while (h && InternetReadFile(h, buffer, sizeof buffer, &got) && got) page.append(buffer, got);
        if (h) InternetCloseHandle(h);
        if (net) InternetCloseHandle(net);
        return page;
    };
    std::string page = fetch(url);
    EXPECT_NE(page.find("<span id=\"name\">a b&amp;c#%+</span>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td id=\"number\">12</td>"), std::string::npos) << page;
    // Unescaped, the same name asks the printer for the form "a b" (and breaks at "#").
    std::string raw = fetch("http://" + web_ + "/formpreview.cgi?form=a b&c");
    EXPECT_EQ(raw.find("<td id=\"number\">12</td>"), std::string::npos) << raw;
}

}  // namespace
