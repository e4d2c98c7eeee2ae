#include "bench/sqlite_baseline.h"

#include <windows.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kxbench {

namespace {

// Entries are keyed and stored by form and seq, so reading a form's entries in recording order
// needs no sort. Directory and file names compare without regard to ASCII case, as Windows paths
// do; the COLLATE NOCASE on the columns carries this into the comparisons of the queries. The two
// further indexes serve the lookup by file name and the search for a free file number.
const char kSchema[] = R"(
CREATE TABLE forms(
    number INTEGER PRIMARY KEY,          -- 0 and above named forms, below 0 device overlay forms
    name TEXT NOT NULL,
    description TEXT NOT NULL,
    side INTEGER NOT NULL,               -- 1 front, 2 back
    paper_source INTEGER NOT NULL,
    form_flags INTEGER NOT NULL,
    location TEXT NOT NULL COLLATE NOCASE);
CREATE INDEX forms_by_name ON forms(name);
CREATE TABLE entries(
    form INTEGER NOT NULL REFERENCES forms(number),
    seq INTEGER NOT NULL,                -- the order of recording
    side INTEGER NOT NULL,
    required_level INTEGER NOT NULL,
    spec_id INTEGER NOT NULL,
    paper_width INTEGER NOT NULL,
    paper_length INTEGER NOT NULL,
    paper_id INTEGER NOT NULL,
    orientation INTEGER NOT NULL,
    resolution INTEGER NOT NULL,
    colour INTEGER NOT NULL,
    print_mode INTEGER NOT NULL,
    print_layout INTEGER NOT NULL,
    out_width INTEGER NOT NULL,
    out_length INTEGER NOT NULL,
    zoom_rate INTEGER NOT NULL,
    file TEXT NOT NULL COLLATE NOCASE,   -- in the form's directory unless it holds a backslash
    file_number INTEGER,                 -- 0 to 255 for the form's own file names, else null
    PRIMARY KEY(form, seq)) WITHOUT ROWID;
CREATE INDEX entries_by_file ON entries(form, file);
CREATE INDEX entries_by_number ON entries(form, file_number);
)";

// The statements, by Query. Named parameters are bound by name.
const char *const kQueries[] = {
    // Search of a named form: the entries that fit, the preferred one first (the first with
    // the settings' graphic mode and resolution, else the last with the graphic mode, else the
    // last with the resolution, else the first).
    R"(SELECT CASE WHEN instr(e.file, '\') > 0 THEN e.file ELSE f.location || '\' || e.file END,
              f.side, e.print_mode, e.resolution
       FROM forms AS f JOIN entries AS e ON e.form = f.number
       WHERE f.number = @form
         AND e.orientation = @orientation
         AND e.paper_width BETWEEN @paper_width - @paper_slack AND @paper_width + @paper_slack
         AND e.paper_length BETWEEN @paper_length - @paper_slack AND @paper_length + @paper_slack
         AND e.out_width BETWEEN @out_width - @out_slack AND @out_width + @out_slack
         AND e.out_length BETWEEN @out_length - @out_slack AND @out_length + @out_slack
         AND e.colour = @colour AND e.print_layout = @print_layout AND e.zoom_rate = @zoom_rate
         AND (e.print_mode & 15) = @print_mode_low
         AND (e.required_level | @colour_value) <= @capability
         AND ((e.print_mode & 240) <> 32 OR @enhanced_ok)
       ORDER BY CASE WHEN (e.print_mode & 240) = @graphic AND e.resolution = @resolution THEN 0
                     WHEN (e.print_mode & 240) = @graphic THEN 1
                     WHEN e.resolution = @resolution THEN 2 ELSE 3 END,
                CASE WHEN ((e.print_mode & 240) = @graphic) <> (e.resolution = @resolution)
                     THEN -e.seq ELSE e.seq END
       LIMIT 1)",
    // Search of a device overlay form, which counts only under the name "P".
    "SELECT location, side FROM forms WHERE number = @form AND name = 'P'",
    // Recording: the form, the first entry (all entries share its paper and orientation), an
    // entry with the same settings whose file is reused, the lowest free file number.
    "SELECT location, side FROM forms WHERE number = @form",
    "SELECT paper_id, orientation FROM entries WHERE form = @form ORDER BY seq LIMIT 1",
    R"(SELECT file FROM entries
       WHERE form = @form AND orientation = @orientation AND colour = @colour
         AND print_mode = @print_mode AND print_layout = @print_layout
         AND resolution = @resolution AND zoom_rate = @zoom_rate
         AND paper_width = @paper_width AND paper_length = @paper_length
         AND out_width = @out_width AND out_length = @out_length
         AND required_level = @required_level AND instr(file, '\') = 0
       ORDER BY seq LIMIT 1)",
    R"(SELECT n FROM (SELECT 0 AS n UNION ALL
                      SELECT file_number + 1 FROM entries
                      WHERE form = @form AND file_number BETWEEN 0 AND 254)
       WHERE n NOT IN (SELECT file_number FROM entries
                       WHERE form = @form AND file_number IS NOT NULL)
         AND (SELECT count(*) FROM entries WHERE form = @form) < 256
       ORDER BY n LIMIT 1)",
    R"(INSERT INTO entries(form, seq, side, required_level, spec_id, paper_width, paper_length,
                          paper_id, orientation, resolution, colour, print_mode, print_layout,
                          out_width, out_length, zoom_rate, file, file_number)
       VALUES(@form, (SELECT coalesce(max(seq) + 1, 0) FROM entries WHERE form = @form),
              @side, @required_level, @spec_id, @paper_width, @paper_length, @paper_id,
              @orientation, @resolution, @colour, @print_mode, @print_layout, @out_width,
              @out_length, @zoom_rate, @file, @file_number))",
    // Undo: the entry that names the file, by its name in the form's directory or its path.
    R"(DELETE FROM entries
       WHERE form = @form AND file IN (@name, @path)
         AND (file = @path OR
              (SELECT location FROM forms WHERE number = @form) = @directory COLLATE NOCASE))",
    // The form list: the named forms by number.
    "SELECT number, name FROM forms WHERE number >= 0 ORDER BY number LIMIT @count OFFSET @first",
    "BEGIN IMMEDIATE",
    "COMMIT",
};

}  // namespace

// The values index kQueries as well as the statement arrays of the session and of the kept
// connection, so a new query needs its name and its text at the same position. The assertion below
// compares the counts only: two texts in swapped order would still compile.
enum SqliteBaseline::Query : int {
    kSearch,
    kDevice,
    kRecordForm,
    kFirstEntry,
    kReusable,
    kFreeNumber,
    kInsert,
    kDelete,
    kList,
    kBegin,
    kCommit,
    kQueryCount
};
static_assert(sizeof kQueries / sizeof kQueries[0] == SqliteBaseline::kQueryCount, "one text per query");

namespace {

// A parameter name that the statement lacks is a fault of this file, not of the data.
int Parameter(sqlite3_stmt *st, const char *name) {
    // SQLite numbers parameters from 1 and returns 0 for an unknown name.
    int i = sqlite3_bind_parameter_index(st, name);
    if (i == 0) {
        std::fprintf(stderr, "statement without parameter %s: %s\n", name, sqlite3_sql(st));
        std::abort();
    }
    return i;
}
void Bind(sqlite3_stmt *st, const char *name, int64_t value) {
    sqlite3_bind_int64(st, Parameter(st, name), value);
}
void BindText(sqlite3_stmt *st, const char *name, const char *text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's buffer may change or go
    // away before the statement runs.
    sqlite3_bind_text(st, Parameter(st, name), text, -1, SQLITE_TRANSIENT);
}
void BindNull(sqlite3_stmt *st, const char *name) { sqlite3_bind_null(st, Parameter(st, name)); }

// The settings as a recording stores them (the library's entry keeps bytes of some fields).
struct Stored {
    // Each of these is a single byte widened to 64 bits for binding.
    int64_t orientation, colour, printMode, printLayout, requiredLevel;
};
Stored StoredOf(const OverlaySettings &s) {
    // The casts keep the low byte: a required level of 0x4003 is stored as 3. A lookup for equal
    // settings must narrow in the same way, or it would miss rows whose values were cut on
    // insertion.
    return {uint8_t(s.orientation), uint8_t(s.colour), uint8_t(s.printMode), uint8_t(s.printLayout),
            uint8_t(s.requiredLevel)};
}

// Binds the eleven settings that decide whether two recordings are the same. The insert and the
// search for a reusable file both go through here, so what one stores the other can find. The
// statement must contain all of these parameters, because a missing one aborts the program.
void BindIdentity(sqlite3_stmt *st, const OverlaySettings &s) {
    Stored k = StoredOf(s);
    Bind(st, "@orientation", k.orientation);
    Bind(st, "@colour", k.colour);
    Bind(st, "@print_mode", k.printMode);
    Bind(st, "@print_layout", k.printLayout);
    Bind(st, "@resolution", s.resolution);
    Bind(st, "@zoom_rate", s.zoomRate);
    Bind(st, "@paper_width", s.paper.width);
    Bind(st, "@paper_length", s.paper.length);
    Bind(st, "@out_width", s.outputPaper.width);
    Bind(st, "@out_length", s.outputPaper.length);
    Bind(st, "@required_level", uint8_t(s.requiredLevel & ~0x4000));
}

bool CopyPath(char *out261, const char *text) {
    size_t n = std::strlen(text);
    // The limit is 260 characters plus the closing zero. A longer text is refused whole and leaves
    // the buffer untouched.
    if (n >= 261) return false;
    std::memcpy(out261, text, n + 1);
    return true;
}

bool IsDigits(const char *text) {
    // An empty text is not a number, which is why IsStorageReference tests for it separately.
    if (!*text) return false;
    for (; *text; ++text)
        if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    return true;
}

// Empty, digits only, or a lead byte 1 or 2: a place in the printer, not a directory.
bool IsStorageReference(const char *text) {
    return !text[0] || text[0] == 1 || text[0] == 2 || IsDigits(text);
}

// The file number of one of a form's own file names ("_Z3" form number "nn.KZP"), or -1.
int FileNumberOf(const std::string &name) {
    size_t dot = name.rfind('.');
    // A name with a backslash lies outside the form's directory and takes up none of its numbers.
    // Otherwise only the two characters before the last dot count, whatever precedes them:
    // "_Z30120A.KZP" gives 0x0A, so 10.
    if (dot == std::string::npos || dot < 2 || name.find('\\') != std::string::npos) return -1;
    char hex[3] = {name[dot - 2], name[dot - 1], 0};
    if (!std::isxdigit(static_cast<unsigned char>(hex[0])) || !std::isxdigit(static_cast<unsigned char>(hex[1])))
        return -1;
    return static_cast<int>(std::strtol(hex, nullptr, 16));
}

// The file a recording goes into: created or replaced, holding a header of 319 bytes.
bool WriteHeaderFile(const char *path, const OverlaySettings &s) {
    // Bytes not set below stay zero. The size fills the first four bytes, 319 being 3F 01 00 00 in
    // little-endian order, and the resolution takes two bytes at offset 285.
    unsigned char header[319] = {};
    uint32_t size = sizeof header;
    std::memcpy(header, &size, 4);
    std::memcpy(header + 285, &s.resolution, 2);
    HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as a failure too, and the handle is closed before the deletion because
    // the file was not opened with delete sharing.
    bool ok = WriteFile(h, header, sizeof header, &written, nullptr) && written == sizeof header;
    CloseHandle(h);
    if (!ok) DeleteFileA(path);
    return ok;
}

}  // namespace

// One call's use of the database: its own connection and statements (per call), or the kept
// connection and its prepared statements, reset when the call ends.
class SqliteBaseline::Session {
public:
    Session(SqliteBaseline &b, bool write) : b_(b) {
        if (b.mode_ == Mode::Kept) {
            db_ = b.kept_;
            if (!db_) b.error_ = "no kept connection";
            return;
        }
        int flags = write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
        if (sqlite3_open_v2(b.path_.c_str(), &db_, flags, nullptr) != SQLITE_OK || !b.SetSync(db_)) {
            b.Fail(db_, "open");
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Session() {
        bool kept = b_.mode_ == Mode::Kept;
        for (sqlite3_stmt *st : used_) {
            if (!st) continue;
            if (kept) {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            } else {
                sqlite3_finalize(st);
            }
        }
        if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!kept) sqlite3_close(db_);
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    explicit operator bool() const { return db_ != nullptr; }
    sqlite3 *db() const { return db_; }

    // The statement of a query, ready to bind; null (with the error kept) when it cannot be
    // prepared.
    sqlite3_stmt *operator[](Query q) {
        // A second request within a session returns the same statement without a reset, possibly
        // in the middle of its rows. Callers therefore take each query once per session and bind
        // it before the first step.
        if (used_[q]) return used_[q];
        sqlite3_stmt *st = nullptr;
        if (b_.mode_ == Mode::Kept) {
            st = b_.prepared_[q];
            // Kept statements are prepared at their first use and stay for the life of the object;
            // the persistent flag tells SQLite to expect that. After a failure the slot stays
            // null, so a later call tries again.
            if (!st && sqlite3_prepare_v3(db_, kQueries[q], -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
                b_.Fail(db_, "prepare");
                return nullptr;
            }
            b_.prepared_[q] = st;
        } else if (sqlite3_prepare_v2(db_, kQueries[q], -1, &st, nullptr) != SQLITE_OK) {
            b_.Fail(db_, "prepare");
            return nullptr;
        }
        used_[q] = st;
        return st;
    }

    // Runs a statement without rows to its end.
    bool Run(Query q) {
        sqlite3_stmt *st = (*this)[q];
        return st && Done(sqlite3_step(st));
    }
    // A step's result: a row (1), the end (0), or a failure (-1, with the error kept).
    int Row(sqlite3_stmt *st) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return 1;
        return Done(rc) ? 0 : -1;
    }

private:
    // Only SQLITE_DONE passes. A row is a failure for Run, while Row has already taken that case
    // out before it asks here.
    bool Done(int rc) {
        if (rc == SQLITE_DONE) return true;
        b_.Fail(db_, "step");
        return false;
    }

    SqliteBaseline &b_;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *used_[kQueryCount] = {};
};

SqliteBaseline::SqliteBaseline(std::string path, Mode mode, Sync sync)
    : path_(std::move(path)), mode_(mode), sync_(sync), prepared_(kQueryCount, nullptr) {
    if (mode_ != Mode::Kept) return;
    if (sqlite3_open_v2(path_.c_str(), &kept_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !SetSync(kept_)) {
        Fail(kept_, "open");
        sqlite3_close(kept_);
        kept_ = nullptr;
    }
}

SqliteBaseline::~SqliteBaseline() {
    // Finalizing a null slot does nothing, so queries that were never used need no test. The
    // statements must go before their connection.
    for (sqlite3_stmt *st : prepared_) sqlite3_finalize(st);
    sqlite3_close(kept_);
}

// The connection's durability: the setting holds for the connection, so a connection opened
// per call sets it each time (no file is touched for it).
bool SqliteBaseline::SetSync(sqlite3 *db) {
    if (sync_ == Sync::Full) return true;
    return sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Records the connection's latest message, so it has to be called before another SQLite call on
// that connection replaces it. Calls that return false or 0 with an empty error met no SQLite
// failure: nothing matched, a rule refused the request, or a file step failed.
bool SqliteBaseline::Fail(sqlite3 *db, const char *what) {
    error_ = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    return false;
}

// Replaces any database at the path with one that holds the given forms and entries. The order of
// the entries counts: the insert gives each one the next seq of its form, starting at 0, and both
// Search and the reuse of files choose by seq.
bool SqliteBaseline::Create(const std::string &path, const std::vector<FormFact> &forms,
                            const std::vector<EntryFact> &entries, std::string *error) {
    DeleteFileA(path.c_str());
    sqlite3 *db = nullptr;
    auto fail = [&](const char *what) {
        *error = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail("create");
    // One transaction around all the inserts spares SQLite a commit for every row.
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("schema");
    sqlite3_stmt *form = nullptr, *entry = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO forms VALUES(?, ?, ?, ?, ?, ?, ?)", -1, &form, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, kQueries[kInsert], -1, &entry, nullptr) != SQLITE_OK) {
        // The first statement may be ready when the second one fails, and it would keep the
        // connection from closing.
        sqlite3_finalize(form);
        return fail("prepare");
    }
    bool ok = true;
    for (const FormFact &f : forms) {
        if (!ok) break;
        sqlite3_bind_int64(form, 1, f.number);
        // SQLITE_STATIC makes no copy. That is enough here because the strings of the list outlive
        // the step that reads them.
        sqlite3_bind_text(form, 2, f.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(form, 3, f.description.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(form, 4, f.side);
        sqlite3_bind_int64(form, 5, f.paperSource);
        sqlite3_bind_int64(form, 6, f.formFlags);
        sqlite3_bind_text(form, 7, f.location.c_str(), -1, SQLITE_STATIC);
        ok = sqlite3_step(form) == SQLITE_DONE;
        sqlite3_reset(form);
    }
    for (const EntryFact &e : entries) {
        if (!ok) break;
        Bind(entry, "@form", e.form);
        BindIdentity(entry, e.settings);
        Bind(entry, "@side", e.side);
        Bind(entry, "@spec_id", e.settings.specId);
        Bind(entry, "@paper_id", e.settings.paper.paperId);
        Bind(entry, "@required_level", uint8_t(e.settings.requiredLevel));
        BindText(entry, "@file", e.file.c_str());
        // Entries without a number of the form's own get null, which keeps them out of the search
        // for a free number, though they still count towards the limit of 256 entries.
        int n = FileNumberOf(e.file);
        if (n < 0) BindNull(entry, "@file_number");
        else Bind(entry, "@file_number", n);
        ok = sqlite3_step(entry) == SQLITE_DONE;
        sqlite3_reset(entry);
    }
    sqlite3_finalize(form);
    sqlite3_finalize(entry);
    if (!ok) return fail("insert");
    // ANALYZE runs after the commit, when the tables are full, so that the query planner has
    // statistics on the real data.
    if (sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    if (sqlite3_close(db) != SQLITE_OK) return fail("close");
    return true;
}

// Returns 0 when nothing is found or something fails, else the side in the low byte, the print
// mode in the next and the resolution in the upper half. Side 1, print mode 0x21 and resolution
// 600 give 0x02582101. A form below 0 yields just the side and, through deviceFormNumber, its
// number in the printer; path261 is then left alone.
SearchResult SqliteBaseline::Search(const OverlaySettings &s, uint16_t capabilityCount,
                                    const uint16_t *capabilities, int32_t form,
                                    int16_t *deviceFormNumber, char *path261) {
    error_.clear();
    if (deviceFormNumber) *deviceFormNumber = -1;
    Session db(*this, false);
    if (!db) return 0;
    if (form < 0) {
        sqlite3_stmt *st = db[kDevice];
        if (!st) return 0;
        Bind(st, "@form", form);
        if (db.Row(st) != 1) return 0;
        const char *location = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        SearchResult side = sqlite3_column_int(st, 1) == 1 ? 1 : 2;
        if (!location || !IsDigits(location)) {
            error_ = "only device overlay forms held in the printer by number are searched here";
            return 0;
        }
        if (deviceFormNumber) *deviceFormNumber = static_cast<int16_t>(std::strtoul(location, nullptr, 10));
        return side;
    }
    sqlite3_stmt *st = db[kSearch];
    if (!st) return 0;
    // The capability rule: some value of the settings' kind (colour or monochrome) reaches the
    // entry's level; the enhanced mode needs a monochrome value above 1.
    bool colour = s.colour == 1;
    bool anyOfKind = false, anyMono = false;
    int16_t largest = 0, largestMono = 0;
    // The query asks for a level at or below a capability, so the largest value of the right kind
    // stands for the whole list. Bit 0x4000 marks a colour value. Values are compared as signed
    // 16-bit numbers, so one with the top bit set ranks below zero. A null list leaves both flags
    // false.
    for (uint16_t i = 0; capabilities && i < capabilityCount; ++i) {
        int16_t v = static_cast<int16_t>(capabilities[i]);
        bool isColour = (capabilities[i] & 0x4000) != 0;
        if (!isColour && (!anyMono || v > largestMono)) {
            largestMono = v;
            anyMono = true;
        }
        if (isColour == colour && (!anyOfKind || v > largest)) {
            largest = v;
            anyOfKind = true;
        }
    }
    Bind(st, "@form", form);
    Bind(st, "@orientation", s.orientation);
    Bind(st, "@paper_width", s.paper.width);
    Bind(st, "@paper_length", s.paper.length);
    // With paper id 256 a measure may differ by up to 2 either way, so a width of 2100 accepts
    // 2098 to 2102; other papers must match exactly. The output paper has its own slack by the
    // same rule.
    Bind(st, "@paper_slack", s.paper.paperId == 256 ? 2 : 0);
    Bind(st, "@out_width", s.outputPaper.width);
    Bind(st, "@out_length", s.outputPaper.length);
    Bind(st, "@out_slack", s.outputPaper.paperId == 256 ? 2 : 0);
    Bind(st, "@colour", s.colour);
    Bind(st, "@print_layout", s.printLayout);
    Bind(st, "@zoom_rate", s.zoomRate);
    Bind(st, "@print_mode_low", s.printMode & 0x0F);
    // The query ORs this into the entry's level to bring it into the range of colour values: level
    // 3 becomes 0x4003 and is met by a capability of 0x4004. Monochrome levels stay as they are.
    Bind(st, "@colour_value", colour ? 0x4000 : 0);
    if (anyOfKind) Bind(st, "@capability", largest);
    else BindNull(st, "@capability");
    Bind(st, "@enhanced_ok", anyMono && largestMono > 1);
    Bind(st, "@graphic", s.printMode & 0xF0);
    Bind(st, "@resolution", s.resolution);
    // The query's ORDER BY negates seq where just one of graphic mode and resolution matches,
    // which puts the latest entry first: of seq 2 and 5 the keys are -2 and -5, and 5 wins. Where
    // both or neither match, the earliest wins.
    if (db.Row(st) != 1) return 0;
    const char *path = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    // The text belongs to the statement and must be copied before the session ends. A caller may
    // pass null for path261 if the path is not wanted, but a path too long for the buffer makes
    // the search fail.
    if (path261 && (!path || !CopyPath(path261, path))) return 0;
    SearchResult side = sqlite3_column_int(st, 1) == 1 ? 1 : 2;
    uint32_t printMode = static_cast<uint8_t>(sqlite3_column_int(st, 2));
    uint32_t resolution = static_cast<uint16_t>(sqlite3_column_int(st, 3));
    return side | printMode << 8 | resolution << 16;
}

// Adds an entry for the settings to a named form and creates its file, or writes the file again if
// the same settings were recorded before. The resulting path goes to path261, which must hold 261
// characters.
bool SqliteBaseline::Record(const OverlaySettings &s, int32_t form, char *path261) {
    error_.clear();
    if (form < 0) {
        error_ = "device overlay forms are not recorded here";
        return false;
    }
    Session db(*this, true);
    // BEGIN IMMEDIATE takes the write lock before anything is read. Another writer thus cannot
    // take the same free number between the query and the insert.
    if (!db || !db.Run(kBegin)) return false;
    std::string location;
    int side = 0;
    {
        sqlite3_stmt *st = db[kRecordForm];
        if (!st) return false;
        Bind(st, "@form", form);
        if (db.Row(st) != 1) return false;
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        // A form kept inside the printer has no directory in which a file could be created.
        if (!text || IsStorageReference(text)) return false;
        location = text;
        side = sqlite3_column_int(st, 1);
    }
    {
        sqlite3_stmt *st = db[kFirstEntry];
        if (!st) return false;
        Bind(st, "@form", form);
        int row = db.Row(st);
        if (row < 0) return false;
        // A form without entries accepts any paper and orientation; its first entry then fixes
        // both for those that follow.
        if (row == 1 && (sqlite3_column_int(st, 0) != s.paper.paperId ||
                         sqlite3_column_int(st, 1) != uint8_t(s.orientation)))
            return false;
    }
    std::string path;
    {
        sqlite3_stmt *st = db[kReusable];
        if (!st) return false;
        Bind(st, "@form", form);
        BindIdentity(st, s);
        int row = db.Row(st);
        if (row < 0) return false;
        if (row == 1) {
            // The same settings recorded before: their file is recorded again.
            path = location + "\\" + reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            // No row is added, so there is nothing to commit and the session merely ends the
            // transaction. The length is checked before the file is touched.
            return path.size() < 261 && WriteHeaderFile(path.c_str(), s) && CopyPath(path261, path.c_str());
        }
    }
    int number = -1;
    {
        sqlite3_stmt *st = db[kFreeNumber];
        if (!st) return false;
        Bind(st, "@form", form);
        // The candidates are 0 and every used number plus one, less the used ones: with 0, 1 and 3
        // taken, 2 and 4 remain and 2 is chosen. A form that already has 256 entries gets no row,
        // and the recording is refused.
        if (db.Row(st) != 1) return false;
        number = sqlite3_column_int(st, 0);
    }
    char name[32];
    // Form 18 with number 10 gives "_Z30120A.KZP". Forms from 4096 up do not fit three hex digits
    // and use 000.
    std::snprintf(name, sizeof name, "_Z3%03X%02X.KZP", form >= 4096 ? 0u : unsigned(form), unsigned(number));
    path = location + "\\" + name;
    for (char &c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (path.size() >= 261) return false;
    {
        sqlite3_stmt *st = db[kInsert];
        if (!st) return false;
        Bind(st, "@form", form);
        BindIdentity(st, s);
        Bind(st, "@side", side);
        Bind(st, "@spec_id", s.specId);
        Bind(st, "@paper_id", s.paper.paperId);
        Bind(st, "@required_level", uint8_t(s.requiredLevel));
        // Upper-casing byte by byte keeps the length, so the file name still starts right after
        // the directory and its backslash.
        BindText(st, "@file", path.c_str() + location.size() + 1);
        Bind(st, "@file_number", number);
        if (db.Row(st) != 0) return false;
    }
    // The file is written between the insert and the commit. If writing fails, the row is rolled
    // back; if the commit fails, the file is deleted, so neither is meant to remain without the
    // other.
    if (!WriteHeaderFile(path.c_str(), s)) return false;
    if (!db.Run(kCommit)) {
        DeleteFileA(path.c_str());
        return false;
    }
    return CopyPath(path261, path.c_str());
}

// Removes the entry that names the file, then the file itself. The path needs a backslash, since
// the part before the last one is compared with the form's directory. A path that no entry matches
// still returns true.
bool SqliteBaseline::Undo(int32_t form, const char *path) {
    error_.clear();
    const char *slash = std::strrchr(path, '\\');
    if (!slash) return false;
    std::string directory(path, slash);
    Session db(*this, true);
    if (!db) return false;
    sqlite3_stmt *st = db[kDelete];
    if (!st) return false;
    Bind(st, "@form", form);
    BindText(st, "@name", slash + 1);
    BindText(st, "@path", path);
    BindText(st, "@directory", directory.c_str());
    if (db.Row(st) != 0) return false;
    // A file no entry names is not the form's: it stays.
    if (sqlite3_changes(db.db()) > 0) DeleteFileA(path);
    return true;
}

// Fills the rows from first to last, both included, which count positions in the order of form
// numbers and not the numbers themselves. The caller provides one number and 25 bytes of name per
// row. On failure rowCount stays 0, whatever the arrays hold by then.
bool SqliteBaseline::FormList(uint32_t first, uint32_t last, const char *closingName,
                              uint32_t *rowCount, uint32_t *numbers, char *names) {
    error_.clear();
    *rowCount = 0;
    if (last < first) return false;
    const uint32_t rows = last - first + 1;
    std::memset(numbers, 0, sizeof(uint32_t) * rows);
    std::memset(names, 0, size_t{25} * rows);
    Session db(*this, false);
    if (!db) return false;
    sqlite3_stmt *st = db[kList];
    if (!st) return false;
    Bind(st, "@first", first);
    Bind(st, "@count", rows);
    uint32_t count = 0;
    int row;
    while ((row = db.Row(st)) == 1) {
        numbers[count] = static_cast<uint32_t>(sqlite3_column_int64(st, 0));
        const char *name = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        // At most 24 bytes are copied, so the last of the 25, cleared above, always ends the name.
        if (name) std::memcpy(names + size_t{25} * count, name, std::min<size_t>(std::strlen(name), 24));
        ++count;
    }
    if (row < 0) return false;
    // The named forms ended within the rows: the closing row follows them.
    if (count < rows) {
        numbers[count] = 0;
        std::memcpy(names + size_t{25} * count, closingName, std::min<size_t>(std::strlen(closingName), 24));
        ++count;
    }
    *rowCount = count;
    return true;
}

}  // namespace kxbench
