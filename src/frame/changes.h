// The seam through which every change to a file passes.
//
// While a guard is set (the form database's transaction sets one for the length of a change),
// each change is announced to it before it is made, so that the guard can keep what undoes it:
// a file opened for change, each write and truncation through it, a file made, deleted or
// moved, and a file that the platform rewrites whole (profiles). A guard that cannot keep the
// undo refuses the change, and the change is not made.
#pragma once
#include <cstdint>

#include "frame/platform.h"

namespace kx {

struct ChangeGuard {
    // Opens a file for change (every mode but Read and Shared) through the file layer given:
    // for Create and CreateNew the guard keeps the undo of making or replacing the file, and
    // the file it gives back announces its writes and truncations. Null when it cannot.
    File *(*open)(const char *path, FileMode mode, FileOpener through);
    // Deletes a file so that the deletion can still be undone. false when it cannot be deleted.
    bool (*remove)(const char *path);
    // Before a file is moved onto destination (replacing it), or copied there.
    bool (*beforeMove)(const char *source, const char *destination);
    bool (*beforeCopy)(const char *destination);
    // Before the platform rewrites a file whole (a profile value written).
    bool (*beforeRewrite)(const char *path);
};

void SetChangeGuard(const ChangeGuard *guard);  // null: changes go straight to the files
const ChangeGuard *CurrentChangeGuard();

// Changes made while no guard was set, since the start or the last reset: the form database
// makes none (every change of it runs inside a transaction); tests check that it stays 0.
uint32_t UnguardedChanges();
void ResetUnguardedChanges();

// Opens a file that is not part of the form database (the diagnostic log): its changes are
// neither guarded nor counted.
File *OpenOutsideDatabase(const char *path, FileMode mode);
// Deleting and moving through the file-system layer, neither guarded nor counted: the guard's
// own steps (moving aside, rolling back).
bool DeleteOutsideGuard(const char *path);
bool MoveOutsideGuard(const char *source, const char *destination);

// A profile value written through the guard.
bool WriteProfileValue(const char *file, const char *section, const char *key, const char *value);

// While a modal loop runs (a message box, a dialog, the open-file dialog) the database is left:
// what the running change has done so far is committed and its lock released, so that no other
// process waits on a person; the next access after the loop enters the database again. The
// form database sets the hooks; without them a pause does nothing.
struct ModalPauseHooks {
    int (*pause)();            // gives what resume needs
    void (*resume)(int saved);
};
void SetModalPauseHooks(const ModalPauseHooks *hooks);
struct ModalPause {
    ModalPause();
    ~ModalPause();
    ModalPause(const ModalPause &) = delete;
    ModalPause &operator=(const ModalPause &) = delete;
    int saved;
};

}  // namespace kx
