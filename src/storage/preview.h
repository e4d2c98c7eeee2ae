// The web preview of a stored form: the printer's own page for it, opened in the user's
// browser. Only a printer on a network port has one.
#pragma once
#include <cstddef>

namespace kx {

// "http://ADDRESS/formpreview.cgi?form=NAME" (nothing after "=" without a name). A "%" or any
// byte outside the query's own characters in the name is percent-encoded, so that the page is
// asked for exactly that name. False when it would not fit.
bool FormPreviewAddress(const char *address, const char *name, char *out, size_t size);

// Opens the preview of a stored form (name may be null) of the printer: 1 when it had the
// memory to try, 0 otherwise.
int OpenFormPreview(void *owner, const char *printerName, const char *channelLibrary, const char *name);

}  // namespace kx
