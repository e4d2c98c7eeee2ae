// kbapi.dll, a stand-in for the printer maker's bidirectional communication library.
//
// Configuration: kbapi.ini beside the module (its own path, ".ini" for ".dll"), one section
// per Windows printer name:
//
//   [Office Printer]
//   address=127.0.0.1       loopback address of the printer
//   snmpPort=16100          UDP port of its SNMP agent; offers the SNMP channel (kind 4)
//   kjlPort=19100           TCP port of its job-language service; offers the KJL channel
//   fail=SNMP,KJL           channels listed but whose open fails at once (for tests)
//
// A printer without a section has no channels. The SNMP channel sends each KBSend as one
// datagram and KBReceive returns the reply, waiting at most the given time-out; the KJL
// channel connects at open, and KBReceive collects the reply until the printer closes the
// connection. A null receive buffer (or one too small) answers -4 with the reply's size.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kKindSnmp = 0x4;
constexpr uint32_t kKindKjl = 0x10010002;
constexpr int kResultMoreData = -4;

struct Printer {
    std::string address;
    int snmpPort = 0;
    int kjlPort = 0;
    bool failSnmp = false;
    bool failKjl = false;
};

struct Channel {
    bool used = false;
    uint32_t kind = 0;
    SOCKET s = INVALID_SOCKET;
    bool received = false;
    std::vector<char> reply;
};

Channel channels[64];
HMODULE self;

std::string ConfigPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(self, path, sizeof path);
    std::string p = path;
    size_t dot = p.find_last_of('.');
    if (dot != std::string::npos) p.resize(dot);
    return p + ".ini";
}

bool FindPrinter(const char *name, Printer *out) {
    if (!name || !*name) return false;
    std::string ini = ConfigPath();
    char text[256] = {};
    if (GetPrivateProfileStringA(name, "address", "", text, sizeof text, ini.c_str()) == 0)
        return false;
    out->address = text;
    out->snmpPort = GetPrivateProfileIntA(name, "snmpPort", 0, ini.c_str());
    out->kjlPort = GetPrivateProfileIntA(name, "kjlPort", 0, ini.c_str());
    GetPrivateProfileStringA(name, "fail", "", text, sizeof text, ini.c_str());
    out->failSnmp = std::strstr(text, "SNMP") != nullptr;
    out->failKjl = std::strstr(text, "KJL") != nullptr;
    return true;
}

Channel *ChannelOf(int handle) {
    if (handle < 1 || handle > 64 || !channels[handle - 1].used) return nullptr;
    return &channels[handle - 1];
}

bool Ready(SOCKET s, DWORD timeout) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv{static_cast<long>(timeout / 1000), static_cast<long>(timeout % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &tv) == 1;
}

// Collects the reply of the channel once: one datagram (SNMP), or everything until the
// printer closes the connection (KJL). False when nothing came within the time-out.
bool Collect(Channel &c, DWORD timeout) {
    if (c.received) return true;
    if (c.kind == kKindSnmp) {
        if (!Ready(c.s, timeout)) return false;
        char buf[65536];
        int n = recv(c.s, buf, sizeof buf, 0);
        if (n <= 0) return false;
        c.reply.assign(buf, buf + n);
    } else {
        DWORD start = GetTickCount();
        for (;;) {
            DWORD spent = GetTickCount() - start;
            if (spent >= timeout || !Ready(c.s, timeout - spent)) return false;
            char buf[4096];
            int n = recv(c.s, buf, sizeof buf, 0);
            if (n < 0) return false;
            if (n == 0) break;
            c.reply.insert(c.reply.end(), buf, buf + n);
        }
        if (c.reply.empty()) return false;
    }
    c.received = true;
    return true;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) self = instance;
    return TRUE;
}

int __stdcall KBInitialize(void) {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0 ? 0 : -1;
}

int __stdcall KBRelease(void) {
    for (auto &c : channels) {
        if (c.used && c.s != INVALID_SOCKET) closesocket(c.s);
        c = Channel{};
    }
    WSACleanup();
    return 0;
}

int __stdcall KBGetDeviceID(int, const char *, char *, uint32_t *) { return -1; }
int __stdcall KBGetStatus(int, uint32_t *) { return -1; }

int __stdcall KBGetAvailableChannel(int, const char *printer, void *buffer, uint32_t *size) {
    if (!size) return -1;
    Printer p;
    if (!FindPrinter(printer, &p)) return -1;
    uint32_t entries[4];
    uint32_t n = 0;
    if (p.snmpPort) {
        entries[n++] = kKindSnmp;
        entries[n++] = 0x1 | 0x2 | 0x8000;  // readable, writable, network
    }
    if (p.kjlPort) {
        entries[n++] = kKindKjl;
        entries[n++] = 0x1 | 0x2;
    }
    uint32_t bytes = n * 4;
    if (!buffer || *size < bytes) {
        *size = bytes;
        return kResultMoreData;
    }
    std::memcpy(buffer, entries, bytes);
    *size = bytes;
    return bytes > 0 ? 1 : 0;
}

int __stdcall KBOpenChannel(int, const char *printer, uint32_t kind) {
    Printer p;
    if (!FindPrinter(printer, &p)) return -1;
    int port = kind == kKindSnmp ? p.snmpPort : kind == kKindKjl ? p.kjlPort : 0;
    if (port == 0) return -2;
    if ((kind == kKindSnmp && p.failSnmp) || (kind == kKindKjl && p.failKjl)) return -3;
    int slot = 0;
    while (slot < 64 && channels[slot].used) ++slot;
    if (slot == 64) return -5;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    if (inet_pton(AF_INET, p.address.c_str(), &a.sin_addr) != 1) return -1;
    SOCKET s = socket(AF_INET, kind == kKindSnmp ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return -1;
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        closesocket(s);
        return -6;
    }
    Channel &c = channels[slot];
    c = Channel{};
    c.used = true;
    c.kind = kind;
    c.s = s;
    return slot + 1;
}

int __stdcall KBCloseChannel(int handle) {
    Channel *c = ChannelOf(handle);
    if (!c) return -1;
    closesocket(c->s);
    *c = Channel{};
    return 0;
}

int __stdcall KBSend(int handle, const void *bytes, int count) {
    Channel *c = ChannelOf(handle);
    if (!c || !bytes || count < 0) return -1;
    int sent = 0;
    while (sent < count) {
        int n = send(c->s, static_cast<const char *>(bytes) + sent, count - sent, 0);
        if (n <= 0) break;
        sent += n;
        if (c->kind == kKindSnmp) break;  // one datagram
    }
    return sent;
}

int __stdcall KBReceive(int handle, void *buffer, uint32_t *size, uint32_t timeout) {
    Channel *c = ChannelOf(handle);
    if (!c || !size) return -1;
    if (!Collect(*c, timeout)) {
        *size = 0;
        return 0;
    }
    uint32_t n = static_cast<uint32_t>(c->reply.size());
    if (!buffer || *size < n) {
        *size = n;
        return kResultMoreData;
    }
    std::memcpy(buffer, c->reply.data(), n);
    *size = n;
    c->reply.clear();
    c->received = false;
    return static_cast<int>(n);
}

}  // extern "C"
