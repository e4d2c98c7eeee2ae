// A process that dies in the middle of a change: for every change of every writing export and
// dialog action, a real process (this program, started again as a child) is ended on the spot
// just before its k-th change to a file (each write, truncation, file made or emptied, delete,
// copy and move, the journal's own included), for every k. The next export called by another
// process must then find the database exactly as it was before the change or exactly as the
// change left it: every file of the profile, the lists and the forms' directories, byte for
// byte, nothing left over and nothing missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dialogs.inc"
#include "dialogs/editform.inc"
#include "dialogs/formsettings.inc"
#include "dialogs/printtime.inc"
#include "formdb/transaction.h"
#include "frame/changes.h"
#include "kxform.h"
#include "support/dbfiles.h"
#include "support/dialogdriver.h"
#include "support/dialogfixture.h"
#include "support/faultfile.h"
#include "support/settings.h"
#include "support/wintest.h"

namespace {

using kxtest::DriveDialogs;
using kxtest::Person;
using kxtest::Window;
using Bytes = std::vector<unsigned char>;
using Files = std::map<std::string, Bytes>;

const char kDriverConfig[] =
    "[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n"
    "[PrinterSpec3]\r\nModel=KX-3000\r\nResolutions=300,600,1200\r\n"
    "Papers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter 8.5 x 11 in\r\n";
uint16_t kCaps[] = {1, 2};
const char *kNames[] = {"Invoice", "Letter", "Order", "Receipt"};

std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

// The database's files: the profile, the lists and the journal's neighbours in the system
// directory, and every file of the forms' directories.
void AddDirectory(const std::string &dir, Files *files) {
    dbtest::ForEachFileIn(dir, [files](const std::string &p) { (*files)[p] = kxtest::ReadBytes(p); });
}

class Crash : public kxtest::DialogTest {
protected:
    // The parent: a fresh database of four forms with three recordings each.
    void Build() {
        Prepare(kDriverConfig);
        other = kxtest::TempDir();
        for (const char *name : kNames) {
            uint32_t number = 0;
            OverlaySettings s = kxtest::A4Settings(300);
            ASSERT_EQ(KXSetDevOverlay(&s, 2, kCaps, 2, 0, name, 0, 1, forms.c_str(), "made", &number), 1);
            for (uint16_t res : {300, 600, 1200}) {
                OverlaySettings r = kxtest::A4Settings(res);
                char path[261] = "";
                ASSERT_EQ(KXGetOverlayForm(&r, "drv", static_cast<int32_t>(number), path), 1);
                Bytes file = kxtest::ReadBytes(path);
                file.insert(file.end(), 48, 0x1B);
                kxtest::WriteBytes(path, file);
            }
        }
    }
    // Files for Register Existing Form, beside the forms: one at a resolution form 2 has not, one
    // at a resolution it has.
    void AddScans() {
        kxtest::WriteBytes(other + "\\SCAN2400.KZP", dbtest::OverlayFile("scanned", 1, 9, 1, 2400));
        kxtest::WriteBytes(other + "\\SCAN300.KZP", dbtest::OverlayFile("scanned", 1, 9, 1, 300));
    }
    // The child: the parent's database, directories and driver.
    void Adopt() {
        forms = Env("KX_CRASH_FORMS");
        other = Env("KX_CRASH_OTHER");
        driver = Env("KX_CRASH_DRIVER");
        settings = kxtest::A4Settings(600);
    }

    Files Snapshot() const {
        Files files;
        for (const char *name : {"KXZPA3.DAT", "KXZPA3.FLT", "KXZPA3.GLT"}) {
            std::string p = kxtest::SystemDir() + "\\" + name;
            if (kxtest::Exists(p)) files[p] = kxtest::ReadBytes(p);
        }
        AddDirectory(forms, &files);
        AddDirectory(other, &files);
        return files;
    }
    void Restore(const Files &files) {
        for (const char *name : {"KXZPA3.DAT", "KXZPA3.FLT", "KXZPA3.GLT", "KXZPA3.JNL"}) {
            std::string p = kxtest::SystemDir() + "\\" + name;
            SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(p.c_str());
        }
        for (const std::string &dir : {forms, other}) dbtest::EmptyDirectory(dir);
        for (const auto &f : files) kxtest::WriteBytes(f.first, f.second);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, nullptr);
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KAXON\\KAXON Zeppa!3 DLL\\EntryEdit");
    }

    // Runs the operation in a child process, ended before its killAt-th change (0: not ended).
    // The number of changes it made when it ran to its end, or -1 when it was ended.
    int RunChild(const std::string &op, uint32_t killAt) {
        std::string out = forms + "\\..\\crash-count.txt";
        DeleteFileA(out.c_str());
        SetEnvironmentVariableA("KX_CRASH_OP", op.c_str());
        SetEnvironmentVariableA("KX_CRASH_AT", std::to_string(killAt).c_str());
        SetEnvironmentVariableA("KX_CRASH_FORMS", forms.c_str());
        SetEnvironmentVariableA("KX_CRASH_OTHER", other.c_str());
        SetEnvironmentVariableA("KX_CRASH_DRIVER", driver.c_str());
        SetEnvironmentVariableA("KX_CRASH_OUT", out.c_str());
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        std::string command = std::string("\"") + exe + "\" --gtest_filter=Crash.DISABLED_Child --gtest_also_run_disabled_tests";
        // The child's own output goes to a file, shown when its run fails.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        std::string log = forms + "\\..\\crash-child.log";
        HANDLE output = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                    CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = si.hStdError = output;
        PROCESS_INFORMATION pi{};
        std::vector<char> line(command.begin(), command.end());
        line.push_back(0);
        BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
        CloseHandle(output);
        if (!started) return -2;
        WaitForSingleObject(pi.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        if (code == 9) return -1;
        std::vector<unsigned char> text = kxtest::ReadBytes(out);
        if (code != 0 || text.empty()) {
            // A run that was to be ended is tried again by the caller; a full run must succeed.
            Bytes shown = kxtest::ReadBytes(log);
            if (killAt == 0)
                ADD_FAILURE() << op << ": the child ended with " << code << ":\n"
                              << std::string(shown.begin(), shown.end());
            return -3;
        }
        return std::atoi(std::string(text.begin(), text.end()).c_str());
    }

    std::string other;
};

// ---- the operations, as the child runs them --------------------------------------------------

std::string FileOf(int32_t form, uint16_t res) {
    OverlaySettings s = kxtest::A4Settings(res);
    SearchContext c{};
    char path[261] = "";
    c.settings = &s;
    c.capabilityCount = 2;
    c.capabilities = kCaps;
    c.formNumber = form;
    c.overlayPath = path;
    KXSearchFormEx(141, &c);
    return path;
}

struct Operation {
    const char *name;
    std::function<void(Crash &, kxtest::DialogTest &)> run;
};

// Opens Edit Form on form 2 and lets the person act.
int OpenEditForm(const std::string &driver, OverlaySettings *settings, HelpWindowState *help,
                 const std::function<void(Person &)> &person) {
    int32_t number = 2;
    EditFormRequest r{"KX Printer", driver.c_str(), settings, &number, 0, nullptr};
    return static_cast<int>(DriveDialogs([&] { return KXEntryFormEditDlgEx(nullptr, -121, &r, help); }, person));
}

// Delete Form data from Edit Form on form 2: the whole form, or (overlays) its first and third
// recordings.
void DeleteFormData(const std::string &driver, OverlaySettings *settings, HelpWindowState *help, bool overlays) {
    OpenEditForm(driver, settings, help, [overlays](Person &p) {
        auto [d, x] = p.OpenChild("Edit Form", IDC_EF_DELETE, "Delete Form data");
        if (overlays) {
            x.Click(IDC_DF_OVERLAYS);
            x.Select(IDC_DF_LIST, 0);
            x.Select(IDC_DF_LIST, 2);
        }
        x.Click(IDOK);
        p.Answer("Form Overlay", IDYES);
        p.Gone("Delete Form data");
        d.Click(IDCANCEL);
    });
}

// Register Existing Form from Edit Form: file into form 2 ("Letter"); replacing answers yes to
// the question about the equal entry.
void RegisterExisting(const std::string &driver, OverlaySettings *settings, HelpWindowState *help,
                      const std::string &file, bool replacing) {
    OpenEditForm(driver, settings, help, [file, replacing](Person &p) {
        Window d = p.Find("Edit Form");
        if (d.Checked(IDC_EF_USE_FORM_NAME)) {
            d.Click(IDC_EF_USE_FORM_NAME);
            EXPECT_SOON_EQ(d.Visible(IDC_EF_FILE), true);
        }
        d.Type(IDC_EF_FILE, file);
        d.Click(IDC_EF_REGISTER);
        Window r = p.Find("Register Existing Form");
        r.Type(IDC_RF_NAME, "Letter");
        EXPECT_SOON_EQ(r.Visible(IDC_RF_SIDE_TEXT), true);
        r.Click(IDOK);
        if (replacing) p.Answer("Form Overlay", IDYES);
        p.Gone("Register Existing Form");
        d.Click(IDCANCEL);
    });
}

std::vector<Operation> Operations(const std::string &forms, const std::string &other,
                                  const std::string &driver, OverlaySettings *settings,
                                  HelpWindowState *help) {
    return {
        {"record an overlay",
         [](Crash &, kxtest::DialogTest &) {
             OverlaySettings s = kxtest::A4Settings(2400);
             char path[261] = "";
             KXGetOverlayForm(&s, "drv", 2, path);
         }},
        {"undo a recording",
         [](Crash &, kxtest::DialogTest &) {
             std::string p = FileOf(3, 600);
             KXErrorForm(3, p.c_str());
         }},
        {"make a form",
         [forms](Crash &, kxtest::DialogTest &) {
             uint32_t number = 0;
             OverlaySettings s = kxtest::A4Settings(600);
             KXSetDevOverlay(&s, 2, kCaps, 2, 0, "Fifth", 0, 1, forms.c_str(), "new", &number);
         }},
        {"page colour",
         [](Crash &, kxtest::DialogTest &) {
             OverlaySettings s = kxtest::A4Settings(600);
             KXSetPageColorForm(1, &s, 2, kCaps, 0x8000);
         }},
        {"device overlay set",
         [forms](Crash &, kxtest::DialogTest &) {
             uint32_t number = 0;
             OverlaySettings s = kxtest::A4Settings(600);
             std::string file = forms + "\\DEVICE.KZP";
             KXSetDevOverlay(&s, 2, kCaps, 2, 1, file.c_str(), 0, 1, nullptr, "", &number);
         }},
        {"delete a form (Delete Form data)",
         [driver, settings, help](Crash &, kxtest::DialogTest &) { DeleteFormData(driver, settings, help, false); }},
        {"delete overlays (Delete Form data)",
         [driver, settings, help](Crash &, kxtest::DialogTest &) { DeleteFormData(driver, settings, help, true); }},
        {"rename and move a form (Change Form)",
         [driver, settings, help, other](Crash &, kxtest::DialogTest &) {
             OpenEditForm(driver, settings, help, [other](Person &p) {
                 auto [d, c] = p.OpenChild("Edit Form", IDC_EF_CHANGE, "Change Form");
                 SetWindowTextA(c.Item(IDC_CF_NAME), "Letters");
                 SetWindowTextA(c.Item(IDC_CF_DIRECTORY), other.c_str());
                 c.Click(IDOK);
                 p.Gone("Change Form");
                 d.Click(IDCANCEL);
             });
         }},
        {"Register Existing Form (an entry added)",
         [driver, settings, help, other](Crash &, kxtest::DialogTest &) {
             RegisterExisting(driver, settings, help, other + "\\SCAN2400.KZP", false);
         }},
        {"Register Existing Form (an equal entry replaced)",
         [driver, settings, help, other](Crash &, kxtest::DialogTest &) {
             RegisterExisting(driver, settings, help, other + "\\SCAN300.KZP", true);
         }},
        {"Form Selection (a device overlay file saved)",
         [driver, settings, help, other](Crash &, kxtest::DialogTest &) {
             int32_t number = 0;  // no form: the device overlay choice
             std::string file = other + "\\SCAN300.KZP";
             DriveDialogs(
                 [&] {
                     return KXFormDetailsDlg(nullptr, settings, 0, "KX Printer", driver.c_str(), 0, &number, help);
                 },
                 [&](Person &p) {
                     Window d = p.Find("Form Selection");
                     SetWindowTextA(d.Item(IDC_D1_FILE), file.c_str());
                     for (int i = 0; i < 100 && d.Text(IDC_D1_DESCRIPTION).empty(); ++i) Sleep(20);
                     d.Click(IDOK);
                     p.Gone("Form Selection");
                 });
         }},
        {"Add Form",
         [driver, settings, help](Crash &, kxtest::DialogTest &) {
             int32_t number = 1;  // a named form: Form Settings opens with form names
             FormSettingsRequest r{};
             r.printerName = "KX Printer";
             r.driverModule = driver.c_str();
             r.settings = settings;
             r.formNumber = &number;
             DriveDialogs([&] { return KXCreateFormDlgEx(nullptr, -111, &r, help); },
                          [](Person &p) {
                              auto [d, a] = p.OpenChild("Form Settings", IDC_FS_ADD, "Add Form");
                              a.Type(IDC_NF_NAME, "Added");
                              a.Click(IDOK);
                              p.Gone("Add Form");
                              d.Click(IDCANCEL);
                              p.Gone("Form Settings");
                          });
         }},
    };
}

}  // namespace

TEST_F(Crash, DISABLED_Child) {
    Adopt();
    std::vector<Operation> ops = Operations(forms, other, driver, &settings, &help);
    std::string name = Env("KX_CRASH_OP");
    uint32_t killAt = static_cast<uint32_t>(std::atoi(Env("KX_CRASH_AT").c_str()));
    for (const Operation &op : ops) {
        if (name != op.name) continue;
        kxtest::StartKillLayer(killAt);
        kx::ResetUnguardedChanges();
        op.run(*this, *this);
        uint32_t changes = kxtest::StopFaultLayer();
        // Every change went through the transaction layer: a change that did not could not be
        // undone after a crash.
        EXPECT_EQ(kx::UnguardedChanges(), 0u) << name;
        std::string text = std::to_string(changes);
        kxtest::WriteBytes(Env("KX_CRASH_OUT"), Bytes(text.begin(), text.end()));
        return;
    }
    FAIL() << "no operation " << name;
}

// For each operation and each of its changes: the process ended before that change, the next
// export of another process finds the old state or the new one.
TEST_F(Crash, AProcessEndedAtAnyChangeLeavesTheOldOrTheNewState) {
    Build();
    AddScans();
    Files before = Snapshot();
    std::vector<Operation> ops = Operations(forms, other, driver, &settings, &help);
    std::printf("%-50s %8s %6s %6s %8s\n", "operation", "changes", "old", "new", "damaged");
    for (const Operation &op : ops) {
        Restore(before);
        int changes = RunChild(op.name, 0);
        ASSERT_GT(changes, 0) << op.name;
        ASSERT_GE(KXGetFormListNum(), 0);
        Files after = Snapshot();
        ASSERT_NE(after, before) << op.name << ": the change made nothing";
        int old = 0, made = 0, damaged = 0;
        for (int k = 1; k <= changes; ++k) {
            Restore(before);
            // A child whose dialog person lost its way on a loaded machine (a window not found in
            // time) ends without reaching change k: it runs again from the same state.
            int r = 0;
            for (int attempt = 0; attempt < 3; ++attempt) {
                r = RunChild(op.name, static_cast<uint32_t>(k));
                if (r == -1) break;
                Restore(before);
            }
            EXPECT_EQ(r, -1) << op.name << " change " << k << ": the process was not ended";
            // The next export, in this process.
            KXGetFormListNum();
            Files now = Snapshot();
            if (now == before) {
                ++old;
            } else if (now == after) {
                ++made;
            } else {
                ++damaged;
                std::string detail;
                for (const auto &f : now) {
                    if (!before.count(f.first) && !after.count(f.first)) detail += " extra " + f.first;
                    else if ((!before.count(f.first) || before.at(f.first) != f.second) &&
                             (!after.count(f.first) || after.at(f.first) != f.second))
                        detail += " other " + f.first;
                }
                for (const auto &f : before)
                    if (!now.count(f.first) && after.count(f.first)) detail += " missing " + f.first;
                ADD_FAILURE() << op.name << " ended before change " << k << ":" << detail;
            }
            uint32_t records = 0;
            std::string journal = kxtest::SystemDir() + "\\KXZPA3.JNL";
            kx::JournalState j = kx::InspectJournal(journal.c_str(), &records);
            EXPECT_TRUE(j == kx::JournalState::Empty || j == kx::JournalState::None)
                << op.name << " change " << k;
        }
        std::printf("%-50s %8d %6d %6d %8d\n", op.name, changes, old, made, damaged);
    }
}

// A database an older driver left damaged (the form name list one byte longer than its header
// says): every road shows its message and returns; none waits for ever. Edit Form is open when
// the damage comes, as when another process died meanwhile.
TEST_F(Crash, EveryRoadOverADamagedListReturns) {
    Build();
    std::string list = kxtest::SystemDir() + "\\KXZPA3.FLT";
    Bytes damaged = kxtest::ReadBytes(list);
    damaged.push_back(0);
    int32_t number = 2;
    EditFormRequest r{"KX Printer", driver.c_str(), &settings, &number, 0, nullptr};
    std::vector<std::string> seen;
    DWORD start = GetTickCount();
    DriveDialogs([&] { return KXEntryFormEditDlgEx(nullptr, -121, &r, &help); },
                 [&](Person &p) {
                     Window d = p.Find("Edit Form");
                     ASSERT_TRUE(d);
                     kxtest::WriteBytes(list, damaged);
                     d.Click(IDC_EF_DELETE);
                     // The dialog, or the message that the list is damaged.
                     for (int i = 0; i < 100 && p.Absent("Delete Form data", 50) && p.Absent("Form Overlay", 50); ++i) {
                     }
                     if (!p.Absent("Form Overlay", 50)) seen.push_back(p.Answer("Form Overlay").text);
                     if (!p.Absent("Delete Form data", 50)) {
                         Window x = p.Find("Delete Form data");
                         x.Click(IDOK);
                         seen.push_back(p.Answer("Form Overlay", IDYES).text);
                         for (int i = 0; i < 3 && !p.Absent("Form Overlay", 300); ++i)
                             seen.push_back(p.Answer("Form Overlay").text);
                         if (!p.Absent("Delete Form data", 300)) x.Click(IDCANCEL);
                         EXPECT_TRUE(p.Gone("Delete Form data"));
                     }
                     for (int i = 0; i < 3 && !p.Absent("Form Overlay", 300); ++i)
                         seen.push_back(p.Answer("Form Overlay").text);
                     if (!p.Absent("Edit Form", 300)) d.Click(IDCANCEL);
                     EXPECT_TRUE(p.Gone("Edit Form"));
                 });
    std::string texts;
    for (const std::string &t : seen) texts += " [" + t + "]";
    std::printf("Delete Form data over a damaged list: %lu ms, boxes:%s\n", GetTickCount() - start, texts.c_str());
    EXPECT_FALSE(seen.empty());
    EXPECT_LT(GetTickCount() - start, 30000u);
    // The roads of the driver answer at once too.
    char path[261] = "";
    EXPECT_EQ(FileOf(2, 600), "");
    OverlaySettings s = kxtest::A4Settings(2400);
    EXPECT_EQ(KXGetOverlayForm(&s, "drv", 2, path), 0);
    EXPECT_EQ(kxtest::ReadBytes(list), damaged);
}
