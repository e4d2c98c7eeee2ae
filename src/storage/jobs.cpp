#include "storage/jobs.h"

#include <cstdio>
#include <cstring>

#include "driver/driver.h"
#include "frame/bytes.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "printercomm/fmi.h"
#include "printercomm/forminfo.h"

namespace kx {

const char kListJobDocument[] = "Storage Form List";
const char kDeleteJobDocument[] = "Remove from Storage";
const char kSampleJobDocument[] = "Storage Form";

namespace {

// The fixed pieces of the job language.
const char kKjlMark[] = "\x1b\x01@KJL \n";
const char kJobEnd[] = "\x1b\x01";
const char kLanguageMono[] = "@KJL EN LA=VELLUM\n";
const char kLanguageColour[] = "@KJL EN LA=VELLUM-COLOR\n";
const char kListRequest[] = "\x1b\x01@KJL PRINT FORMOVERLAYLIST\n";
// The literal is split after each \x1d because a hex escape takes in the hex digits that follow:
// "\x1d16" would be read as one number.
const char kFontBlock[] = "\x1d" "16;0ssF\x1d" "0spF\x1d" "0tfF\x1d" "0stF\x1d" "0weF\x1d" "10wcF\x1d" "10hpF";
// Neither marker has a terminator, so they are written with Bytes and sizeof, not with Text.
const unsigned char kOneFormMarker[4] = {0x01, 0x02, 0x03, 0x04};
const unsigned char kAllFormsMarker[4] = {0xFC, 0xFD, 0xFE, 0xFF};

// The largest page of a sample job apart from its name (at most three times): the settings line
// (at most 107 bytes), the longer language line (24), the commands (at most 104 with the
// largest resolution); the job is built in one allocation.
constexpr size_t kSamplePageFixed = 240;

// Appends pieces to a JobBytes that it does not own and that must outlive it. Terminators are not
// written.
class Writer {
public:
    explicit Writer(JobBytes *out) : out_(out) {}
    void Text(const char *text) { Bytes(text, std::strlen(text)); }
    void Bytes(const void *bytes, size_t n) {
        auto *p = static_cast<const unsigned char *>(bytes);
        out_->insert(out_->end(), p, p + n);
    }
    // A formatted piece; each piece is short and bounded by its format.
    template <typename... A>
    void Format(const char *format, A... args) {
        char piece[160];
        int n = std::snprintf(piece, sizeof piece, format, args...);
        // snprintf returns the length the full text would have had, so a longer piece is cut to
        // the 159 characters that are in the buffer.
        if (n > 0) Bytes(piece, static_cast<size_t>(n) < sizeof piece ? static_cast<size_t>(n) : sizeof piece - 1);
    }

private:
    JobBytes *out_;
};

// Checks the length only, not the characters: 24 pass, 25 do not. Null is refused too, so
// BuildDeleteJob tests for its "all forms" case before calling this.
bool UsableName(const char *name) {
    return name && *name && std::strlen(name) <= kStoredNameMax;
}

// An answer other than yes counts as no.
bool Ask(void *owner, uint32_t id) {
    char text[256];
    LoadMessageText(id, text, sizeof text);
    return ShowMessageText(owner, text, kStyleQuestion) == kAnswerYes;
}

int Send(const char *printer, const char *document, const JobBytes &job) {
    return SendStorageJob(printer, document, job.data(), static_cast<uint32_t>(job.size()));
}

}  // namespace

JobBytes BuildFormListJob() {
    JobBytes job;
    job.reserve(sizeof kListRequest + sizeof kKjlMark);
    Writer w(&job);
    w.Text(kListRequest);
    w.Text(kKjlMark);
    return job;
}

// The name is checked before *out is cleared, so a refused name leaves the earlier contents in
// place.
bool BuildDeleteJob(const char *name, JobBytes *out) {
    if (name && !UsableName(name)) return false;
    out->clear();
    // Enough for the longest job: with a 24-character name it comes to 87 bytes.
    out->reserve(96);
    Writer w(out);
    w.Text(kKjlMark);
    w.Text(kLanguageColour);
    w.Format("\x1d%ldpmE", 10L);
    w.Format("\x1d%ldmmE", 0L);
    if (name) {
        size_t n = std::strlen(name);
        // The length covers the four marker bytes and the name: "ABC" gives 7. The branch for all
        // forms has the same 7, from its marker and "ALL".
        w.Format("\x1d%lddfo{M", static_cast<long>(4 + n));
        w.Bytes(kOneFormMarker, sizeof kOneFormMarker);
        w.Bytes(name, n);
    } else {
        w.Format("\x1d%lddfo{M", 7L);
        w.Bytes(kAllFormsMarker, sizeof kAllFormsMarker);
        w.Text("ALL");
    }
    w.Text(kKjlMark);
    return true;
}

bool BuildSampleJob(SampleGeneration generation, const char *name, const int16_t *resolutions,
                    size_t count, uint8_t colourMode, JobBytes *out, uint32_t *skipped) {
    if (skipped) *skipped = 0;
    if (!UsableName(name)) return false;
    const char *passes[2];
    size_t passCount;
    // The mode is settled before *out is touched, so an unknown one leaves the caller's bytes as
    // they were.
    switch (colourMode) {
    case 0: passes[0] = kLanguageMono, passes[1] = kLanguageColour, passCount = 2; break;
    case 1: passes[0] = kLanguageColour, passCount = 1; break;
    case 2: passes[0] = kLanguageMono, passCount = 1; break;
    default: return false;
    }
    const long nameLength = static_cast<long>(std::strlen(name));
    const bool first = generation == SampleGeneration::First;
    out->clear();
    out->reserve(passCount * count * (kSamplePageFixed + 3 * kStoredNameMax) + sizeof kJobEnd);
    Writer w(out);
    uint32_t left = 0;
    for (size_t p = 0; p < passCount; ++p) {
        for (size_t i = 0; i < count; ++i) {
            const long r = resolutions[i];
            // Whole division: 300 gives 1, 600 gives 2 and 1200 gives 4. The measures of the page
            // below are derived from this factor.
            const long k = r / 300;
            // Under 300 dpi the scale factor is zero and the page's unit undefined: no page.
            if (k <= 0) {
                ++left;
                continue;
            }
            w.Text(kJobEnd);
            w.Format("@KJL SET RS=%ld PU=AU MF=OFF DX=OFF ZO=OFF SZ=OFF RI=ON SN=OFF "
                     "GAMMAMODE=NORMAL SL=YES CO=1 QT=1 PK=NM\n", r);
            w.Text(passes[p]);
            // The first generation repeats the name after the three form commands, with its length
            // in front. The second gives it here only and writes length 0 in the later two, so
            // length and name bytes must change together.
            if (first) {
                w.Format("\x1d%ldrfo{M", nameLength);
            } else {
                w.Format("\x1d%ld;%ld;%ldafo{M", nameLength, 0L, 1L);
            }
            w.Bytes(name, static_cast<size_t>(nameLength));
            // The two-digit padding keeps the fraction right: at 600 dpi 24 / 2 gives "0.12", at
            // 1200 dpi 24 / 4 gives "0.06" and not "0.6".
            w.Format("\x1d%ld;%ld.%02ldmuE", 0L, 0L, 24 / k);
            w.Format("\x1d%ld;%ldloE", 60 * k, 60 * k);
            w.Format("\x1d%ldsfo{M", first ? nameLength : 0L);
            if (first) w.Bytes(name, static_cast<size_t>(nameLength));
            w.Text(kFontBlock);
            w.Format("\x1d%ldX", 0L);
            w.Format("\x1d%ldY", 45 * k);
            w.Format("\x1d%ldpfo{M", first ? nameLength : 0L);
            if (first) w.Bytes(name, static_cast<size_t>(nameLength));
            w.Text("\x0c");
        }
    }
    // Written even when no page was, so a job without usable resolutions consists of this mark
    // alone.
    w.Text(kJobEnd);
    // A skipped resolution is counted once, not once per pass.
    if (skipped) *skipped = passCount ? left / static_cast<uint32_t>(passCount) : 0;
    return true;
}

int SendFormListJob(void *owner, const char *printer) {
    if (!Ask(owner, kMsgAskList)) return 0;
    return Send(printer, kListJobDocument, BuildFormListJob());
}

// A null name removes every stored form, while an empty one is refused and sends nothing; callers
// must not turn one into the other.
int SendDeleteJob(const char *printer, const char *name) {
    JobBytes job;
    if (!BuildDeleteJob(name, &job)) return 0;
    return Send(printer, kDeleteJobDocument, job);
}

namespace {

int SendSample(void *owner, SampleGeneration generation, const char *name, const char *printer,
               const char *driverModule, uint16_t specId, uint8_t mode, bool ask) {
    PrinterSpecFacts facts;
    if (!GetPrinterSpecFacts(printer, driverModule, specId, &facts)) return 0;
    if (ask && !Ask(owner, kMsgAskSample)) return 0;
    JobBytes job;
    if (!BuildSampleJob(generation, name, facts.resolutions.data(), facts.resolutions.size(), mode,
                        &job, nullptr))
        return 0;
    return Send(printer, kSampleJobDocument, job);
}

}  // namespace

int SendSampleJob(void *owner, const char *name, const char *printer, const char *driverModule,
                  uint16_t specId, uint8_t sampleColourMode) {
    return SendSample(owner, SampleGeneration::First, name, printer, driverModule, specId,
                      sampleColourMode, true);
}

int SendSample2Job(void *owner, const char *name, const char *printer, const char *driverModule,
                   uint16_t specId, uint8_t sampleColourMode, int ask) {
    // Only the value 1 asks; other nonzero values send without a question.
    return SendSample(owner, SampleGeneration::Second, name, printer, driverModule, specId,
                      sampleColourMode, ask == 1);
}

int PrintStoredFormSample(void *owner, const char *name, const char *printer,
                          const char *driverModule, const char *channelLibrary, uint16_t specId,
                          uint8_t colourFlag) {
    if (!Ask(owner, kMsgAskSample)) return 0;
    uint8_t mode = colourFlag;
    // Flag 0 is used as it is, without asking the printer. Otherwise the form's record decides,
    // and the flag stays in force when that record holds no valid form management data.
    if (colourFlag != 0 && channelLibrary) {
        unsigned char fmi[kFMIAreaSize] = {};
        uint32_t length = 0;
        // FindStoredForm has told the user about a missing form or an unreadable list, so nothing
        // more is shown here.
        if (FindStoredForm(owner, printer, channelLibrary, name, fmi, &length) != 1) return 0;
        if (IsFMIRecord(fmi, length)) {
            FMIRecord r;
            ReadFMIRecord(fmi, length, &r);
            mode = r.colour;
        }
    }
    // The last argument is 0 because the question was already asked above.
    SendSample2Job(owner, name, printer, driverModule, specId, mode, 0);
    return 1;
}

int FindStoredForm(void *owner, const char *printer, const char *channelLibrary,
                   const char *name, unsigned char *fmi256, uint32_t *fmiLength) {
    auto clear = [&] {
        if (fmi256) std::memset(fmi256, 0, kFMIAreaSize);
        if (fmiLength) *fmiLength = 0;
    };
    if (!name) return 0;
    void *block = nullptr;
    uint32_t count = 0;
    bool shown = false;
    // The inner block ends the wait cursor before a message is shown.
    int read;
    {
        WaitCursor wait;
        read = GetPrinterFormInfo(owner, printer, channelLibrary, kStoredFormRecords, &block, &count,
                                  &shown);
    }
    if (!read) {
        clear();
        // The list reading may have said so already; once is enough.
        if (!shown) ShowMessage(owner, kMsgCannotConnect);
        return -1;
    }
    const auto *records = static_cast<const StoredFormRecord *>(block);
    for (uint32_t i = 0; i < count; ++i) {
        if (!FieldEquals(reinterpret_cast<const unsigned char *>(records[i].name), 25, name)) continue;
        if (fmi256) std::memcpy(fmi256, records[i].fmi, kFMIAreaSize);
        // The length is capped at the area's size, so callers can pass it on together with the
        // copied bytes.
        if (fmiLength) *fmiLength = records[i].fmiLength > kFMIAreaSize ? kFMIAreaSize : records[i].fmiLength;
        // The records live in this block, so it is freed only after the copies are made.
        FreeStoredForms(block);
        return 1;
    }
    FreeStoredForms(block);
    char text[256];
    char notRegistered[128];
    LoadMessageText(kMsgNotRegistered, notRegistered, sizeof notRegistered);
    std::snprintf(text, sizeof text, "'%s'%s", name, notRegistered);
    ShowMessageText(owner, text, kStyleWarning);
    return 0;
}

}  // namespace kx
