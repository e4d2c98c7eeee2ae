#include "frame/messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/bytes.h"
#include "frame/module.h"
#include "frame/platform.h"

namespace kx {

void LoadMessageText(uint32_t id, char *buffer, int size) {
    if (!buffer || size <= 0) return;
    LoadStringText(id, buffer, size);
}

int32_t LoadMessageNumber(uint32_t id) {
    char text[80] = "0";
    LoadStringText(id, text, sizeof text);
    if (!text[0]) return 0;
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

void ShowMessage(void *owner, uint32_t id) {
    LoadMessageText(id, MessageText, sizeof MessageText);
    ShowMessageText(owner, MessageText, kStyleStop);
}

void ShowMessageNumber(void *owner, uint32_t id, long number) {
    char format[261] = "";
    LoadMessageText(id, format, sizeof format);
    // The texts hold exactly one "%ld"; anything else is shown as it stands.
    const char *conv = std::strstr(format, "%ld");
    // The text serves as a format only when its first % starts "%ld" and no other follows, so
    // snprintf never looks for an argument that was not passed.
    if (conv && !std::strchr(conv + 3, '%') && std::strchr(format, '%') == conv) {
        std::snprintf(MessageText, sizeof MessageText, format, number);
    } else {
        std::snprintf(MessageText, sizeof MessageText, "%s", format);
    }
    ShowMessageText(owner, MessageText, kStyleStop);
}

int ShowMessageText(void *owner, const char *text, uint32_t style) {
    // Text already in the shared buffer is not copied onto itself.
    if (text != MessageText) {
        CopyCut(MessageText, sizeof MessageText, text);
    }
    LoadMessageText(kMsgCaption, MessageCaption, sizeof MessageCaption);
    return ShowBox(owner, MessageText, MessageCaption, style);
}

}  // namespace kx
