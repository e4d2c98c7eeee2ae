// Host stand-in for the message boxes: records what would have been shown.
#include <cstring>

#include "frame/bytes.h"
#include "frame/messages.h"
#include "frame/module.h"

namespace kx {

uint32_t HostLastShownStyle = 0;
int HostShownCount = 0;
int HostQuestionAnswer = 6;  // the answer of the Yes/No boxes; tests set 7 for No

int ShowMessageText(void *, const char *text, uint32_t style) {
    if (text != MessageText) {
        CopyCut(MessageText, sizeof MessageText, text);
    }
    LoadMessageText(kMsgCaption, MessageCaption, sizeof MessageCaption);
    HostLastShownStyle = style;
    ++HostShownCount;
    return style == kStyleStop || style == kStyleWarning ? 1 : HostQuestionAnswer;
}

uint32_t RegisterMessageDynamic(const char *) { return 0; }

}  // namespace kx
