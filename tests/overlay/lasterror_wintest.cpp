// Why an export failed, as a driver learns it: the thread's last error right after the call.
#include "support/overlayfixture.h"

#include "frame/messageids.h"

namespace {

using namespace ovtest;

std::string LibraryText(DWORD error) {
    char text[256] = "";
    if (!KX_IS_MESSAGE_ERROR(error)) return "";
    if (LoadStringA(kxtest::Library(), KX_ERROR_MESSAGE_ID(error), text, sizeof text) <= 0) return "";
    return text;
}

class CallerError : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::ResetDatabase();
        number = MakeForm("Letterhead", &dir);
        groupFile = Upper(dir) + "\\_Z3001.FGP";
    }
    // Runs an export with a last error it must replace, and gives the one it left.
    template <typename Call>
    DWORD LastErrorOf(Call call) {
        SetLastError(0xDEAD);
        call();
        return GetLastError();
    }
    int Record(OverlaySettings s, std::string *path = nullptr) {
        char p[261] = "";
        int r = KX_EXPORT(KXGetOverlayForm)(&s, "", number, p);
        if (path) *path = p;
        return r;
    }
    SearchResult Search(OverlaySettings s) {
        char path[261] = "";
        int16_t device = 0;
        return KX_EXPORT(KXSearchForm)(&s, 2, Capabilities().data(), number, &device, path);
    }
    int32_t number = 0;
    std::string dir, groupFile;
};

TEST_F(CallerError, AFailureLeavesItsMessageAndTheNextCallItsOwn) {
    ASSERT_EQ(Record(A4Settings(600)), 1);
    DWORD e = 0;
    // Nothing fits: the search's reason for the last entry it compared (the plain export
    // reaches the extended one; the reason is the outer call's).
    OverlaySettings a3 = A4Settings(600);
    a3.paper = {2970, 4200, 2970, 4200, 8, "A3"};
    OverlaySettings landscape = A4Settings(600);
    landscape.orientation = 2;
    const struct {
        const OverlaySettings *settings;
        uint32_t reason;
    } misses[] = {{&a3, kx::kReasonPaperSize}, {&landscape, kx::kReasonOrientation}};
    for (const auto &m : misses) {
        e = LastErrorOf([&] { EXPECT_EQ(Search(*m.settings), 0u); });
        EXPECT_EQ(e, KX_ERROR_MESSAGE_FLAG | m.reason);
        EXPECT_EQ(LibraryText(e), "");  // not a text: the search's own reason
    }
    // A damaged form name list: a new form cannot be registered, with the library's text.
    std::string forms = kxtest::SystemDir() + "\\KXZPA3.FLT";
    auto bytes = kxtest::ReadBytes(forms);
    bytes.push_back(0);
    kxtest::WriteBytes(forms, bytes);
    OverlaySettings s = A4Settings(600);
    uint32_t made = 0;
    e = LastErrorOf([&] {
        EXPECT_EQ(KX_EXPORT(KXSetDevOverlay)(&s, 2, Capabilities().data(), 2, 3, "Other", 0, 1, dir.c_str(),
                                              nullptr, &made),
                  0);
    });
    EXPECT_TRUE(KX_IS_MESSAGE_ERROR(e));
    EXPECT_EQ(KX_ERROR_MESSAGE_ID(e), kx::kMsgRegisterFailed);
    EXPECT_EQ(LibraryText(e), "Failed to register form.");
    // The next call's failure is its own: a null record gives 0 and no reason, not the last one.
    e = LastErrorOf([&] { EXPECT_EQ(KX_EXPORT(KXGetOverlayForm)(nullptr, "", number, nullptr), 0); });
    EXPECT_EQ(e, 0u);
}

TEST_F(CallerError, APlatformFailureWithoutAMessageGivesThePlatformsCode) {
    ASSERT_EQ(Record(A4Settings(600)), 1);
    // The group information file held by another program: recording into it and searching it
    // fail with the system's own code of the open that failed.
    HANDLE held = CreateFileA(groupFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    DWORD recording = LastErrorOf([&] { EXPECT_EQ(Record(A4Settings(300)), 0); });
    DWORD search = LastErrorOf([&] { EXPECT_EQ(Search(A4Settings(600)), 0u); });
    CloseHandle(held);
    EXPECT_EQ(recording, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(search, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Free again: the search finds the recording.
    EXPECT_NE(Search(A4Settings(600)), 0u);
}

}  // namespace
