#include "dialogs/storagedialogs.h"

#include <cstring>

#include "printercomm/port.h"

namespace kx {

bool IsWordOfSelection(const char *text, const char *name) {
    if (!text || !name || !name[0]) return false;
    const size_t n = std::strlen(name);
    for (const char *p = text; *p;) {
        while (*p == ' ') ++p;
        const char *end = p;
        while (*end && *end != ' ') ++end;
        if (static_cast<size_t>(end - p) == n && std::memcmp(p, name, n) == 0) return true;
        p = end;
    }
    return false;
}

std::string JoinSelection(const std::vector<std::string> &names) {
    std::string out;
    for (const std::string &name : names) {
        out += name;
        out += ' ';
    }
    if (!out.empty()) out.pop_back();
    return out;
}

RegisterPlan PlanRegistration(int16_t callCode, int connectionKind, bool libraryNamed) {
    switch (callCode) {
    case kRegisterCode: return {RegisterRoad::Plain, kDateAndTime, false};
    case kRegister2Code: return {RegisterRoad::Plain, kDateTimeAndMillis, false};
    case kRegisterExCode: {
        const bool reachable = connectionKind == kPortLocal || connectionKind == kPortNetwork;
        return {RegisterRoad::Extended, kDateTimeAndMillis, reachable && libraryNamed};
    }
    default: return {RegisterRoad::None, kDateTimeAndMillis, false};
    }
}

DeleteControlState DeleteControlStates(const DeleteDialogFacts &f) {
    DeleteControlState s{};
    const bool selected = !f.allForms;
    s.names = selected;
    s.remove = f.allForms || !f.textEmpty;
    s.sample = selected && !f.textEmpty;
    if (f.callCode == kRemoveExCode && f.hasParams && f.libraryNamed) {
        s.browse = f.connectionKind == kPortLocal || f.connectionKind == kPortNetwork;
        s.thumbnail = f.connectionKind == kPortNetwork && selected && !f.textEmpty;
    }
    return s;
}

std::vector<std::string> SplitFormNames(const char *text) {
    std::vector<std::string> words;
    if (!text) return words;
    for (const char *p = text; *p;) {
        while (*p == ' ' || *p == '\t') ++p;
        const char *end = p + std::strcspn(p, " \t");
        if (end > p) words.emplace_back(p, end);
        p = end;
    }
    return words;
}

bool ThumbnailName(const char *text, std::string *name) {
    std::vector<std::string> words = SplitFormNames(text);
    if (words.empty()) return false;
    // Blanks after the one name are not part of it: the printer would be asked for another
    // form.
    *name = words.size() == 1 ? words[0] : std::string();
    return true;
}

}  // namespace kx
