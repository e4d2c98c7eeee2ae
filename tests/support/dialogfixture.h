// The start the dialog tests share: a clean database with its profile, a fresh forms directory
// as its current directory, and a copy of the stand-in driver with a configuration of its own,
// as a driver would call the dialogs.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formdb/profile.h"
#include "frame/messages.h"
#include "kxform.h"
#include "support/dialogdriver.h"
#include "support/settings.h"
#include "support/wintest.h"

namespace kxtest {

// The text of a message of the library, as its message boxes show it.
inline std::string MessageText(uint32_t id) {
    char text[1024];
    kx::LoadMessageText(id, text, sizeof text);
    return text;
}

// A copy of the stand-in driver as dir\name.dll with config as its dir\name.ini; its path, or
// empty when it could not be copied.
inline std::string StandInDriver(const std::string &dir, const std::string &name, const std::string &config) {
    std::string path = dir + "\\" + name + ".dll";
    if (!CopyFileA((BinDir() + "\\sampledrv.dll").c_str(), path.c_str(), FALSE)) return "";
    WriteText(dir + "\\" + name + ".ini", config);
    return path;
}

class DialogTest : public ::testing::Test {
protected:
    // The clean database, the forms directory and the driver (drv.dll with driverConfig); the
    // settings an A4 page at 600 dpi.
    void Prepare(const char *driverConfig) {
        ResetDatabase();
        ASSERT_EQ(kx::EnsureProfile(), 1);
        forms = TempDir();
        ASSERT_EQ(kx::SetCurrentDirSetting(forms.c_str()), 1);
        driver = StandInDriver(TempDir(), "drv", driverConfig);
        ASSERT_FALSE(driver.empty());
        settings = A4Settings(600);
    }

    // Opens a dialog export that takes a driver's request (the printer, this driver, the
    // settings, the form number and the paper sources) with call code code; the person drives
    // it. The export's result.
    template <typename Request, typename Export>
    int OpenRequest(Export call, int32_t *number, const std::function<void(Person &)> &person, int16_t code,
                    std::vector<PaperSourceEntry> &sources) {
        Request r{};
        r.printerName = "KX Printer";
        r.driverModule = driver.c_str();
        r.settings = &settings;
        r.formNumber = number;
        r.paperSourceCount = static_cast<uint32_t>(sources.size());
        r.paperSources = sources.empty() ? nullptr : sources.data();
        return static_cast<int>(DriveDialogs([&] { return call(nullptr, code, &r, &help); }, person));
    }

    std::string forms, driver;
    OverlaySettings settings{};
    HelpWindowState help{};
};

}  // namespace kxtest
