// Paths and names as texts in the system's ANSI code page.
//
// Every path and name the library takes, stores and makes is a byte text in the code page
// the system uses, which is often a double-byte one (932, 936, 949, 950): there a character
// is a lead byte and a second byte, and the second byte may be 0x5C ('\'), '|' or a
// lowercase letter. These helpers split, join, compare and fold such texts by characters,
// never by bytes, with the platform's lead-byte test (IsLeadByte); they are the only place
// in the library that knows how.
#pragma once
#include <cstddef>

namespace kx {

// Path texts: at most 260 characters plus terminator.
constexpr int kPathSize = 261;

// The character after the one p points at (p itself at the terminator). A lead byte right
// before the terminator is a character of its own.
const char *NextChar(const char *p);
// The first or the last character c (a single-byte character) of text; null when none.
const char *FindChar(const char *text, char c);
const char *FindLastChar(const char *text, char c);
// Whether a text holds a backslash character.
inline bool HasSeparator(const char *text) { return FindChar(text, '\\') != nullptr; }
// Whether the last character of a text is a backslash (false for an empty text).
bool EndsWithSeparator(const char *text);

// Joins a directory and a name into a 261-byte buffer, inserting a backslash unless the
// directory is empty or already ends with one. False (and an empty result) when the result
// would not fit.
bool JoinPath(char *out261, const char *directory, const char *name);
// Copies text into a buffer of the given size; false (and an empty result) when it does not fit.
bool CopyText(char *out, int size, const char *text);
// The directory part of a path (up to, not including, its last backslash); empty when none.
bool DirectoryOf(char *out261, const char *path);
// The same, except that a drive's root keeps its backslash ("C:\file" lies in "C:\"). False
// (and an empty result) when the path has no backslash, the part is empty or it does not fit.
bool DirectoryKeepingRoot(char *out261, const char *path);
// The length in bytes of that directory part (0 when there is none).
size_t DirectoryLength(const char *path);
// The length of the longest start of text's first n bytes that holds at most limit bytes and
// ends between two characters: where a text must be cut, it is cut there.
size_t CutLength(const char *text, size_t n, size_t limit);
// The path of a name that a database file holds for a file beside it (a group name list entry,
// a group's file name): the name as it is when it holds a backslash, else the directory of
// the file that holds it followed by the name. False when it does not fit.
bool PathBeside(const char *holderPath, const char *name, char *out261);
// The part after the last backslash (the whole text when there is none).
const char *FileNameOf(const char *path);
// The extension of a path: its file name part's last '.' and what follows; null when none.
const char *ExtensionOf(const char *path);
// Whether the extension equals ext, compared as file names are (EqualNoCase).
bool HasExtension(const char *path, const char *ext);

// Whether two file names or paths name the same file by the file system's rule: equal
// without regard to letter case as the file system folds it (FileNamesEqual of the platform
// layer).
bool EqualNoCase(const char *a, const char *b);
// The rule where the platform has no better one: character by character, ASCII letters of
// single-byte characters without regard to case, every other character exactly.
bool EqualNoCaseByChars(const char *a, const char *b);
// Upper-cases the ASCII letters of the single-byte characters of a text, in place; second
// bytes and other characters stay as they are. This is how the library's own names are made.
void UpperAsciiLetters(char *text);

}  // namespace kx
