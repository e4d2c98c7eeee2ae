// The driver's road with folders and form names of code page 932, in a process whose ANSI code
// page is 932 (the test's prefix runs under a Japanese locale): characters whose second byte
// is '\' or a lowercase letter must be split, joined, compared and kept as characters.
//
// Code page 932 characters used (lead byte, second byte):
//   表 95 5C   示 8E A6   ソ 83 5C   フ 83 74   ト 83 67   帳 92 A0   票 95 5B
//   計 8C 76   画 89 E6   能 94 5C   十 8F 5C
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/editform.inc"
#include "dialogs/formsettings.inc"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "kxform.h"
#include "support/dialogdriver.h"
#include "support/dialogfixture.h"
#include "support/settings.h"
#include "support/wintest.h"

#define HYO "\x95\x5C"
#define JI "\x8E\xA6"
#define SO "\x83\x5C"
#define FU "\x83\x74"
#define TO "\x83\x67"
#define CHOU "\x92\xA0"
#define HYOU "\x95\x5B"
#define KEI "\x8C\x76"
#define GA "\x89\xE6"
#define NOU "\x94\x5C"
#define JUU "\x8F\x5C"

namespace {

using kxtest::Person;
using kxtest::Window;
using Bytes = std::vector<unsigned char>;

constexpr uint16_t kPrint = 1, kRecord = 2;

const char kDriverConfig[] =
    "[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n"
    "[PrinterSpec3]\r\nModel=KX-3000\r\nResolutions=300,600\r\n"
    "Papers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter 8.5 x 11 in\r\n";

std::vector<uint16_t> &Capabilities() {
    static std::vector<uint16_t> caps = {1, 2};
    return caps;
}

// The directory part of a path, split as the system splits it.
std::string DirectoryOf(const std::string &path) {
    const char *start = path.c_str(), *last = nullptr;
    for (const char *p = start; *p; p = CharNextA(p)) {
        if (*p == '\\') last = p;
    }
    return last ? path.substr(0, static_cast<size_t>(last - start)) : "";
}

bool SameName(const std::string &a, const std::string &b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

class CodePage932 : public kxtest::DialogTest {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 932u)
            << "the test process's ANSI code page is " << GetACP()
            << ", not 932: the ja_JP.UTF-8 locale (LOCPATH, LANG, LC_ALL) did not reach wine";
        Prepare(kDriverConfig);
        base = kxtest::TempDir();
    }
    // A folder below the test's directory, made with every folder above it.
    std::string Folder(const std::string &relative) {
        std::string path = base;
        size_t at = 0;
        while (at <= relative.size()) {
            const char *rest = relative.c_str() + at;
            const char *p = rest;
            while (*p && *p != '\\') p = CharNextA(p);
            path += "\\" + relative.substr(at, static_cast<size_t>(p - rest));
            CreateDirectoryA(path.c_str(), nullptr);
            at += static_cast<size_t>(p - rest) + 1;
        }
        return path;
    }
    SearchResult Search(int32_t form, uint16_t resolution, char *path) {
        OverlaySettings s = kxtest::A4Settings(resolution);
        SearchContext c{};
        int16_t device = 0;
        c.settings = &s;
        c.capabilityCount = static_cast<uint16_t>(Capabilities().size());
        c.capabilities = Capabilities().data();
        c.formNumber = form;
        c.deviceFormNumber = &device;
        c.overlayPath = path;
        return KX_EXPORT(KXSearchFormEx)(-141, &c);
    }
    std::string Record(int32_t form, uint16_t resolution) {
        OverlaySettings s = kxtest::A4Settings(resolution);
        char path[261] = "";
        if (!KX_EXPORT(KXGetOverlayForm)(&s, "drv", form, path)) return "";
        Bytes file = kxtest::ReadBytes(path);
        Bytes page(64, 0x1B);
        file.insert(file.end(), page.begin(), page.end());
        kxtest::WriteBytes(path, file);
        return path;
    }
    int SetDevice(uint16_t mode, uint16_t type, const std::string &text, const char *directory, uint32_t *number) {
        OverlaySettings s = kxtest::A4Settings(600);
        *number = 0;
        return KX_EXPORT(KXSetDevOverlay)(&s, static_cast<uint16_t>(Capabilities().size()), Capabilities().data(),
                                          mode, type, text.c_str(), 0, 1, directory, "", number);
    }
    // Edit Form as the driver opens it, with the form selected.
    void EditForm(int32_t *selected, const std::function<void(Person &, Window &)> &person) {
        std::vector<PaperSourceEntry> none;
        OpenRequest<EditFormRequest>(
            KX_EXPORT(KXEntryFormEditDlgEx), selected,
            [&](Person &p) {
                Window d = p.Find("Edit Form");
                ASSERT_TRUE(d);
                person(p, d);
                d.Click(IDCANCEL);
            },
            -121, none);
    }
    std::string base;
};

TEST_F(CodePage932, TheDriversRoadInFoldersWhoseSecondBytesLookLikeAsciiCharacters) {
    // The library's own names upper-case the ASCII letters of a path: what must stay as it is
    // are the double-byte characters (kept).
    struct Case {
        const char *form, *folder, *kept;
    } cases[] = {
        {"Hyoji", HYO JI "\\forms", HYO JI "\\"},                       // a second byte '\' inside
        {"Software", SO FU TO "\\" CHOU HYOU, SO FU TO "\\" CHOU HYOU},  // second bytes 't' and 'g'
        {"Keikaku", KEI GA, KEI GA},                                    // second byte 'v'
        {"Work", "work\\" HYO, HYO "\\_Z3"},  // the folder ends in a second byte '\'
        {"Plain", "forms", "\\FORMS\\_Z3"},   // the single-byte twin
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        std::string dir = Folder(c.folder);
        uint32_t made = 0;
        ASSERT_EQ(SetDevice(kRecord, 3, c.form, dir.c_str(), &made), 1);
        int32_t form = KX_EXPORT(KXGetFormID)(c.form);
        ASSERT_GT(form, 0);
        // Two recordings at two resolutions: both files in the form's folder, its characters kept.
        std::string p600 = Record(form, 600), p300 = Record(form, 300);
        for (const std::string &p : {p600, p300}) {
            ASSERT_FALSE(p.empty());
            EXPECT_TRUE(SameName(DirectoryOf(p), dir)) << p;
            EXPECT_NE(p.find(c.kept), std::string::npos) << p;
            EXPECT_TRUE(kxtest::Exists(p)) << p;
        }
        EXPECT_NE(p600, p300);
        char group[261] = "";
        ASSERT_EQ(kx::GetGroupInfoPath(form, group), 1);
        EXPECT_TRUE(SameName(DirectoryOf(group), dir)) << group;
        EXPECT_NE(std::string(group).find(c.kept), std::string::npos) << group;
        EXPECT_TRUE(kxtest::Exists(group)) << group;
        // The search chooses each resolution's file.
        char found[261] = "";
        EXPECT_NE(Search(form, 600, found), 0u);
        EXPECT_EQ(std::string(found), p600);
        EXPECT_NE(Search(form, 300, found), 0u);
        EXPECT_EQ(std::string(found), p300);
        // A failed recording is undone: its file goes, the others stay.
        std::string p1200 = Record(form, 1200);
        ASSERT_FALSE(p1200.empty());
        EXPECT_EQ(KX_EXPORT(KXErrorForm)(form, p1200.c_str()), 1);
        EXPECT_FALSE(kxtest::Exists(p1200)) << p1200;
        EXPECT_TRUE(kxtest::Exists(p600));
        EXPECT_EQ(kx::GetOverlayEntryCount(form), 2u);
        // The preview file is named in the form's folder.
        char preview[261] = "";
        ASSERT_EQ(KX_EXPORT(KXPreviewForm)(0, static_cast<uint32_t>(form), preview), 1);
        EXPECT_TRUE(SameName(DirectoryOf(preview), dir)) << preview;
        EXPECT_NE(std::string(preview).find(c.kept), std::string::npos) << preview;
    }
    kxtest::ToolRun r = kxtest::Formtool("check");
    EXPECT_EQ(r.status, 0u) << r.out;
}

TEST_F(CodePage932, DeviceOverlayFilesAndFormNamesWithASecondByteBackslash) {
    std::string dir = Folder("forms");
    std::string file = dir + "\\" HYO "_01.KZP";  // not one of the library's own "_" files
    std::string inFolder = Folder("work\\" HYO) + "\\page.KZP";
    for (const std::string &p : {file, inFolder}) {
        kxtest::WriteBytes(p, Bytes(319, 0));
        uint32_t number = 0;
        EXPECT_EQ(SetDevice(kPrint, 1, p, nullptr, &number), 1) << p;
        EXPECT_LT(static_cast<int32_t>(number), 0) << p;
        char location[261] = "";
        ASSERT_EQ(KX_EXPORT(KXGetDevFormName)(static_cast<int32_t>(number), location), 1);
        EXPECT_EQ(std::string(location), p);
    }
    // A form name whose second bytes are '\' is a name like any other, found by its bytes.
    uint32_t made = 0;
    ASSERT_EQ(SetDevice(kRecord, 3, HYO SO NOU, dir.c_str(), &made), 1);
    EXPECT_GT(KX_EXPORT(KXGetFormID)(HYO SO NOU), 0);
    EXPECT_FALSE(Record(KX_EXPORT(KXGetFormID)(HYO SO NOU), 600).empty());
}

TEST_F(CodePage932, AddChangeAndDeleteFormsWithDoubleByteNamesAndFolders) {
    const std::string first = HYO SO NOU, renamed = JUU HYO "2";
    std::string made = Folder(SO FU TO "\\" CHOU HYOU), moved = Folder(KEI GA);
    // Add Form takes the name the device overlay export takes, into a folder of such characters.
    int32_t number = 0;
    std::vector<PaperSourceEntry> none;
    OpenRequest<FormSettingsRequest>(
        KX_EXPORT(KXCreateFormDlgEx), &number,
        [&](Person &p) {
            auto [d, a] = p.OpenChild("Form Settings", IDC_FS_ADD, "Add Form");
            ASSERT_TRUE(a);
            SetWindowTextA(a.Item(IDC_NF_NAME), first.c_str());
            SetWindowTextA(a.Item(IDC_NF_DIRECTORY), made.c_str());
            a.Click(IDOK);
            EXPECT_TRUE(p.Gone("Add Form"));
            EXPECT_SOON_EQ(d.Rows(IDC_FS_FORM_LIST), std::vector<std::string>{first});
            d.Click(IDCANCEL);
            p.Gone("Form Settings");
        },
        -111, none);
    int32_t form = KX_EXPORT(KXGetFormID)(first.c_str());
    ASSERT_GT(form, 0);
    std::string p600 = Record(form, 600), p300 = Record(form, 300);
    ASSERT_FALSE(p600.empty());
    EXPECT_TRUE(SameName(DirectoryOf(p600), made)) << p600;
    char group[261] = "";
    ASSERT_EQ(kx::GetGroupInfoPath(form, group), 1);

    // Change Form renames the form and moves its files into the other folder, whole.
    int32_t selected = form;
    EditForm(&selected, [&](Person &p, Window &d) {
        d.Click(IDC_EF_CHANGE);
        Window c = p.Find("Change Form");
        ASSERT_TRUE(c);
        EXPECT_EQ(c.Text(IDC_CF_NAME), first);
        EXPECT_TRUE(SameName(c.Text(IDC_CF_DIRECTORY), made)) << c.Text(IDC_CF_DIRECTORY);
        SetWindowTextA(c.Item(IDC_CF_NAME), renamed.c_str());
        SetWindowTextA(c.Item(IDC_CF_DIRECTORY), moved.c_str());
        c.Click(IDOK);
        EXPECT_TRUE(p.Gone("Change Form"));
        EXPECT_SOON_EQ(d.Rows(IDC_EF_FORM_LIST), std::vector<std::string>{renamed});
    });
    EXPECT_EQ(KX_EXPORT(KXGetFormID)(renamed.c_str()), form);
    ASSERT_EQ(kx::GetGroupInfoPath(form, group), 1);
    EXPECT_TRUE(SameName(DirectoryOf(group), moved)) << group;
    for (const std::string &p : {p600, p300, std::string(group)}) {
        std::string name = p.substr(DirectoryOf(p).size());
        EXPECT_FALSE(kxtest::Exists(made + name)) << name;
        EXPECT_TRUE(kxtest::Exists(moved + name)) << name;
    }
    char found[261] = "";
    EXPECT_NE(Search(form, 300, found), 0u);
    EXPECT_TRUE(SameName(found, moved + p300.substr(DirectoryOf(p300).size()))) << found;

    // Delete Form data takes the form and every file the library made for it.
    EditForm(&selected, [&](Person &p, Window &d) {
        d.Click(IDC_EF_DELETE);
        Window x = p.Find("Delete Form data");
        ASSERT_TRUE(x);
        x.Click(IDOK);
        p.Answer("Form Overlay", IDYES);
        EXPECT_TRUE(p.Gone("Delete Form data"));
        EXPECT_SOON_EQ(d.Rows(IDC_EF_FORM_LIST).size(), 0u);
    });
    EXPECT_EQ(kx::GetFormCount(), 0);
    for (const std::string &p : {p600, p300, std::string(group)})
        EXPECT_FALSE(kxtest::Exists(moved + p.substr(DirectoryOf(p).size()))) << p;
}

}  // namespace
