/*
 * Matches a raw print job against a strict byte grammar, carries it out on the state file and
 * returns one line saying what happened. CarryOutJob picks the kind of job from its opening bytes
 * and passes on a Reader that already stands behind the parts it matched. The rest of the job must
 * match to its last byte before the state file is touched, so a job that is cut short or has bytes
 * left over changes nothing. No forms are kept in memory between jobs; they are loaded from the
 * file when a job needs them.
 */
#include "simjobs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "printercomm/fmi.h"
#include "simstate.h"

namespace printersim {

namespace {

using Bytes = std::vector<unsigned char>;

const std::string kMark = "\x1b\x01@KJL \n";
const std::string kList = "\x1b\x01@KJL PRINT FORMOVERLAYLIST\n";
// The closing newline keeps this from matching the start of kColour, so the two can be tried in
// either order.
const std::string kMono = "@KJL EN LA=VELLUM\n";
const std::string kColour = "@KJL EN LA=VELLUM-COLOR\n";
const std::string kSettingsHead = "\x1b\x01@KJL SET RS=";
const std::string kSettingsTail =
    " PU=AU MF=OFF DX=OFF ZO=OFF SZ=OFF RI=ON SN=OFF GAMMAMODE=NORMAL SL=YES CO=1 QT=1 PK=NM\n";

// A reader over the job's bytes; every step checks the room left.
class Reader {
public:
    explicit Reader(const Bytes &b) : b_(b) {}
    bool AtEnd() const { return at_ == b_.size(); }
    size_t Left() const { return b_.size() - at_; }
    // Moves on only after a full match. A failed Take leaves the position alone, which lets
    // callers try one alternative after another.
    bool Take(const std::string &text) {
        if (Left() < text.size() || std::memcmp(b_.data() + at_, text.data(), text.size()) != 0) return false;
        at_ += text.size();
        return true;
    }
    bool TakeByte(unsigned char c) {
        if (Left() < 1 || b_[at_] != c) return false;
        ++at_;
        return true;
    }
    // Stops after nine digits so that the value fits a 32-bit long. A tenth digit stays unread and
    // makes the enclosing Command fail, because no name follows. There is no sign, so a length
    // read here is never negative.
    bool Number(long *out) {
        size_t start = at_;
        long v = 0;
        while (at_ < b_.size() && b_[at_] >= '0' && b_[at_] <= '9' && at_ - start < 9) v = v * 10 + (b_[at_++] - '0');
        if (at_ == start) return false;
        *out = v;
        return true;
    }
    bool Raw(size_t n, std::string *out) {
        if (Left() < n) return false;
        out->assign(reinterpret_cast<const char *>(b_.data() + at_), n);
        at_ += n;
        return true;
    }
    // A GS command: its parameters (numbers separated by ';' or '.') and its name (letters).
    bool Command(std::vector<long> *params, std::string *name) {
        if (!TakeByte(0x1d)) return false;
        params->clear();
        name->clear();
        long v;
        // "0;0;12muE" gives {0, 0, 12} and "muE". The name takes every letter that follows, so
        // data after a command needs a non-letter in front, here the '{' of "{M".
        while (Number(&v)) {
            params->push_back(v);
            if (!TakeByte(';') && !TakeByte('.')) break;
        }
        while (at_ < b_.size() && std::isalpha(b_[at_])) *name += static_cast<char>(b_[at_++]);
        return !name->empty();
    }

private:
    // Only a reference: the job must outlive the Reader, and a copied Reader is a cheap second
    // position in the same bytes.
    const Bytes &b_;
    size_t at_ = 0;
};

std::string Names(const State &s) {
    std::string out;
    for (const auto &f : s.forms) out += (out.empty() ? "" : ",") + f.name;
    return out;
}

// Blanks are escaped too, so a name stays one word of the journal line: "My Form" becomes
// My\x20Form.
std::string Printable(const std::string &name) {
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x21 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

bool Stored(const State &s, const std::string &name) {
    for (const auto &f : s.forms) {
        if (f.name == name) return true;
    }
    return false;
}

std::string ListJob(const std::string &statePath) {
    State s;
    LoadState(statePath, &s);
    return "list " + std::to_string(s.forms.size()) + (s.forms.empty() ? "" : " " + Names(s));
}

std::string DeleteJob(Reader &r, const std::string &statePath) {
    std::vector<long> p;
    std::string name;
    if (!r.Command(&p, &name) || name != "pmE" || p != std::vector<long>{10}) return "not understood: delete";
    if (!r.Command(&p, &name) || name != "mmE" || p != std::vector<long>{0}) return "not understood: delete";
    if (!r.Command(&p, &name) || name != "dfo" || p.size() != 1 || !r.Take("{M")) return "not understood: delete";
    std::string what;
    // The length counts the four marker bytes as well, so deleting "Invoice" takes 11dfo. Anything
    // shorter than the marker is refused before it is compared.
    if (!r.Raw(static_cast<size_t>(p[0]), &what) || !r.Take(kMark) || !r.AtEnd() || what.size() < 4)
        return "not understood: delete";
    // The literal is split because 'A' is a hex digit and would otherwise be read as part of the
    // \xff escape.
    if (what == "\xfc\xfd\xfe\xff" "ALL") {
        RemoveStoredForms(statePath, nullptr);
        return "delete all";
    }
    if (what.compare(0, 4, "\x01\x02\x03\x04") != 0) return "not understood: delete marker";
    std::string form = what.substr(4);
    bool removed = RemoveStoredForms(statePath, &form);
    return "delete " + Printable(form) + (removed ? "" : " (not stored)");
}

std::string RegisterJob(Reader &r, bool colour, const std::string &statePath) {
    std::vector<long> p;
    std::string command, fmi, name;
    if (!r.Command(&p, &command) || command != "rgfo" || p.size() != 2 || !r.Take("{M") ||
        !r.Raw(static_cast<size_t>(p[0]), &fmi) || !r.Raw(static_cast<size_t>(p[1]), &name) || !r.Take(kMark) ||
        !r.AtEnd())
        return "not understood: register";
    Bytes record(fmi.begin(), fmi.end());
    // LoadState skips names longer than 24 bytes, so a longer one accepted here would be written
    // to the file and never listed.
    if (!kx::IsFMIRecord(record.data(), static_cast<uint32_t>(record.size())) || record.size() != kx::kFMIRecordSize ||
        name.empty() || name.size() > 24)
        return "not understood: register record";
    uint32_t number = 0;
    if (!StoreForm(statePath, name, record, &number)) return "register " + Printable(name) + " (storage full)";
    return "register " + Printable(name) + " number " + std::to_string(number) + (colour ? " colour" : " mono");
}

// One page of a sample job; the description of the page is appended to *pages.
bool SamplePage(Reader &r, std::string *name, int *generation, std::string *pages) {
    long dpi;
    std::string rest;
    if (!r.Take(kSettingsHead) || !r.Number(&dpi) || !r.Take(kSettingsTail)) return false;
    bool colour = r.Take(kColour);
    if (!colour && !r.Take(kMono)) return false;
    // Positions are multiples of a 300 dpi base. At 600 dpi k is 2, so the page must carry
    // 0;0;12muE, 120;120loE and 90Y; below 300 dpi k is 0 and the page is refused before the
    // division by k.
    const long k = dpi / 300;
    if (k <= 0) return false;
    std::vector<long> p;
    std::string command, pageName;
    if (!r.Command(&p, &command)) return false;
    // One parameter with rfo is generation 1, and n;0;1 with afo is generation 2. In both p[0] is
    // the length of the name; 0 stands for any other command.
    int g = command == "rfo" && p.size() == 1 ? 1 : command == "afo" && p.size() == 3 && p[1] == 0 && p[2] == 1 ? 2 : 0;
    if (!g || !r.Take("{M") || !r.Raw(static_cast<size_t>(p[0]), &pageName)) return false;
    // Generation is 0 until the first page has set it; later pages must repeat both its generation
    // and its form name.
    if (*generation && (*generation != g || *name != pageName)) return false;
    *generation = g;
    *name = pageName;
    // The scale of the page: unit, origin and offsets follow the resolution.
    const std::string again = g == 1 ? pageName : "";
    if (!r.Command(&p, &command) || command != "muE" || p != std::vector<long>{0, 0, 24 / k}) return false;
    if (!r.Command(&p, &command) || command != "loE" || p != std::vector<long>{60 * k, 60 * k}) return false;
    std::string text;
    // Generation 1 repeats the form name in sfo and pfo, while generation 2 sends both with length
    // 0 and no name bytes.
    if (!r.Command(&p, &command) || command != "sfo" || p != std::vector<long>{long(again.size())} || !r.Take("{M") ||
        !r.Raw(again.size(), &text) || text != again)
        return false;
    if (!r.Take("\x1d" "16;0ssF\x1d" "0spF\x1d" "0tfF\x1d" "0stF\x1d" "0weF\x1d" "10wcF\x1d" "10hpF")) return false;
    if (!r.Command(&p, &command) || command != "X" || p != std::vector<long>{0}) return false;
    if (!r.Command(&p, &command) || command != "Y" || p != std::vector<long>{45 * k}) return false;
    if (!r.Command(&p, &command) || command != "pfo" || p != std::vector<long>{long(again.size())} || !r.Take("{M") ||
        !r.Raw(again.size(), &text) || text != again || !r.TakeByte(0x0c))
        return false;
    *pages += (pages->empty() ? "" : ",") + std::to_string(dpi) + (colour ? "/colour" : "/mono");
    return true;
}

std::string SampleJob(Reader &r, const std::string &statePath) {
    std::string name, pages;
    int generation = 0, count = 0;
    for (;;) {
        // Pages begin with ESC SOH as well, so only the exact count of two bytes left tells the
        // end of the job from another page.
        if (r.Left() == 2 && r.Take("\x1b\x01")) break;
        if (!SamplePage(r, &name, &generation, &pages)) return "not understood: sample page " + std::to_string(count + 1);
        ++count;
    }
    if (count == 0) return "sample (no pages)";
    State s;
    LoadState(statePath, &s);
    return "sample " + Printable(name) + " generation " + std::to_string(generation) + " pages " +
           std::to_string(count) + " " + pages + (Stored(s, name) ? "" : " (not stored)");
}

}  // namespace

std::string CarryOutJob(const Bytes &job, const std::string &statePath) {
    Reader r(job);
    if (r.Take(kList)) {
        if (!r.Take(kMark) || !r.AtEnd()) return "not understood: list";
        return ListJob(statePath);
    }
    if (r.Take(kMark)) {
        bool colour = r.Take(kColour);
        if (!colour && !r.Take(kMono)) return "not understood: no language";
        // A registration carries its own command; a delete always the colour language.
        Reader probe = r;
        std::vector<long> p;
        std::string command;
        // The command was read through the copy, so r still stands in front of it and the chosen
        // function can parse it from the start.
        if (probe.Command(&p, &command) && command == "rgfo") return RegisterJob(r, colour, statePath);
        if (!colour) return "not understood: delete language";
        return DeleteJob(r, statePath);
    }
    if (job.size() >= 2 && job[0] == 0x1b && job[1] == 0x01) return SampleJob(r, statePath);
    return "not understood: " + std::to_string(job.size()) + " bytes";
}

}  // namespace printersim
