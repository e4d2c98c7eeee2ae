// Channel binding. Every exchange opens and closes its own channel; opens are retried up to
// ten times back to back; every failure goes to the diagnostic log when it is on.
#include "printercomm/channel.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "printercomm/log.h"

namespace kx {

const char *ChannelLabel(uint32_t kind) {
    switch (kind) {
    case 0x1: return "JOBSPOOL:";
    case 0x3: return "PAP     :";
    case 0x4: return "SNMP    :";
    case 0x10001: return "PRNCMD  :";
    case 0x2000001: return "NPMP    :";
    case 0x3000001: return "NDPS    :";
    case 0x10000003: return "BJC     :";
    case 0x10000004: return "KNPC    :";
    case 0x10000005: return "D4CTRL  :";
    case 0x10000006: return "TEAL    :";
    case 0x10000007: return "D4AID   :";
    case 0x10010002: return "KJL     :";
    case 0x10010003: return "REMOTE  :";
    case 0x10010004: return "VELLUM  :";
    default: return "undef   :";
    }
}

// After a failed load or look-up, the platform's own reason on a line of its own ("[KBAPI]
// C:\drv\kbapi.dll does not exist"), so that the log says why and not only what.
// The reason is taken before anything is logged: it is the failure's own, whatever the log
// (or the registry read that finds the log) does on its way.
static void LogFailure(const char *what, const char *name) {
    PlatformError failure = LastPlatformError();
    if (name) LogChannelLine("%s %s: [%s]\r\n", kChannelLogPrefix, what, name);
    else LogChannelLine("%s %s\r\n", kChannelLogPrefix, what);
    char reason[600];
    if (DescribePlatformError(failure, reason, sizeof reason) > 0)
        LogChannelLine("%s %s\r\n", kChannelLogPrefix, reason);
    RestorePlatformError(failure);
}

int LoadChannelLibrary(const char *fileName, ChannelLibrary &lib) {
    const char *name = fileName ? fileName : "KBAPI.DLL";
    ModuleOwner module(LoadModule(name));
    if (!module) {
        LogFailure("LoadLibrary Error", name);
        return 0;
    }
    ChannelLibrary l{};
    l.module = module.get();
    bool all = true;
    auto get = [&](auto &slot, const char *entry) {
        void *p = FindEntry(module.get(), entry);
        if (!p) all = false;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(p);
    };
    get(l.KBInitialize, "KBInitialize");
    get(l.KBRelease, "KBRelease");
    get(l.KBGetDeviceID, "KBGetDeviceID");
    get(l.KBGetAvailableChannel, "KBGetAvailableChannel");
    get(l.KBOpenChannel, "KBOpenChannel");
    get(l.KBCloseChannel, "KBCloseChannel");
    get(l.KBGetStatus, "KBGetStatus");
    get(l.KBSend, "KBSend");
    get(l.KBReceive, "KBReceive");
    if (!all) {
        PlatformError missing = LastPlatformError();
        module.reset();
        RestorePlatformError(missing);
        LogFailure("GetProcAddress Error", nullptr);
        return 0;
    }
    int r = l.KBInitialize();
    if (r == 0) {
        module.release();  // the binding holds it until ReleaseChannelLibrary
        lib = l;
        return 1;
    }
    module.reset();
    LogChannelLine("%s Initialize Error: %d\r\n", kChannelLogPrefix, r);
    return r == 1 ? 0 : r;
}

int ReleaseChannelLibrary(ChannelLibrary &lib) {
    if (!lib.module) return 1;
    int r = lib.KBRelease();
    if (r != 0) {
        LogChannelLine("%s Release Error: %d\r\n", kChannelLogPrefix, r);
        return r;
    }
    ReleaseModule(lib.module);
    lib = ChannelLibrary{};
    return 1;
}

namespace {

void LogChannelList(const unsigned char *entries, uint32_t n) {
    if (!IsDiagnosticLogEnabled(ChannelLog.path)) return;
    AppendLogText(ChannelLog.path, "[KBAPI] Available Channels\r\n");
    static const char *const kBits[] = {" READABLE", " WRITABLE", " STATUS", " SHARE", " NETWORK"};
    static const uint32_t kMasks[] = {1u << 0, 1u << 1, 1u << 2, 1u << 14, 1u << 15};
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t kind, attributes;
        std::memcpy(&kind, entries + i * 8, 4);
        std::memcpy(&attributes, entries + i * 8 + 4, 4);
        std::strcpy(ChannelLog.line, "    ");
        std::strcat(ChannelLog.line, ChannelLabel(kind));
        for (int b = 0; b < 5; ++b) {
            if (attributes & kMasks[b]) std::strcat(ChannelLog.line, kBits[b]);
        }
        AppendLogText(ChannelLog.path, ChannelLog.line);
        AppendLogText(ChannelLog.path, "\r\n");
    }
}

// Opens a channel of the kind, up to ten attempts back to back. A handle above 0, or the
// last failing result.
int OpenWithRetries(ChannelLibrary &lib, const char *printer, uint32_t kind) {
    int last = 0;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        last = FindAvailableChannel(lib, printer, kind);
        if (last <= 0) continue;
        last = lib.KBOpenChannel(1, printer, kind);
        if (last > 0) return last;
    }
    LogChannelLine("%s OpenChannel Error: %d\r\n", kChannelLogPrefix, last);
    return last > 0 ? 0 : last;
}

}  // namespace

int FindAvailableChannel(ChannelLibrary &lib, const char *printer, uint32_t kind) {
    uint32_t size = 0;
    int r = lib.KBGetAvailableChannel(1, printer, nullptr, &size);
    if (r != -4) {
        LogChannelLine("%s GetAvailableChannel Error: %d\r\n", kChannelLogPrefix, r);
        return -5;
    }
    // Room for what the library asked, and never less than it may write.
    unsigned char *buffer = static_cast<unsigned char *>(std::calloc(size ? size : 1, 1));
    if (!buffer) {
        LogChannelLine("%s GlobalAlloc Error\r\n", kChannelLogPrefix);
        return -5;
    }
    uint32_t capacity = size;
    r = lib.KBGetAvailableChannel(1, printer, buffer, &size);
    if (r <= 0) {
        LogChannelLine("%s GetAvailableChannel Error(2): %d\r\n", kChannelLogPrefix, r);
        std::free(buffer);
        return r;
    }
    if (size > capacity) size = capacity;  // a library that claims more than it had room for
    uint32_t n = size / 8;
    LogChannelList(buffer, n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t k;
        std::memcpy(&k, buffer + i * 8, 4);
        if (k & kind) {
            std::free(buffer);
            return r;
        }
    }
    std::free(buffer);
    return -5;
}

int ProbePrinterChannel(const char *printer, ChannelLibrary &lib) {
    int h = OpenWithRetries(lib, printer, kChannelSnmp);
    if (h > 0) {
        lib.KBCloseChannel(h);
        return 2;
    }
    h = OpenWithRetries(lib, printer, kChannelKjl);
    if (h > 0) {
        lib.KBCloseChannel(h);
        return 1;
    }
    return 0;
}

int QueryFormListOverChannel(const char *printer, ChannelLibrary &lib, void *buffer,
                             uint32_t capacity, uint32_t *received) {
    *received = 0;
    // 0 is this query's success and -4 its answer to a size query (the reply's length in
    // received): a failure to open or to send that the library reports as 0 or -4 is
    // returned as -1, so that it cannot pass for either.
    auto failure = [](int r) { return r == 0 || r == -4 ? -1 : r; };
    int h = OpenWithRetries(lib, printer, kChannelKjl);
    if (h <= 0) return failure(h);
    static const char kQuery[] = "@KJL SDC FORMLIST\n";
    int sent = lib.KBSend(h, kQuery, 18);
    if (sent < 18) {
        lib.KBCloseChannel(h);
        LogChannelLine("%s KJL Send Error: %d\r\n", kChannelLogPrefix, sent);
        return failure(sent);
    }
    uint32_t size = capacity;
    int r = lib.KBReceive(h, buffer, &size, kReceiveTimeoutMs);
    if (r > 0) {
        lib.KBCloseChannel(h);
        if (static_cast<uint32_t>(r) > capacity) {  // more than the buffer holds
            LogChannelLine("%s KJL Receive Error: %d, %d, %d\r\n", kChannelLogPrefix, capacity, size, r);
            return -1;
        }
        *received = static_cast<uint32_t>(r);
        return 0;
    }
    *received = size;
    lib.KBCloseChannel(h);
    LogChannelLine("%s KJL Receive Error: %d, %d, %d\r\n", kChannelLogPrefix, capacity, size, r);
    return r;
}

int SnmpChannelTransport(void *printerContext, void *libContext, const unsigned char *request,
                         int requestLength, unsigned char **reply, int replyCapacity,
                         int *replyLength) {
    const char *printer = static_cast<const char *>(printerContext);
    ChannelLibrary &lib = *static_cast<ChannelLibrary *>(libContext);
    if (requestLength <= 0) return 0;
    *replyLength = 0;
    int h = OpenWithRetries(lib, printer, kChannelSnmp);
    if (h <= 0) return 0;
    int sent = lib.KBSend(h, request, requestLength);
    if (sent < requestLength) {
        lib.KBCloseChannel(h);
        LogChannelLine("%s SNMP Send Error: %d\r\n", kChannelLogPrefix, sent);
        return 0;
    }
    // The buffer holds capacity bytes and the terminating zero after them.
    uint32_t size = static_cast<uint32_t>(replyCapacity);
    int r = lib.KBReceive(h, *reply, &size, kReceiveTimeoutMs);
    if (r > replyCapacity) r = -1;  // more than there was room for
    if (r >= 0) (*reply)[r] = 0;
    lib.KBCloseChannel(h);
    if (r <= 0) {
        LogChannelLine("%s SNMP Receive Error: %d\r\n", kChannelLogPrefix, r);
        return 0;
    }
    *replyLength = r;
    return 1;
}

}  // namespace kx
