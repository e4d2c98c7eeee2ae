// formtool's scripted person: what formtool does in the dialogs it opens itself, in place of
// the person at the screen (the --add-form, --rename, --register... roads). It runs on a thread
// of its own while the dialog's export runs modally on formtool's main thread, and acts on the
// windows of this process only.
#pragma once
#include <windows.h>

#include <string>

namespace formtool {

// A visible top-level window of this process with that title; null when there is none.
HWND FindOwn(const char *title);
// The window, waited for up to ten seconds; or, with gone, null once there is none.
HWND Await(const char *title, bool gone = false);
std::string TextOf(HWND w);
// Reads the message box captioned "Form Overlay" that the dialog shows, answers it with button
// and waits until it is gone; its text, or empty when none came.
std::string AnswerBox(int button = IDOK);
// Clicks are posted: a click may open a dialog, which then runs on the dialog's thread.
void Click(HWND dialog, int id);

}  // namespace formtool
