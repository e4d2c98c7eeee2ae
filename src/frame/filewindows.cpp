// Read windows in front of a platform file.
#include "frame/filewindows.h"

#include <cstring>
#include <new>

namespace kx {

namespace {

struct Window {
    uint32_t start;
    uint32_t length;  // bytes held; fewer than kReadWindowSize only at the file's end
    uint32_t used;    // when it last served a read, for choosing the one to refill
    unsigned char bytes[kReadWindowSize];
};

struct WindowedFile {
    File base;
    File *raw;
    uint32_t position;    // the file's position as its user sees it
    uint32_t rawAt;       // the system's position, when rawKnown
    bool rawKnown;
    uint32_t clock;
    Window *windows[kReadWindows];  // each taken when first needed
    int held;                       // windows that hold bytes (the first held ones)
};

WindowedFile *W(File *f) { return reinterpret_cast<WindowedFile *>(f); }

// Puts the system's position where the file's is, with a system call only when it differs.
bool Place(WindowedFile *w) {
    if (w->rawKnown && w->rawAt == w->position) return true;
    w->rawKnown = false;
    if (!w->raw->ops->seek(w->raw, w->position)) return false;
    w->rawAt = w->position;
    w->rawKnown = true;
    return true;
}

void DropWindows(WindowedFile *w) { w->held = 0; }

// Reads at the file's position straight from the system.
bool ReadRaw(WindowedFile *w, void *buffer, uint32_t length, uint32_t *got) {
    *got = 0;
    if (!Place(w)) return false;
    bool ok = w->raw->ops->read(w->raw, buffer, length, got);
    if (!ok) {
        w->rawKnown = false;
        *got = 0;
        return false;
    }
    w->rawAt += *got;
    return true;
}

// The held window that holds [position, position + length) whole, or that ends at the file's
// end inside it; null when none does.
Window *Holding(WindowedFile *w, uint32_t position, uint32_t length) {
    for (int i = 0; i < w->held; ++i) {
        Window *win = w->windows[i];
        if (position < win->start) continue;
        uint32_t offset = position - win->start;
        if (offset > win->length) continue;
        if (win->length - offset >= length) return win;
        if (win->length < kReadWindowSize && offset + length <= kReadWindowSize) return win;
    }
    return nullptr;
}

// A window to fill at the file's position: a new one while there is room, else the one used
// longest ago. Null when no window can be had.
Window *Refill(WindowedFile *w) {
    int index = -1;
    if (w->held < kReadWindows) {
        index = w->held;
        if (!w->windows[index]) w->windows[index] = new (std::nothrow) Window;
        if (!w->windows[index]) return nullptr;
        ++w->held;
    } else {
        index = 0;
        for (int i = 1; i < kReadWindows; ++i)
            if (w->windows[i]->used < w->windows[index]->used) index = i;
    }
    Window *win = w->windows[index];
    uint32_t got = 0;
    win->start = w->position;
    if (!ReadRaw(w, win->bytes, kReadWindowSize, &got)) {
        // Forget it: a window holds only bytes read whole.
        w->windows[index] = w->windows[w->held - 1];
        w->windows[w->held - 1] = win;
        --w->held;
        return nullptr;
    }
    win->length = got;
    return win;
}

bool WRead(File *f, void *buffer, uint32_t length, uint32_t *got) {
    WindowedFile *w = W(f);
    *got = 0;
    if (length == 0) return true;
    if (length >= kReadWindowSize) {
        bool ok = ReadRaw(w, buffer, length, got);
        w->position += *got;
        return ok;
    }
    Window *win = Holding(w, w->position, length);
    if (!win) {
        // A read that fails into a window is tried again as it was asked, so that what it
        // reports is the system's answer to this read.
        win = Refill(w);
        if (!win) {
            bool ok = ReadRaw(w, buffer, length, got);
            w->position += *got;
            return ok;
        }
    }
    uint32_t offset = w->position - win->start;
    uint32_t n = win->length - offset < length ? win->length - offset : length;
    if (n) std::memcpy(buffer, win->bytes + offset, n);
    win->used = ++w->clock;
    w->position += n;
    *got = n;
    return true;
}

bool WWrite(File *f, const void *buffer, uint32_t length) {
    WindowedFile *w = W(f);
    DropWindows(w);
    if (!Place(w)) return false;
    // A write that fails leaves the system's position unknown.
    w->rawKnown = false;
    if (!w->raw->ops->write(w->raw, buffer, length)) return false;
    w->position += length;
    w->rawAt = w->position;
    w->rawKnown = true;
    return true;
}

bool WSeek(File *f, uint32_t position) {
    W(f)->position = position;
    return true;
}

bool WSize(File *f, uint32_t *size) {
    WindowedFile *w = W(f);
    return w->raw->ops->size(w->raw, size);
}

bool WTruncate(File *f) {
    WindowedFile *w = W(f);
    DropWindows(w);
    return Place(w) && w->raw->ops->truncate(w->raw);
}

bool WFlush(File *f) {
    WindowedFile *w = W(f);
    return Flush(w->raw);
}

void WClose(File *f) {
    WindowedFile *w = W(f);
    Close(w->raw);
    for (Window *win : w->windows) delete win;
    delete w;
}

const FileOps kWindowedOps = {WRead, WWrite, WSeek, WSize, WTruncate, WClose, WFlush};

}  // namespace

File *WithReadWindows(File *raw) {
    if (!raw) return nullptr;
    auto *w = new (std::nothrow) WindowedFile{};
    if (!w) return raw;
    w->base.ops = &kWindowedOps;
    w->raw = raw;
    w->rawKnown = true;  // a file just opened is at its start
    return &w->base;
}

}  // namespace kx
