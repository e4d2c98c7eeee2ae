// The benchmark's baseline: the facts of the form database in an SQLite database, and the
// library's operations of the benchmark answered from it, as a driver would write them that
// kept its forms in SQLite instead.
//
// Two ways to use it: opened per call (open, prepare, step, finalize, close in every call, as
// the library opens its files in every call) and kept open (one connection whose statements
// stay prepared).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kxform.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kxbench {

// A form: named (number 0 and above) or device overlay form (below 0). location is the
// directory of a named form's files, or a device overlay form's printer form number.
struct FormFact {
    int32_t number;
    std::string name;
    std::string description;
    uint8_t side;  // 1 front, 2 back
    uint16_t paperSource;
    uint16_t formFlags;
    std::string location;
};

// One recorded overlay of a form: the settings it was recorded under and its file's name (in
// the form's directory unless it holds a backslash). Entries of a form keep their order.
struct EntryFact {
    int32_t form;
    OverlaySettings settings;
    uint8_t side;
    std::string file;
};

class SqliteBaseline {
public:
    enum class Mode { PerCall, Kept };
    // How commits reach the disk: Off leaves the flushing to the system, as the library's
    // writes do (its rollback journal is written but not flushed); Full is SQLite's default,
    // a flush at every commit.
    enum class Sync { Off, Full };
    enum Query : int;

    SqliteBaseline(std::string path, Mode mode, Sync sync);
    ~SqliteBaseline();
    SqliteBaseline(const SqliteBaseline &) = delete;
    SqliteBaseline &operator=(const SqliteBaseline &) = delete;

    // Makes the database afresh from the facts. false with the reason in *error.
    static bool Create(const std::string &path, const std::vector<FormFact> &forms,
                       const std::vector<EntryFact> &entries, std::string *error);

    // The overlay search of a named or device overlay form: the same packed result, device
    // form number and overlay path as the library's search. 0 when nothing fits, or when the
    // search failed: then error() says why (it is empty after every call that did not fail).
    SearchResult Search(const OverlaySettings &settings, uint16_t capabilityCount,
                        const uint16_t *capabilities, int32_t form, int16_t *deviceFormNumber,
                        char *path261);
    // Registers a recording of a named form and creates its file with a header; the file's
    // path in path261. Undo removes the registration and the file again.
    bool Record(const OverlaySettings &settings, int32_t form, char *path261);
    bool Undo(int32_t form, const char *path);
    // Rows first to last of the form list (the named forms by number, then the closing row
    // with closingName), into 4-byte numbers and 25-byte names.
    bool FormList(uint32_t first, uint32_t last, const char *closingName, uint32_t *rowCount,
                  uint32_t *numbers, char *names);

    const std::string &error() const { return error_; }

private:
    class Session;
    bool Fail(sqlite3 *db, const char *what);
    bool SetSync(sqlite3 *db);

    std::string path_;
    Mode mode_;
    Sync sync_;
    sqlite3 *kept_ = nullptr;
    std::vector<sqlite3_stmt *> prepared_;  // kept mode: by query
    std::string error_;
};

}  // namespace kxbench
