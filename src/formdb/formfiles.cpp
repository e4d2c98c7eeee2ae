#include "formdb/formfiles.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formdb/formlist.h"
#include "formdb/formrecords.h"
#include "formdb/groupinfo.h"
#include "formdb/grouplist.h"
#include "formdb/profile.h"
#include "frame/bytes.h"
#include "frame/filehelpers.h"
#include "frame/messages.h"
#include "frame/module.h"
#include "frame/work.h"

namespace kx {

namespace {

struct FilesWork {
    char formPath[kPathSize];
    char listPath[kPathSize];
    char groupPath[kPathSize];
    char text[kPathSize];
    char path[kPathSize];
    char target[kPathSize];
    char oldDir[kPathSize];
    char newDir[kPathSize];
    char question[kPathSize];
    unsigned char record[kFormRecordSize];
    unsigned char run[kFormRunBytes];
    unsigned char entries[kEntryRunBytes];
};

}  // namespace

namespace {

// A file of a group: where it is and where a move takes it.
struct GroupFileMove {
    std::string from, to;
};

// Moves back, last first, what a move that could not be finished had moved.
void UndoMoves(const std::vector<GroupFileMove> &moved) {
    for (size_t i = moved.size(); i > 0; --i) {
        MoveFileReplacing(moved[i - 1].to.c_str(), moved[i - 1].from.c_str());
    }
}

}  // namespace

// A form's files are moved whole or not at all: every file that the group names and that is
// there goes, then the group information file; when one of them cannot be moved (held by
// another process, no room, no such folder) the files moved so far go back and the result is
// 0, so that the group and the database keep pointing where the files are. A "No" to one of
// the questions about an existing target refuses the move before anything is moved: keeping
// that one file behind would leave the moved group naming the other file of the same name.
int MoveGroupFiles(void *owner, const char *groupPath, const char *newDirectory, bool ask) {
    auto w = TakeWork<FilesWork>();
    if (!w) return 0;
    LoadMessageText(kMsgOverwriteFile, w->question, sizeof w->question);
    if (!groupPath || !newDirectory || !CopyText(w->groupPath, kPathSize, groupPath)) return 0;
    if (!DirectoryOf(w->oldDir, w->groupPath) || !CopyText(w->newDir, kPathSize, newDirectory))
        return 0;
    size_t n = std::strlen(w->newDir);
    if (!EndsWithSeparator(w->newDir)) {
        if (n + 1 >= static_cast<size_t>(kPathSize)) return 0;
        w->newDir[n] = '\\';
        w->newDir[n + 1] = 0;
    }
    {
        // The same directory, written another way: nothing to move.
        char old[kPathSize];
        size_t m = std::strlen(w->oldDir);
        if (m + 1 < static_cast<size_t>(kPathSize)) {
            std::memcpy(old, w->oldDir, m + 1);
            if (!EndsWithSeparator(old)) old[m] = '\\', old[m + 1] = 0;
            if (EqualNoCase(old, w->newDir)) return 1;
        }
    }
    std::vector<GroupFileMove> moves, moved;
    try {
        FileOwner f(OpenFile(w->groupPath, FileMode::Update));
        GroupInfoHeader h;
        if (!f || !ValidateGroupInfo(f.get(), &h)) return 0;
        auto add = [&](const char *name) {
            if (!JoinPath(w->path, w->oldDir, name) || !JoinPath(w->target, w->newDir, name))
                return false;
            moves.push_back({w->path, w->target});
            return true;
        };
        int got = ReadGroupTextChecked(f.get(), h, h.previewFile, w->text);
        if (got < 0) return 0;
        if (got && IsNameInGroup(w->text) && !add(w->text)) return 0;
        got = ReadGroupTextChecked(f.get(), h, h.editorFile, w->text);
        if (got < 0) return 0;
        if (got && IsNameInGroup(w->text) && IsLibraryMadeName(w->text) &&
            HasExtension(w->text, ".KZ3") && !add(w->text))
            return 0;
        bool ok = WalkEntries(f.get(), h, w->entries, [&](const unsigned char *e, uint32_t) {
            int own = ReadGroupTextChecked(f.get(), h, EntryFileIndex(e), w->text);
            if (own < 0) return EntryStep::Fail;
            if (own && IsLibraryMadeName(w->text) && IsNameInGroup(w->text) && !add(w->text))
                return EntryStep::Fail;
            return EntryStep::Next;
        });
        if (!ok) return 0;
        moved.reserve(moves.size());
    } catch (const std::bad_alloc &) {
        LeaveReason(kMsgMemory);
        return 0;
    }
    // The questions come first: a No leaves everything as it is.
    for (const GroupFileMove &m : moves) {
        if (!FileExists(m.from.c_str()) || !FileExists(m.to.c_str())) continue;
        if (ask && ShowMessageText(owner, w->question, kStyleQuestion) == 7) return 0;
    }
    for (const GroupFileMove &m : moves) {
        // A file named twice went with its first name; one that is not there has nothing to
        // lose.
        if (!FileExists(m.from.c_str())) continue;
        if (!MoveFileReplacing(m.from.c_str(), m.to.c_str())) {
            UndoMoves(moved);
            return 0;
        }
        moved.push_back(m);  // room was reserved: no allocation here
    }
    if (!JoinPath(w->target, w->newDir, FileNameOf(w->groupPath)) ||
        !MoveFileReplacing(w->groupPath, w->target)) {
        UndoMoves(moved);
        return 0;
    }
    return 1;
}

int MoveFormFiles(void *owner, int32_t number, const char *newDirectory) {
    char groupPath[kPathSize];
    if (!newDirectory || !GetGroupInfoPath(number, groupPath)) return 0;
    return MoveGroupFiles(owner, groupPath, newDirectory, true);
}

uint32_t GetFormFilesSize(int32_t number) {
    auto w = TakeWork<FilesWork>();
    if (!w) return 0;
    FileOwner f;
    GroupInfoHeader h;
    if (!OpenFormGroup(number, FileMode::Update, w->groupPath, &f, &h)) return 0;
    uint64_t total = 0;
    uint32_t size = 0;
    if (GetSize(f.get(), &size)) total += size;
    bool ok = WalkEntries(f.get(), h, w->entries, [&](const unsigned char *e, uint32_t) {
        int got = ReadGroupTextChecked(f.get(), h, EntryFileIndex(e), w->text);
        if (got < 0) return EntryStep::Fail;
        if (got && w->text[0] && !HasSeparator(w->text) &&
            PathBeside(w->groupPath, w->text, w->path)) {
            FileOwner data(OpenFile(w->path, FileMode::Update));
            uint32_t s = 0;
            if (data && GetSize(data.get(), &s)) total += s;
        }
        return EntryStep::Next;
    });
    if (!ok) return 0;
    // The caller compares the size with the free space of the target drive, which is
    // reported as 0xFFFFFFFF from 4 GiB on: a size that wrapped around would pass that test.
    return total > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

int GetFormEditorFile(int32_t number, char *out261) {
    out261[0] = 0;
    auto w = TakeWork<FilesWork>();
    if (!w) return -1;
    if (!GetDatabasePaths(w->formPath, w->listPath)) {
        if (PendingReason() == kMsgMemory) return -1;
        LeaveReason(kMsgNoListPath);
        return -6;
    }
    {
        FileOwner f(OpenFile(w->formPath, FileMode::Read));
        if (!f) return -3;
        FormNameListHeader h;
        if (!ValidateFormNameList(f.get(), &h)) {
            LeaveReason(kMsgListDamaged);
            return -6;
        }
        if (number < 0 || LocateFormRecord(f.get(), h, number, w->run, nullptr, w->record) != 1)
            return -3;
    }
    {
        FileOwner list(OpenFile(w->listPath, FileMode::Read));
        GroupNameListHeader gh;
        if (!list || !CheckGroupNameListMagic(list.get(), &gh)) return -6;
        if (!ReadGroupNameEntry(list.get(), gh, RecordGroupIndex(w->record), w->text)) return -6;
        if (!PathBeside(w->listPath, w->text, w->groupPath)) return -6;
    }
    FileOwner f(OpenFile(w->groupPath, FileMode::Read));
    if (!f) return -3;
    GroupInfoHeader h;
    if (!ValidateGroupInfo(f.get(), &h)) return -6;
    if (h.editorFile < 0) return -3;
    if (!ReadGroupText(f.get(), h, h.editorFile, w->text)) return -6;
    if (!HasSeparator(w->text) && IsLibraryMadeName(w->text) &&
        HasExtension(w->text, ".KZ3")) {
        if (!PathBeside(w->groupPath, w->text, w->path)) return -6;
        UpperAsciiLetters(w->path);
    } else {
        CopyText(w->path, kPathSize, w->text);
    }
    std::memcpy(out261, w->path, std::strlen(w->path) + 1);
    return 0;
}

}  // namespace kx
