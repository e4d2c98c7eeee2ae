// The printer's web page of a stored form: GET /formpreview.cgi?form=NAME answers a page with
// the form's name, storage number, paper and orientation, colour and resolution (from its FMI
// record) and a drawing of the page outline; a name the storage does not hold answers an
// "unknown form" page (status 404).
#pragma once
#include <string>

#include "simstate.h"

namespace printersim {

// The name of a query value as the web server decodes it: %XX is the byte XX, + a space.
// False for a broken escape.
bool DecodeQueryValue(const std::string &value, std::string *out);

// The whole HTTP answer (status line, headers, page) to a request line such as
// "GET /formpreview.cgi?form=Invoice HTTP/1.1".
std::string AnswerHttp(const std::string &requestLine, const State &state);

}  // namespace printersim
