// The storage jobs' pieces as the printer expects them, spelled out for the tests on both sides.
#pragma once
#include <string>

namespace kxtest {

// One sample page as the printer expects it, spelled out piece by piece.
inline std::string Page(int dpi, bool colour, bool first, const std::string &name, const std::string &mu,
                 const std::string &lo, const std::string &y) {
    std::string n = std::to_string(name.size());
    std::string p = "\x1b\x01@KJL SET RS=" + std::to_string(dpi) +
                    " PU=AU MF=OFF DX=OFF ZO=OFF SZ=OFF RI=ON SN=OFF GAMMAMODE=NORMAL SL=YES CO=1 QT=1 PK=NM\n";
    p += colour ? "@KJL EN LA=VELLUM-COLOR\n" : "@KJL EN LA=VELLUM\n";
    p += first ? "\x1d" + n + "rfo{M" + name : "\x1d" + n + ";0;1afo{M" + name;
    p += "\x1d" "0;0." + mu + "muE";
    p += "\x1d" + lo + ";" + lo + "loE";
    p += first ? "\x1d" + n + "sfo{M" + name : std::string("\x1d" "0sfo{M");
    p += "\x1d" "16;0ssF\x1d" "0spF\x1d" "0tfF\x1d" "0stF\x1d" "0weF\x1d" "10wcF\x1d" "10hpF";
    p += "\x1d" "0X";
    p += "\x1d" + y + "Y";
    p += first ? "\x1d" + n + "pfo{M" + name : std::string("\x1d" "0pfo{M");
    p += "\x0c";
    return p;
}

inline const std::string kKjlMark = "\x1b\x01@KJL \n";
inline const std::string kListJob = "\x1b\x01@KJL PRINT FORMOVERLAYLIST\n\x1b\x01@KJL \n";
inline const std::string kDeleteHead = "\x1b\x01@KJL \n@KJL EN LA=VELLUM-COLOR\n\x1d" "10pmE\x1d" "0mmE";

}  // namespace kxtest
