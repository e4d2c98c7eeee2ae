// sampledrv.dll: a stand-in for the printer driver's module. It answers the five callbacks
// that the form overlay library makes, from a configuration file beside the module: the
// module's path with its extension replaced by ".ini".
//
//   [Driver]
//   SpecIds=1,2                 list A: the printer specification ids supported
//   Capabilities=1,2,16385      list B: the capability values (16385 = 0x4001, colour level 1)
//   CapabilityResult=1          0 makes the capability callback fail
//   HelpFile=C:\help\drv.chm    the help file name
//   RegisterResult=1            what the storage registration callbacks answer
//   RegisterLog=C:\tmp\reg.log  each registration call appends one line here
//   RegisterJob=1               the registration callbacks print the registration job to the
//                               printer (below); 0 (the default) only logs and answers
//
//   [PrinterSpec1]              one section per printer specification id
//   Model=KX-9000               text 9
//   Resolutions=300,600         list 7
//   Papers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter   id,width,length,name
//   Papers2=...                 the same for paper list 2
//   NameSize=66                 bytes of each paper name buffer
//   Header=...                  ten numbers that replace the header's counts (a lying driver)
//   Result=1                    0 makes the fill (mode 1) fail
//
// A specification id without a section is not known: the callback answers 0.
//
// The registration job, as this driver prints it through the spooler (the printer simulator
// understands it): the job-language mark ESC SOH "@KJL " LF; the language line
// "@KJL EN LA=VELLUM-COLOR\n" for a colour overlay or "@KJL EN LA=VELLUM\n"; GS, the record's
// length, ";", the name's length and "rgfo{M"; the 71-byte form management record that the
// library gives (KXGetRegDataHDDFormEx, code 183) and the form name; the mark again. The plain
// callback has no storage number to give: its record carries 0 and the printer takes a free
// number.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/paths.h"
#include "kxform.h"
#include "storage/jobs.h"

namespace {

HINSTANCE self;

std::string ConfigPath() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, MAX_PATH);
    const char *dot = kx::ExtensionOf(path);
    return std::string(path, dot ? static_cast<size_t>(dot - path) : std::strlen(path)) + ".ini";
}

std::string Value(const std::string &section, const char *key, const char *fallback = "") {
    char buffer[4096] = "";
    GetPrivateProfileStringA(section.c_str(), key, fallback, buffer, sizeof buffer, ConfigPath().c_str());
    return buffer;
}

bool HasSection(const std::string &section) {
    char buffer[64] = "";
    return GetPrivateProfileSectionA(section.c_str(), buffer, sizeof buffer, ConfigPath().c_str()) > 0;
}

long Number(const std::string &section, const char *key, long fallback) {
    std::string v = Value(section, key);
    return v.empty() ? fallback : std::strtol(v.c_str(), nullptr, 0);
}

std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::vector<uint16_t> Numbers(const std::string &text) {
    std::vector<uint16_t> values;
    for (const std::string &p : Split(text, ','))
        values.push_back(static_cast<uint16_t>(std::strtol(p.c_str(), nullptr, 0)));
    return values;
}

struct Paper {
    uint16_t id;
    int16_t width, length;
    std::string name;
};

std::vector<Paper> Papers(const std::string &text) {
    std::vector<Paper> papers;
    for (const std::string &item : Split(text, ';')) {
        std::vector<std::string> f = Split(item, ',');
        if (f.size() < 3) continue;
        papers.push_back({static_cast<uint16_t>(std::strtol(f[0].c_str(), nullptr, 0)),
                          static_cast<int16_t>(std::strtol(f[1].c_str(), nullptr, 0)),
                          static_cast<int16_t>(std::strtol(f[2].c_str(), nullptr, 0)),
                          f.size() > 3 ? f[3] : std::string()});
    }
    return papers;
}

std::string PrinterSpecSection(uint16_t specId) { return "PrinterSpec" + std::to_string(specId); }

PrinterSpecHeader HeaderOf(const std::string &s) {
    PrinterSpecHeader h{};
    std::vector<Paper> p1 = Papers(Value(s, "Papers1")), p2 = Papers(Value(s, "Papers2"));
    int16_t nameSize = static_cast<int16_t>(Number(s, "NameSize", 66));
    h.list0Count = 1;
    h.paper1Count = static_cast<int16_t>(p1.size());
    h.paper1NameSize = nameSize;
    h.paper2Count = static_cast<int16_t>(p2.size());
    h.paper2NameSize = nameSize;
    h.list3Count = 1;
    h.list7Count = static_cast<int16_t>(Numbers(Value(s, "Resolutions")).size());
    h.list8Count = 1;
    h.text9Size = static_cast<int16_t>(Value(s, "Model").size() + 1);
    h.list10Count = 1;
    std::vector<std::string> forced = Split(Value(s, "Header"), ',');
    if (forced.size() == 10) {
        int16_t *counts = &h.list0Count;
        for (int i = 0; i < 10; ++i) counts[i] = static_cast<int16_t>(std::strtol(forced[i].c_str(), nullptr, 0));
    }
    return h;
}

// The block's parts need not be aligned: everything is written byte-wise.
void PutWord(uint16_t *at, uint16_t value) { std::memcpy(at, &value, 2); }

void FillPapers(PaperSpec *records, int16_t count, int16_t nameSize, const std::vector<Paper> &papers) {
    for (int16_t i = 0; i < count && size_t(i) < papers.size(); ++i) {
        PaperSpec paper;
        std::memcpy(&paper, &records[i], sizeof paper);
        paper.width = papers[i].width;
        paper.length = papers[i].length;
        paper.dimension3 = static_cast<uint16_t>(papers[i].width);
        paper.dimension4 = static_cast<uint16_t>(papers[i].length);
        paper.paperId = papers[i].id;
        if (paper.name && nameSize > 0) {
            size_t n = std::min(papers[i].name.size(), size_t(nameSize) - 1);
            std::memcpy(const_cast<char *>(paper.name), papers[i].name.data(), n);
            const_cast<char *>(paper.name)[n] = 0;
        }
        std::memcpy(&records[i], &paper, sizeof paper);
    }
}

void Log(const std::string &line) {
    std::string path = Value("Driver", "RegisterLog");
    if (path.empty()) return;
    if (FILE *f = std::fopen(path.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

using RegDataProc = int(KXAPI *)(const char *, const char *, uint16_t, int32_t, int16_t, StorageRegData *);

// Fetches the form's registration data from the library that called and prints the
// registration job; the configured answer when it was sent, else 0.
int RegisterIntoStorage(const char *printer, uint32_t form, const OverlaySettings *settings, uint32_t storage) {
    int answer = static_cast<int>(Number("Driver", "RegisterResult", 1));
    if (!Number("Driver", "RegisterJob", 0)) return answer;
    HMODULE library = GetModuleHandleA("KXFORM64.DLL");
    auto get = library ? reinterpret_cast<RegDataProc>(reinterpret_cast<void *>(
                             GetProcAddress(library, "KXGetRegDataHDDFormEx")))
                       : nullptr;
    char module[MAX_PATH] = "";
    GetModuleFileNameA(self, module, MAX_PATH);
    StorageRegData data{};
    data.storageNumber = storage;
    if (!get || !get(printer, module, settings ? settings->specId : 0, static_cast<int32_t>(form), 183, &data)) {
        Log("RegisterJob form=" + std::to_string(form) + ": no registration data");
        return 0;
    }
    std::string name(data.formName, strnlen(data.formName, sizeof data.formName - 1));
    std::string job = "\x1b\x01@KJL \n";
    job += settings && settings->colour == 1 ? "@KJL EN LA=VELLUM-COLOR\n" : "@KJL EN LA=VELLUM\n";
    job += "\x1d" + std::to_string(data.fmiLength) + ";" + std::to_string(name.size()) + "rgfo{M";
    job.append(reinterpret_cast<const char *>(data.fmi), data.fmiLength);
    job += name;
    job += "\x1b\x01@KJL \n";
    if (!kx::SendStorageJob(printer, "Register to Storage", reinterpret_cast<const unsigned char *>(job.data()),
                            static_cast<uint32_t>(job.size()))) {
        Log("RegisterJob form=" + std::to_string(form) + ": the spooler refused the job");
        return 0;
    }
    Log("RegisterJob form=" + std::to_string(form) + " name=" + name + " storage=" + std::to_string(storage));
    return answer;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}

int KXAPI KXFormDrvSupportCapabilities(const char *, uint16_t mode, void *first, void *second) {
    if (!Number("Driver", "CapabilityResult", 1)) return 0;
    std::vector<uint16_t> a = Numbers(Value("Driver", "SpecIds")), b = Numbers(Value("Driver", "Capabilities"));
    if (!first || !second) return 0;
    if (mode == 0) {
        PutWord(static_cast<uint16_t *>(first), static_cast<uint16_t>(a.size()));
        PutWord(static_cast<uint16_t *>(second), static_cast<uint16_t>(b.size()));
        return 1;
    }
    for (size_t i = 0; i < a.size(); ++i) PutWord(static_cast<uint16_t *>(first) + i, a[i]);
    for (size_t i = 0; i < b.size(); ++i) PutWord(static_cast<uint16_t *>(second) + i, b[i]);
    return 1;
}

int KXAPI KXFormPrinterSpec(const char *, uint16_t mode, uint16_t specId, void *p) {
    std::string s = PrinterSpecSection(specId);
    if (!p || !HasSection(s)) return 0;
    PrinterSpecHeader h = HeaderOf(s);
    if (mode == 0) {
        std::memcpy(p, &h, sizeof h);
        return 1;
    }
    if (!Number(s, "Result", 1)) return 0;
    PrinterSpecBlock block;
    std::memcpy(&block, p, sizeof block);
    std::vector<uint16_t> resolutions = Numbers(Value(s, "Resolutions"));
    for (int16_t i = 0; i < h.list7Count && size_t(i) < resolutions.size(); ++i) PutWord(block.list7 + i, resolutions[i]);
    PutWord(block.value2, 1);
    PutWord(block.value4, 1);
    PutWord(block.value5, 1);
    std::string model = Value(s, "Model");
    if (h.text9Size > 0) {
        size_t n = std::min(model.size(), size_t(h.text9Size) - 1);
        std::memcpy(block.text9, model.data(), n);
        block.text9[n] = 0;
    }
    FillPapers(block.paperList1, h.paper1Count, h.paper1NameSize, Papers(Value(s, "Papers1")));
    FillPapers(block.paperList2, h.paper2Count, h.paper2NameSize, Papers(Value(s, "Papers2")));
    return 1;
}

int KXAPI KXFormHelpFile(const char *, uint16_t, char *helpFile) {
    if (!helpFile) return 0;
    std::string name = Value("Driver", "HelpFile");
    std::snprintf(helpFile, 261, "%s", name.c_str());
    return 1;
}

int KXAPI KXFormRegisterHDD(const char *printerName, uint32_t formValue, OverlaySettings *settings) {
    Log("RegisterHDD printer=" + std::string(printerName ? printerName : "") +
        " form=" + std::to_string(formValue) +
        " resolution=" + std::to_string(settings ? settings->resolution : 0));
    return RegisterIntoStorage(printerName, formValue, settings, 0);
}

int KXAPI KXFormRegisterHDDEx(int16_t callCode, RegisterHDDRecord *record) {
    if (callCode != 1001 || !record) return 0;
    Log("RegisterHDDEx printer=" + std::string(record->printerName ? record->printerName : "") +
        " form=" + std::to_string(record->formValue) +
        " storage=" + std::to_string(record->storageNumber) +
        " resolution=" + std::to_string(record->settings ? record->settings->resolution : 0));
    return RegisterIntoStorage(record->printerName, record->formValue, record->settings, record->storageNumber);
}

}  // extern "C"
