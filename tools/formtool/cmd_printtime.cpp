// formtool confirm: the print-time confirmation as the driver would meet it, told on the console
// (each question the user would be asked, why, and the comparison dialog's rows), and formtool
// dialog select: the form selection dialogs as the driver opens them.
//
//   formtool confirm FORM [settings] [--mode 1|2] [--code -131|131 --printer P --channel LIB]
//                         [--driver PATH] [--answer yes|no]
//   formtool dialog select [--variant 1|2|3|ex] [--form N] [--mode 1|2] [--printer P]
//                          [--channel LIB] [--driver PATH]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formtool.h"
#include "driver/driver.h"
#include "frame/messages.h"
#include "frame/paths.h"
#include "overlay/confirm.h"

namespace formtool {
namespace {

const char *Why(uint32_t id) {
    switch (id) {
        case kx::kMsgMemory: return "no memory for the work area";
        case kx::kMsgRoomForOverlays: return "the form holds as many overlays as the configured range allows";
        case kx::kMsgConnectContinue: return "the printer could not be asked about its stored form";
        case kx::kMsgNoFormChange: return "no form for printing is selected";
        case kx::kMsgNoFormCreate: return "no form for recording is selected";
        case kx::kMsgNotFoundChange: return "no overlay of the form fits the driver's settings";
        case kx::kMsgOverwriteOverlay: return "an overlay of the same resolution and print mode exists and would be replaced";
        case kx::kMsgSettingsDiffer: return "an overlay of the form differs in orientation or paper size";
        case kx::kMsgFormNotRegistered: return "the printer does not hold the stored form";
        case kx::kMsgNoDirectory: return "the directory of the form's files does not exist";
    }
    return "";
}

const char *StyleText(uint32_t style) {
    switch (style) {
        case kx::kStyleQuestion: return "Yes/No, question icon";
        case kx::kStyleWarningQuestion: return "Yes/No, exclamation icon";
        case kx::kStyleOkQuestion: return "OK, question icon";
        case kx::kStyleStop: return "OK, stop icon";
    }
    return "box";
}

// Tells each box on the console and answers it as --answer says.
class ConsoleTeller final : public kx::ConfirmTeller {
public:
    ConsoleTeller(bool yes, const char *printer, const char *driver) : yes_(yes), printer_(printer), driver_(driver) {}
    bool Told() const { return told_; }
    int Box(uint32_t id, uint32_t style) override {
        told_ = true;
        char text[1024];
        kx::LoadMessageText(id, text, sizeof text);
        bool question = style == kx::kStyleQuestion || style == kx::kStyleWarningQuestion;
        std::printf("message %u (%s): %s\n  why: %s\n", id, StyleText(style), Oneline(text).c_str(), Why(id));
        if (question) std::printf("  answered: %s\n", yes_ ? "Yes" : "No");
        return question ? (yes_ ? kx::kAnswerYes : kx::kAnswerNo) : kx::kAnswerOk;
    }
    void BoxNumber(uint32_t id, long number) override {
        told_ = true;
        char format[1024], text[1100];
        kx::LoadMessageText(id, format, sizeof format);
        std::snprintf(text, sizeof text, format, number);
        std::printf("message %u (OK, stop icon): %s\n  why: %s\n", id, text, Why(id));
    }
    int NotFound(const OverlaySettings &driver, const OverlaySettings &form) override {
        told_ = true;
        uint16_t count = 0;
        void *block = kx::BuildPaperList(printer_, driver_, 1, &count, driver.specId);
        const PaperEntry *papers = block ? static_cast<const PaperEntry *>(kx::LockGlobalBlock(block)) : nullptr;
        char labels[8][64];
        const char *texts[8];
        for (int i = 0; i < 8; ++i) {
            kx::LoadMessageText(321 + i, labels[i], sizeof labels[i]);
            texts[i] = labels[i];
        }
        std::printf("comparison dialog \"Cannot find the overlay data\" (setting | driver | form):\n");
        for (std::string row : kx::ComparisonRows(driver, form, papers, papers ? count : 0, texts)) {
            for (size_t t; (t = row.find('\t')) != std::string::npos;) row.replace(t, 1, " | ");
            std::printf("  %s\n", row.c_str());
        }
        if (block) {
            if (papers) kx::UnlockGlobalBlock(block);
            kx::FreeGlobalBlock(block);
        }
        std::printf("  answered: %s\n", yes_ ? "Yes" : "No");
        return yes_ ? kx::kNotFoundYes : kx::kNotFoundNo;
    }

private:
    // Works on its own copy, so the caller's text keeps its line breaks while the printed message
    // stays on one console line.
    static std::string Oneline(std::string s) {
        for (char &c : s)
            if (c == '\n') c = ' ';
        return s;
    }
    bool yes_, told_ = false;
    const char *printer_, *driver_;
};

// The first argument is taken as the form without a test, and options and settings may follow in
// any order. Work starts only after the whole line has been read, so a wrong option ends the
// command before the library is asked.
int RunConfirm(const Args &args) {
    if (args.empty()) return UsageError("confirm");
    long mode = 1, code = -131;
    std::string printer = "KX Printer", channel, driver = BesideTool("sampledrv.dll"), answer = "no";
    Args words;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--mode" && hasValue) {
            // The range is that of uint16_t, so the cast into the context below cannot change the
            // value.
            if (!ParseInt(args[++i], &mode) || mode < 0 || mode > 0xFFFF)
                return UsageError("confirm", "--mode is 1 (print) or 2 (record)");
        } else if (a == "--code" && hasValue) {
            // The two accepted codes differ only in sign, and both fit the int16_t that
            // ConfirmWithLibrary takes.
            if (!ParseInt(args[++i], &code) || (code != -131 && code != 131))
                return UsageError("confirm", "--code is -131 or 131");
        } else if (a == "--printer" && hasValue) {
            printer = args[++i];
        } else if (a == "--channel" && hasValue) {
            channel = args[++i];
        } else if (a == "--driver" && hasValue) {
            driver = args[++i];
        } else if (a == "--answer" && hasValue) {
            answer = args[++i];
            if (answer != "yes" && answer != "no") return UsageError("confirm", "--answer is yes or no");
        } else {
            // A word that matches no option is kept as a setting. An option that comes last
            // without its value lands here too, and ParseSettings then has to judge it.
            words.push_back(a);
        }
    }
    Settings st = ParseSettings(words, 0);
    if (!st.bad.empty()) return Fail(st.bad);
    int32_t number = 0;
    if (!FormNumber(args[0], &number)) return kNotDone;
    // The context holds bare pointers into printer, driver, channel and st, so these must stay
    // alive and unchanged until the confirmation returns. A channel that was not given is passed
    // as null, not as an empty name.
    ConfirmContext c{printer.c_str(), driver.c_str(), &st.s, channel.empty() ? nullptr : channel.c_str(), number,
                     static_cast<uint16_t>(mode)};
    ConsoleTeller teller(answer == "yes", c.printerName, c.driverModule);
    int result = kx::ConfirmWithLibrary(nullptr, static_cast<int16_t>(code), c, &teller);
    if (!teller.Told()) std::printf("nothing is asked\n");
    std::printf("the driver is told: %d (%s)\n", result, result ? "go on" : "return to the settings");
    // The exit code says that the confirmation ran, not how it ended: "return to the settings"
    // also gives kDone, and the decision is found in the printed line.
    return kDone;
}

Register confirm({"confirm",
                  "FORM [settings] [--mode 1|2] [--code -131|131 --printer P --channel LIB] [--driver PATH] "
                  "[--answer yes|no]",
                  "the print-time confirmation told on the console: each question with its reason and the "
                  "answer given (default no), the comparison rows, and what the driver is told",
                  RunConfirm, true});

}  // namespace

int RunSelectDialog(const Args &args) {
    std::string variant = "2", printer = "KX Printer", channel, driver = BesideTool("sampledrv.dll");
    long form = 0, mode = 1;
    bool noPrinter = false;
    Args words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--variant" && hasValue) {
            variant = args[++i];
            if (variant != "1" && variant != "2" && variant != "3" && variant != "ex")
                return UsageError("dialog", "--variant is 1, 2, 3 or ex");
        } else if (a == "--form" && hasValue) {
            if (!ParseInt(args[++i], &form)) return UsageError("dialog", "--form is a form number");
        } else if (a == "--mode" && hasValue) {
            if (!ParseInt(args[++i], &mode)) return UsageError("dialog", "--mode is 1 (print) or 2 (record)");
        } else if (a == "--printer" && hasValue) {
            printer = args[++i];
        } else if (a == "--no-printer") {
            noPrinter = true;
        } else if (a == "--channel" && hasValue) {
            channel = args[++i];
        } else if (a == "--driver" && hasValue) {
            driver = args[++i];
        } else {
            words.push_back(a);
        }
    }
    Settings st = ParseSettings(words, 0);
    if (!st.bad.empty()) return Fail(st.bad);
    HelpWindowState help{};
    int32_t number = static_cast<int32_t>(form);
    const char *name = noPrinter ? nullptr : printer.c_str();
    int result = 0;
    const char *exportName = "";
    if (variant == "1") {
        exportName = "KXFormDetailsDlg";
        result = KX_EXPORT(KXFormDetailsDlg)(nullptr, &st.s, 0, name, driver.c_str(), 0, &number, &help);
    } else if (variant == "2") {
        exportName = "KXFormDetails2Dlg";
        result = KX_EXPORT(KXFormDetails2Dlg)(nullptr, &st.s, 0, name, driver.c_str(), 0, mode, &number, &help);
    } else if (variant == "3") {
        exportName = "KXFormDetails3Dlg";
        result = KX_EXPORT(KXFormDetails3Dlg)(nullptr, &st.s, 0, name, driver.c_str(), 0, mode, &number, &help);
    } else {
        exportName = "KXFormDetailsDlgEx(101)";
        SelectContext c{name, driver.c_str(), 0, &st.s, channel.empty() ? nullptr : channel.c_str(), 0,
                        static_cast<uint32_t>(mode), number};
        result = KX_EXPORT(KXFormDetailsDlgEx)(nullptr, 101, &c, &help);
        number = c.formNumber;
    }
    std::printf("%s = %d\nform number %ld -> %d\n", exportName, result, form, number);
    if (result && number < 0) {
        char text[261] = "";
        if (KX_EXPORT(KXGetDevFormName)(number, text)) {
            // A stored form's location is its side byte and name.
            const char *base = kx::FindLastChar(text, '\\');
            const char *loc = base && (base[1] == 1 || base[1] == 2) ? base + 1 : text;
            if (loc[0] == 1 || loc[0] == 2)
                std::printf("device overlay \"P\": stored form %s, %s\n", loc + 1, loc[0] == 1 ? "front" : "back");
            else
                std::printf("device overlay \"P\": file %s\n", text);
        }
    }
    return result ? kDone : kNotDone;
}

}  // namespace formtool
