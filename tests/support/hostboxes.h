// Host tests: the message boxes the library showed, answered as a person would.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frame/messages.h"

namespace kxtest {

struct HostBoxRecord {
    int shown = 0;                // boxes shown since the start
    uint32_t lastStyle = 0;
    int questionAnswer = 6;       // the answer of the Yes/No boxes; 7 for No
    struct Box {
        std::string text, caption;
    };
    std::vector<Box> boxes;       // every box, in order; tests may clear it
};

// The record; the first use puts its handler in place of the host's default answers.
inline HostBoxRecord &HostBoxes() {
    static HostBoxRecord record;
    static bool installed = false;
    if (!installed) {
        kx::SetHostBoxHandler([](const char *text, const char *caption, uint32_t style) {
            HostBoxRecord &r = HostBoxes();
            r.lastStyle = style;
            ++r.shown;
            r.boxes.push_back({text, caption});
            return style == kx::kStyleStop || style == kx::kStyleWarning ? 1 : r.questionAnswer;
        });
        installed = true;
    }
    return record;
}

// The texts of the boxes shown with a caption, in order.
inline std::vector<std::string> HostBoxTexts(const char *caption) {
    std::vector<std::string> texts;
    for (const auto &b : HostBoxes().boxes) {
        if (b.caption == caption) texts.push_back(b.text);
    }
    return texts;
}

}  // namespace kxtest
