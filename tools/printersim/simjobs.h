// The printer's raw job port: what it makes of a job that arrives, and how it acts on the
// stored forms of the state file.
//
// Jobs it understands (ESC = 1B, SOH = 01, GS = 1D, FF = 0C):
//   list        ESC SOH "@KJL PRINT FORMOVERLAYLIST\n" ESC SOH "@KJL \n": prints the stored list
//   delete      ESC SOH "@KJL \n" "@KJL EN LA=VELLUM-COLOR\n" GS "10pmE" GS "0mmE"
//               GS n "dfo{M" and n bytes: 01 02 03 04 and a name, or FC FD FE FF "ALL";
//               ESC SOH "@KJL \n"
//   sample      pages of ESC SOH "@KJL SET RS=<dpi> ..." LF, a language line, the commands of
//               the page ending with FF; then ESC SOH. The first generation loads the form
//               with GS n "rfo{M" name, the second with GS n ";0;1afo{M" name.
//   register    (the stand-in driver's registration job)
//               ESC SOH "@KJL \n", a language line, GS f ";" n "rgfo{M", then the form's FMI
//               record of f bytes and its name of n bytes, ESC SOH "@KJL \n". A storage number
//               of 0 in the record lets the printer take the lowest free one.
// Anything else is recorded as not understood and changes nothing.
#pragma once
#include <string>
#include <vector>

namespace printersim {

// Carries a job out against the state file and returns the journal line that describes it.
std::string CarryOutJob(const std::vector<unsigned char> &job, const std::string &statePath);

}  // namespace printersim
