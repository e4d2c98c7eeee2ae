// The confirmation's window edge: its world over the database, the driver's callbacks, the
// search and message boxes; the comparison dialog "MESNOTFOUND"; the two exports.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "dialogs/dialog.h"
#include "dialogs/printtime.inc"
#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/profile.h"
#include "frame/callcodes.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/work.h"
#include "overlay/confirm.h"
#include "driver/driver.h"
#include "printercomm/port.h"
#include "formdb/transaction.h"

namespace kx {

namespace {

// The text of an id in a box captioned "Form Overlay"; the box's answer.
int AskText(HWND owner, uint32_t id, uint32_t style) {
    char text[1024];
    LoadMessageText(id, text, sizeof text);
    return ShowMessageText(owner, text, style);
}

struct NotFoundContext {
    const char *printerName;
    const char *driverModule;
    const OverlaySettings *settings;
    const OverlaySettings *formSettings;
    void *paperBlock;
    const PaperEntry *papers;
    uint16_t paperCount;
};

INT_PTR CALLBACK NotFoundProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *c = reinterpret_cast<NotFoundContext *>(lParam);
        HWND list = ::GetDlgItem(dlg, IDC_NF_LIST);
        ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
        INT stops[2] = {LoadMessageNumber(kLayoutNotFound1), LoadMessageNumber(kLayoutNotFound1) + LoadMessageNumber(kLayoutNotFound2)};
        ::SendMessageA(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
        char labels[8][kCaptionSize];
        const char *labelTexts[8];
        for (int i = 0; i < 8; ++i) {
            LoadMessageText(kColumnPaperSize + i, labels[i], sizeof labels[i]);
            labelTexts[i] = labels[i];
        }
        for (const std::string &row :
             ComparisonRows(*c->settings, *c->formSettings, c->papers, c->paperCount, labelTexts))
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        return TRUE;
    }
    if (message == WM_COMMAND) {
        WORD id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL) ::EndDialog(dlg, id);
        return TRUE;  // other commands are ignored
    }
    return FALSE;
}

// The world of one confirmation.
class LibraryWorld final : public ConfirmWorld {
public:
    LibraryWorld(HWND owner, const ConfirmContext &c, ConfirmTeller *teller) : owner_(owner), c_(c), teller_(teller) {}
    ~LibraryWorld() override {
        if (capabilityBlock_) {
            UnlockGlobalBlock(capabilityBlock_);
            FreeGlobalBlock(capabilityBlock_);
        }
    }

    bool OnNetworkPort() override {
        char address[kAddressTextMax + 1];
        return ResolvePrinterPortEx(c_.printerName, c_.channelLibrary, address, sizeof address) == kPortNetwork;
    }
    bool WorkArea() override {
        work_ = NewWork<Work>();
        return work_ != nullptr;
    }
    int Box(uint32_t id, uint32_t style) override {
        return teller_ ? teller_->Box(id, style) : AskText(owner_, id, style);
    }
    void BoxNumber(uint32_t id, long number) override {
        if (teller_)
            teller_->BoxNumber(id, number);
        else
            ShowMessageNumber(owner_, id, number);
    }
    bool SpecialFormName(int32_t number, char *name25) override {
        return GetSpecialFormName(number, nullptr, name25) == 1;
    }
    bool Capabilities() override {
        uint16_t countA = 0;
        capabilityBlock_ = GetDriverCapabilities(c_.printerName, c_.driverModule, &countA, &countB_);
        if (!capabilityBlock_) return false;
        auto *lists = static_cast<uint16_t *>(LockGlobalBlock(capabilityBlock_));
        if (!lists) return false;
        listB_ = lists + countA;
        return true;
    }
    void ClearPendingMessage() override { ClearReason(); }
    uint32_t PendingMessage() override { return PendingReason(); }
    SearchResult Search(bool reporting, char *path261, int16_t *detail) override {
        int16_t deviceForm = -1;
        if (!reporting)
            return KXSearchForm(c_.settings, countB_, listB_, c_.formNumber, &deviceForm, path261);
        SearchContext s;
        std::memset(&s, 0, sizeof s);
        s.owner = owner_;
        s.printerName = c_.printerName;
        s.settings = c_.settings;
        s.channelLibrary = c_.channelLibrary;
        s.capabilityCount = countB_;
        s.capabilities = listB_;
        s.formNumber = c_.formNumber;
        s.deviceFormNumber = &deviceForm;
        s.overlayPath = path261;
        SearchResult r = KXSearchFormEx(kSearchPrinterCode, &s);
        *detail = s.detail;
        formSettings_ = s.formSettings;
        return r;
    }
    bool DirectoryExists(const char *directory) override { return FileExists(directory) != 0; }
    void OverlayRange(uint32_t *first, uint32_t *last) override { GetOverlayNumberRange(first, last); }
    uint32_t OverlayEntryCount(int32_t number) override { return GetOverlayEntryCount(number); }
    bool GroupInfoPath(int32_t number, char *out261) override { return GetGroupInfoPath(number, out261) == 1; }
    int NotFoundDialog() override {
        if (teller_) return teller_->NotFound(*c_.settings, formSettings_);
        return static_cast<int>(ShowNotFoundDialog(owner_, c_.printerName, c_.driverModule, c_.settings,
                                                   &formSettings_));
    }

private:
    struct Work {
        char texts[3][261];
    };
    HWND owner_;
    const ConfirmContext &c_;
    ConfirmTeller *teller_;
    std::unique_ptr<Work> work_;
    void *capabilityBlock_ = nullptr;
    uint16_t countB_ = 0;
    uint16_t *listB_ = nullptr;
    OverlaySettings formSettings_{};
};

}  // namespace

INT_PTR ShowNotFoundDialog(HWND owner, const char *printerName, const char *driverModule,
                           const OverlaySettings *settings, const OverlaySettings *formSettings) {
    NotFoundContext c{printerName, driverModule, settings, formSettings, nullptr, nullptr, 0};
    // Without the paper list the rows name papers by what the display texts make of them.
    c.paperBlock = BuildPaperList(printerName, driverModule, 1, &c.paperCount, settings->specId);
    if (c.paperBlock) c.papers = static_cast<const PaperEntry *>(LockGlobalBlock(c.paperBlock));
    if (!c.papers) c.paperCount = 0;
    INT_PTR r = ShowFormDialog("MESNOTFOUND", owner, NotFoundProc, &c);
    if (c.paperBlock) {
        if (c.papers) UnlockGlobalBlock(c.paperBlock);
        FreeGlobalBlock(c.paperBlock);
    }
    return r;
}

int ConfirmWithLibrary(HWND owner, int16_t code, const ConfirmContext &context, ConfirmTeller *teller) {
    LibraryWorld world(owner, context, teller);
    ConfirmInput in{code, context.channelLibrary != nullptr, context.formNumber, context.mode,
                    context.settings->resolution, context.settings->printMode};
    return RunConfirmation(in, world);
}

}  // namespace kx

extern "C" int KXAPI KXSetFormConfirmEx(HWND owner, int16_t callCode, ConfirmContext *context) {
    kx::DatabaseScope scope;
    using namespace kx;
    if (callCode != kConfirmCode && callCode != kConfirmPrinterCode) return 0;
    // Without the driver's records there is nothing to confirm.
    if (!context || !context->settings) return 0;
    return ConfirmWithLibrary(owner, callCode, *context, nullptr);
}

extern "C" int KXAPI KXSetFormConfirm(HWND owner, OverlaySettings *settings, const char *printerName,
                                      const char *driverModule, int32_t formNumber, uint16_t mode) {
    kx::DatabaseScope scope;
    ConfirmContext c;
    std::memset(&c, 0, sizeof c);
    c.printerName = printerName;
    c.driverModule = driverModule;
    c.settings = settings;
    c.formNumber = formNumber;
    c.mode = mode;
    return KXSetFormConfirmEx(owner, kx::kConfirmCode, &c);
}
