/*
 * Keeps the simulated printer's state in a text file with one entry to a line, and builds the form
 * list reply from it. LoadState parses the file into a State, whereas StoreForm and
 * RemoveStoredForms edit the raw lines, so comments, the address and lines they do not recognise
 * survive a change. StoredName is the link between the two views: it must find a form's name in a
 * line just as LoadState does. Changes reach the file through WriteLines, and a State loaded
 * earlier does not see them.
 */
#include "simstate.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "frame/bytes.h"
#include "printercomm/fmi.h"

namespace printersim {

namespace {

bool FromHex(const std::string &hex, std::vector<unsigned char> *out) {
    // Two digits make one byte, so an odd count is refused, and so is a record longer than the FMI
    // area.
    if (hex.size() % 2 || hex.size() > 2 * kx::kFMIAreaSize) return false;
    out->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        unsigned v;
        if (std::sscanf(hex.c_str() + i, "%2x", &v) != 1) return false;
        out->push_back(static_cast<unsigned char>(v));
    }
    return true;
}

std::string ToHex(const std::vector<unsigned char> &bytes) {
    std::string out;
    char two[3];
    for (unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// The name a line of the file stores, or empty for other lines.
std::string StoredName(const std::string &line) {
    std::istringstream words(line);
    std::string kind, skip, name;
    if (!(words >> kind)) return "";
    // Counts the words between the kind and the name: number, side and source for form, the hex
    // record for fmi. The name is the rest of the line and may hold blanks, so "form 3 0 1 My
    // Form" stores "My Form".
    int fields = kind == "form" ? 3 : kind == "fmi" ? 1 : kind == "noFMI" ? 0 : -1;
    if (fields < 0) return "";
    for (int i = 0; i < fields; ++i) {
        if (!(words >> skip)) return "";
    }
    std::getline(words >> std::ws, name);
    // LoadState strips the same carriage return; without this, names in a file with CRLF line ends
    // would not compare equal.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    return name;
}

std::vector<std::string> Lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

bool WriteLines(const std::string &path, const std::vector<std::string> &lines) {
    // The lines go to a second file that is renamed over the first, so a failed write leaves the
    // old state in place. The inner block closes the stream before the rename.
    std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const auto &l : lines) out << l << "\n";
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

bool StoreForm(const std::string &path, const std::string &name, std::vector<unsigned char> record,
               uint32_t *number) {
    State s;
    LoadState(path, &s);
    // The storage number sits in bytes 6 to 9 of the record. A number other than 0 is kept as
    // given.
    uint32_t n = record.size() >= 10 ? kx::GetU32(record.data() + 6) : 0;
    if (n == 0) {
        for (uint32_t candidate = 1; candidate <= 200 && n == 0; ++candidate) {
            bool used = false;
            for (const auto &f : s.forms) {
                // The form's own old entry does not block its number, since that line is replaced
                // below. With A at 1, B at 2 and C at 3, registering B again with number 0 gives
                // 2.
                if (f.name == name || !f.hasRecord || !kx::IsFMIRecord(f.record.data(), uint32_t(f.record.size()))) continue;
                kx::FMIRecord r;
                kx::ReadFMIRecord(f.record.data(), uint32_t(f.record.size()), &r);
                if (r.storageNumber == candidate) used = true;
            }
            if (!used) n = candidate;
        }
        // All numbers from 1 to 200 are taken; the file has not been touched yet.
        if (n == 0) return false;
        kx::PutU32(record.data() + 6, n);
    }
    std::vector<std::string> kept;
    for (const auto &l : Lines(path)) {
        if (StoredName(l) != name) kept.push_back(l);
    }
    // The new line goes to the end, so a form registered again moves to the last place in the
    // list.
    kept.push_back("fmi " + ToHex(record) + " " + name);
    if (!WriteLines(path, kept)) return false;
    *number = n;
    return true;
}

// A null name removes every form. The result is true only if a line was dropped and the file was
// written.
bool RemoveStoredForms(const std::string &path, const std::string *name) {
    std::vector<std::string> kept;
    bool removed = false;
    for (const auto &l : Lines(path)) {
        std::string stored = StoredName(l);
        // An empty stored name marks a line that is not a form, such as the address or a comment;
        // it is kept even when all forms go.
        if (!stored.empty() && (!name || stored == *name)) {
            removed = true;
        } else {
            kept.push_back(l);
        }
    }
    return WriteLines(path, kept) && removed;
}

bool LoadState(const std::string &path, State *state) {
    std::ifstream in(path);
    // A file that cannot be opened leaves *state as the caller had it; otherwise old contents are
    // cleared first. Lines that do not parse are skipped without failing the load.
    if (!in) return false;
    *state = State{};
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        if (kind == "address") {
            unsigned a, b, c, d;
            std::string text;
            words >> text;
            if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) == 4 && a < 256 &&
                b < 256 && c < 256 && d < 256) {
                state->address[0] = a, state->address[1] = b, state->address[2] = c,
                state->address[3] = d;
            }
        } else if (kind == "form") {
            unsigned number, side, source;
            if (!(words >> number >> side >> source)) continue;
            std::string name;
            std::getline(words >> std::ws, name);
            if (name.empty() || name.size() > 24) continue;
            // A form line gives only number, side, source and name, so the rest of the record is
            // filled with fixed values: 210 by 297 mm portrait, 600 dpi, colour.
            kx::FMIRecord r{};
            r.storageNumber = number;
            std::strncpy(r.name, name.c_str(), 24);
            r.side = static_cast<uint8_t>(side);
            r.requiredLevel = 1;
            r.specId = 1;
            r.paper = {2100, 2970, 0, 0, 9};
            r.orientation = 1;
            r.resolution = 600;
            r.colour = 1;
            r.printMode = 1;
            r.printLayout = 1;
            r.outputPaper = {2100, 2970, 0, 0, 9};
            r.zoomRate = 100;
            r.paperSource = static_cast<uint16_t>(source);
            StoredForm f;
            f.name = name;
            f.hasRecord = true;
            f.record.resize(kx::kFMIRecordSize);
            kx::WriteFMIRecord(r, f.record.data());
            state->forms.push_back(f);
        } else if (kind == "fmi") {
            std::string hex, name;
            words >> hex;
            std::getline(words >> std::ws, name);
            StoredForm f;
            f.name = name;
            f.hasRecord = true;
            // Only the hex form and the length are checked here, so users of the record must call
            // IsFMIRecord before reading it.
            if (name.empty() || name.size() > 24 || !FromHex(hex, &f.record)) continue;
            state->forms.push_back(f);
        } else if (kind == "noFMI") {
            StoredForm f;
            std::getline(words >> std::ws, f.name);
            if (f.name.empty() || f.name.size() > 24) continue;
            // The record stays empty, which FormListReply sends as length 0.
            state->forms.push_back(f);
        }
    }
    return true;
}

std::vector<unsigned char> FormListReply(const State &state) {
    std::vector<unsigned char> data{0x00};
    for (const auto &f : state.forms) {
        data.push_back(static_cast<unsigned char>(f.name.size()));
        data.insert(data.end(), f.name.begin(), f.name.end());
        data.push_back(static_cast<unsigned char>(f.record.size()));
        data.insert(data.end(), f.record.begin(), f.record.end());
        data.push_back(0x0A);
    }
    // The size covers the leading zero byte and all entries, but not this header. A single form
    // "A" without a record gives 00 01 41 00 0A, so the header says 5; with no forms it says 1.
    std::string head = "@KJL SDC FORMLIST = " + std::to_string(data.size()) + "\r\n";
    std::vector<unsigned char> out(head.begin(), head.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace printersim
