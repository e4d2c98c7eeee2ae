// Message texts and message boxes.
#pragma once
#include <cstdint>

#include "frame/messageids.h"

namespace kx {

// Message box styles of the library.
enum MessageStyle : uint32_t {
    kStyleStop = 0x10,             // OK, stop icon: failures
    kStyleWarning = 0x30,          // OK, exclamation icon
    kStyleQuestion = 0x24,         // Yes and No, question icon; No (7) cancels the step
    kStyleOkQuestion = 0x20,       // OK, question icon
    kStyleWarningQuestion = 0x34,  // Yes and No, exclamation icon
    kStyleInformation = 0x40,      // OK, information icon
};

// A box\'s answers.
constexpr int kAnswerOk = 1;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// The one message box of the library: every box is shown here, modal, owned by owner, with
// the text and caption as given; the box's answer (1 OK, 6 Yes, 7 No).
int ShowBox(void *owner, const char *text, const char *caption, uint32_t style);

#ifndef _WIN32
// Host build: there is no screen, so a box is answered at once, by the handler when one is
// set (null removes it), else with OK or Yes.
using HostBoxHandler = int (*)(const char *text, const char *caption, uint32_t style);
void SetHostBoxHandler(HostBoxHandler handler);
#endif

// Loads the text of an id into buffer, cut to size - 1 characters and terminated; an id
// without text leaves an empty text.
void LoadMessageText(uint32_t id, char *buffer, int size);
// The text of an id read as a decimal number; 0 for an id without text.
int32_t LoadMessageNumber(uint32_t id);
// Shows the text of an id in a modal box owned by owner, captioned "Form Overlay", with OK and
// a stop icon; returns when the user has answered.
void ShowMessage(void *owner, uint32_t id);
// Shows a text in a box captioned "Form Overlay" with the given style; the box's answer. The
// text and caption are kept in MessageText and MessageCaption while it is shown.
int ShowMessageText(void *owner, const char *text, uint32_t style);
// A text with "%ld" (413, 414) formatted with a number and shown with the stop icon.
void ShowMessageNumber(void *owner, uint32_t id, long number);

}  // namespace kx
