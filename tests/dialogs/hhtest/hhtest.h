// hhtest.dll: a stand-in for the HTML Help control in the dialog tests. It exports HtmlHelpA at
// ordinal 14, as the control does, records every call, and answers as a test configures:
//   - HH_GET_WIN_TYPE "<file>>main": the help file's own main type (caption "Test Help"), never,
//     always, or only once a topic has been shown (a file whose types HTML Help reads on
//     opening it);
//   - HH_GET_WIN_TYPE "<file>><type>": the window last shown in that type, -1 when none;
//   - HH_DISPLAY_TOPIC "...><type>": a new hidden window per call, the type's window.
#pragma once
#include <windows.h>

struct HHCall {
    UINT command;
    char text[600];        // the file or topic text
    HWND caller;
    HWND result;
    bool winType;          // HH_SET_WIN_TYPE: the record's fields follow
    int cbStruct;
    char typeName[64];
    char caption[64];
    bool hasCaption;
    DWORD validMembers, properties, exStyles, toolbarFlags;
    RECT rect;
    int showState;
    BOOL notExpanded;
    int tabPosition;
    BYTE tabOrder[20];
    HWND typeCaller;
};

enum HHMainType { kHHNoMain = 0, kHHMain = 1, kHHMainAfterTopic = 2 };

using HHTestResetProc = void (*)(int mainType);
using HHTestCountProc = int (*)();
using HHTestCallProc = const HHCall *(*)(int index);
