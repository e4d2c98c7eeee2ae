// The printer's own web preview of a stored form: "http://" + the printer's address +
// "/formpreview.cgi?form=" + the form name, opened with the shell's handler of web addresses.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kx {

constexpr size_t kPreviewUrlSize = 261;

// The preview address into out (261 bytes). The name is percent-encoded (letters, digits and
// - . _ ~ stand as they are; every other byte becomes %XX), so that a name with a space, "&",
// "#", "%" or "+" asks for that form and no other; a null name leaves the value empty.
// False, with out empty, for an empty address or a URL that does not fit.
bool MakeFormPreviewUrl(const char *address, const char *name, char *out261);

// Opens the preview of a stored form (or the preview page alone, for a null name) when the
// printer is reached over the network. 1 when it tried, 0 when the URL cannot be made (no
// address, or it would not fit). A local, file or undetermined connection does nothing (1).
int OpenFormPreview(void *owner, const char *printer, const char *channelLibrary, const char *name);

// Platform: opens a URL with the shell's default handler (open verb, shown normally).
bool OpenUrl(void *owner, const char *url);

#ifndef _WIN32
// Host build: the handler receives the URLs the shell would open; without one nothing opens.
using HostUrlHandler = bool (*)(const char *url);
void SetHostUrlHandler(HostUrlHandler handler);
#endif

}  // namespace kx
