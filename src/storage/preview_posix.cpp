// Host build of the web preview's edge: a handler may take the addresses; nothing opens.
#include "storage/preview.h"

namespace kx {

namespace {
HostUrlHandler handler = nullptr;
}  // namespace

void SetHostUrlHandler(HostUrlHandler h) { handler = h; }

bool OpenUrl(void *, const char *url) { return handler ? handler(url) : false; }

}  // namespace kx
