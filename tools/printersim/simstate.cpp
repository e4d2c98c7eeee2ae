#include "simstate.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "printercomm/fmi.h"

namespace printersim {

bool LoadState(const std::string &path, State *state) {
    std::ifstream in(path);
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
        } else if (kind == "noFMI") {
            StoredForm f;
            std::getline(words >> std::ws, f.name);
            if (f.name.empty() || f.name.size() > 24) continue;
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
    std::string head = "@KJL SDC FORMLIST = " + std::to_string(data.size()) + "\r\n";
    std::vector<unsigned char> out(head.begin(), head.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace printersim
