// The decisions of the open-file dialogs: which names the hooks accept, and how the calling
// dialog's field turns into the dialog's start and back into a remembered directory.
#pragma once

namespace kx {

// Whether a filter list (texts each ending with a terminator, an empty text after the last)
// mentions ".KZC" in any of its texts.
bool FilterMentionsKzc(const char *filterList);

// The file-name rule of both hooks: an empty name passes (the system dialog handles it);
// otherwise the extension must be ".KZP" in any letter case and, unless the filter mentions
// ".KZC", the name after the last "\" must not begin with "_".
bool AcceptsChosenFileName(const char *name, bool filterHasKzc);

// The directory part of a path for remembering: the text up to the last "\", keeping the "\"
// after a drive letter and colon ("C:\a.kzp" gives "C:\"); empty when there is no "\".
void DirectoryForSetting(const char *path, char *out261);

// How a file field starts the dialog: the file name without its directory part (empty when
// IsValidFileName refuses it), and the directory part (empty when the field has none: the
// caller then takes the remembered directory).
void SplitFileField(const char *field, char *name261, char *directory261);

// The file name field text the classic hook leaves for the directory kind: the directory with
// the name "@" in it ("C:\@", "C:\forms\@"). The classic dialog changes into a directory
// named in its field instead of closing, so the field names a file in the directory shown;
// OFN_NOVALIDATE lets it through, and the caller takes the directory from its own buffer.
void DirectoryAnswerText(const char *directory, char *out261);

}  // namespace kx
