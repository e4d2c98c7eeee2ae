// The simulated printer's stored forms, kept in a text state file that tests and the demo
// write. One line per item; '#' starts a comment:
//
//   address 192.0.2.7                       the printer's own address (SNMP)
//   form <number> <side> <paperSource> <name...>   a stored form with its FMI record
//   noFMI <name...>                         a stored form whose record is missing
//
// The file is read again for every request, so a test may change it while the simulator runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace printersim {

struct StoredForm {
    std::string name;
    bool hasRecord = false;
    std::vector<unsigned char> record;  // the 71-byte FMI record
};

struct State {
    unsigned char address[4] = {127, 0, 0, 1};
    std::vector<StoredForm> forms;
};

// False when the file cannot be read; a line that cannot be understood is skipped.
bool LoadState(const std::string &path, State *state);

// The job-language reply: "@KJL SDC FORMLIST = N\r\n" and the data area.
std::vector<unsigned char> FormListReply(const State &state);

}  // namespace printersim
