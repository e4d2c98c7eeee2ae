/*
 * Builds the complete HTTP answer for the preview page of one stored form, from a request line and
 * a loaded State. AnswerHttp cuts the form name out of the request, decodes it and looks it up;
 * FormPage turns the record found into a table and a small drawing. Page and Answer then wrap the
 * result in markup and headers. Nothing is kept between requests and the State is only read. Page
 * inserts its arguments unchanged, so text from outside must go through Html first.
 */
#include "simpreview.h"

#include <cstdio>
#include <utility>

#include "printercomm/fmi.h"

namespace printersim {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Text as it may stand in a page: markup characters are written as references.
std::string Html(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Bytes outside printable ASCII become numeric references, so 0xE9 is written as
            // &#233;. The longest, such as &#255;, needs seven chars with its end mark and fits
            // ref.
            if (c < 0x20 || c >= 0x7f) {
                char ref[8];
                std::snprintf(ref, sizeof ref, "&#%u;", c);
                out += ref;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// Content-Length counts the bytes of the page alone, so the page must be complete before it is
// passed in.
std::string Answer(int status, const char *reason, const std::string &page) {
    return "HTTP/1.0 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/html; charset=iso-8859-1\r\n" +
           "Content-Length: " + std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
}

std::string Page(const std::string &title, const std::string &body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"iso-8859-1\"><title>" + title +
           "</title><style>body{font-family:sans-serif;margin:24px}table{border-collapse:collapse}"
           "td,th{padding:4px 12px;text-align:left;border-bottom:1px solid #ccc}</style></head>\n<body>\n" + body +
           "</body></html>\n";
}

std::string FormPage(const StoredForm &f) {
    std::string name = Html(f.name);
    // The record is checked before ReadFMIRecord because LoadState accepts any well-formed hex as
    // a record.
    if (!f.hasRecord || !kx::IsFMIRecord(f.record.data(), static_cast<uint32_t>(f.record.size()))) {
        return Page("Form " + name, "<h1>Form " + name + "</h1>\n<p>This form has no form management record.</p>\n");
    }
    kx::FMIRecord r;
    kx::ReadFMIRecord(f.record.data(), static_cast<uint32_t>(f.record.size()), &r);
    const bool portrait = r.orientation == 1;
    // The page outline, its longer side 200 pixels, turned for landscape.
    double w = r.paper.width ? r.paper.width : 2100, l = r.paper.length ? r.paper.length : 2970;
    // An orientation other than 1 counts as landscape.
    if (!portrait) std::swap(w, l);
    // For 2100 by 2970 the scale is 200 / 2970, which gives an outline of about 141 by 200 pixels.
    // The picture is 2 larger each way to hold the outline's stroke, and the dashed frame is inset
    // by a tenth on every side.
    double scale = 200.0 / (w > l ? w : l);
    char svg[512];
    std::snprintf(svg, sizeof svg,
                  "<svg id=\"thumbnail\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\">"
                  "<rect x=\"1\" y=\"1\" width=\"%.0f\" height=\"%.0f\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"2\"/>"
                  "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" fill=\"none\" stroke=\"#888\" stroke-dasharray=\"4\"/>"
                  "</svg>",
                  w * scale + 2, l * scale + 2, w * scale + 2, l * scale + 2, w * scale, l * scale, w * scale * 0.1,
                  l * scale * 0.1, w * scale * 0.8, l * scale * 0.8);
    // Only numbers and fixed words go into this buffer. The name has no fixed length once escaped,
    // so it is joined as a string below. A paper size of 0 is shown as 0.0 here, although the
    // drawing falls back to 2100 by 2970.
    char rows[768];
    std::snprintf(rows, sizeof rows,
                  "<tr><th>Storage number</th><td id=\"number\">%u</td></tr>\n"
                  "<tr><th>Paper</th><td id=\"paper\">%.1f x %.1f mm (paper %u), %s</td></tr>\n"
                  "<tr><th>Colour</th><td id=\"colour\">%s</td></tr>\n"
                  "<tr><th>Resolution</th><td id=\"resolution\">%u dpi</td></tr>\n",
                  r.storageNumber, r.paper.width / 10.0, r.paper.length / 10.0, r.paper.paperId,
                  portrait ? "portrait" : "landscape", r.colour == 1 ? "colour" : "black", r.resolution);
    return Page("Form " + name, "<h1>Form <span id=\"name\">" + name + "</span></h1>\n<table>\n" + rows +
                                    "</table>\n<p>" + svg + "</p>\n");
}

}  // namespace

bool DecodeQueryValue(const std::string &value, std::string *out) {
    out->clear();
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '+') {
            *out += ' ';
        } else if (value[i] == '%') {
            // Both digits must lie inside the value: "%41" gives 'A', while "%4" is refused. After
            // a failure *out holds what was decoded up to that point.
            if (i + 2 >= value.size() || HexValue(value[i + 1]) < 0 || HexValue(value[i + 2]) < 0) return false;
            *out += static_cast<char>(HexValue(value[i + 1]) * 16 + HexValue(value[i + 2]));
            i += 2;
        } else {
            *out += value[i];
        }
    }
    return true;
}

std::string AnswerHttp(const std::string &requestLine, const State &state) {
    const std::string get = "GET ", path = "/formpreview.cgi?form=";
    size_t end = requestLine.find(' ', get.size());
    // A second blank is required, so a request line without a version after the target is answered
    // with 400.
    if (requestLine.compare(0, get.size(), get) != 0 || end == std::string::npos)
        return Answer(400, "Bad Request", Page("Bad request", "<h1>Bad request</h1>\n"));
    std::string target = requestLine.substr(get.size(), end - get.size());
    if (target.compare(0, path.size(), path) != 0)
        return Answer(404, "Not Found", Page("Not found", "<h1>Not found</h1>\n"));
    std::string value = target.substr(path.size()), name;
    size_t amp = value.find('&');
    // The cut comes before decoding, so an '&' sent as %26 stays part of the name. "My+Form&x=1"
    // leaves "My+Form", which decodes to "My Form".
    if (amp != std::string::npos) value.erase(amp);
    if (!DecodeQueryValue(value, &name))
        return Answer(400, "Bad Request", Page("Bad request", "<h1>Bad request</h1>\n"));
    for (const auto &f : state.forms) {
        if (f.name == name) return Answer(200, "OK", FormPage(f));
    }
    return Answer(404, "Not Found",
                  Page("Unknown form", "<h1>Unknown form</h1>\n<p>The storage holds no form named <span id=\"name\">" +
                                           Html(name) + "</span>.</p>\n"));
}

}  // namespace printersim
