// The simulated printer's stored forms, kept in a text state file that tests and the demo
// write. One line per item; '#' starts a comment:
//
//   address 192.0.2.7                       the printer's own address (SNMP)
//   form <number> <side> <paperSource> <name...>   a stored form with its FMI record
//   noFMI <name...>                         a stored form whose record is missing
//   fmi <record in hex> <name...>           a stored form with the FMI record it was given
//                                           (written by the printer when a form is registered)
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

// The storage as jobs change it. Each rewrites the state file (through a new file put in its
// place), keeping its other lines as they are.
// Stores a form under its name (a form of that name is replaced) with its 71-byte record; a
// storage number of 0 in the record becomes the lowest number from 1 to 200 that no other
// stored form uses. False when none is free or the file cannot be written.
bool StoreForm(const std::string &path, const std::string &name, std::vector<unsigned char> record,
               uint32_t *number);
// Removes the stored forms of a name, or all with a null name; true when one was removed.
bool RemoveStoredForms(const std::string &path, const std::string *name);

}  // namespace printersim
