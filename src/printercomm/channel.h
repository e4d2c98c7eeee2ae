// Binding to the printer maker's bidirectional communication library (KBAPI.DLL), loaded for
// one operation at a time, and the services built on its channels.
#pragma once
#include <cstdint>

#include "frame/platform.h"

namespace kx {

constexpr uint32_t kChannelSnmp = 0x4;
constexpr uint32_t kChannelKjl = 0x10010002;
constexpr uint32_t kReceiveTimeoutMs = 10000;
constexpr int kOpenAttempts = 10;

using KBInitializeFn = int (*)();
using KBReleaseFn = int (*)();
using KBGetDeviceIDFn = int (*)();
using KBGetAvailableChannelFn = int (*)(int, const char *, void *, uint32_t *);
using KBOpenChannelFn = int (*)(int, const char *, uint32_t);
using KBCloseChannelFn = int (*)(int);
using KBGetStatusFn = int (*)();
using KBSendFn = int (*)(int, const void *, int);
using KBReceiveFn = int (*)(int, void *, uint32_t *, uint32_t);

struct ChannelLibrary {
    Module *module;
    KBInitializeFn KBInitialize;
    KBReleaseFn KBRelease;
    KBGetDeviceIDFn KBGetDeviceID;
    KBGetAvailableChannelFn KBGetAvailableChannel;
    KBOpenChannelFn KBOpenChannel;
    KBCloseChannelFn KBCloseChannel;
    KBGetStatusFn KBGetStatus;
    KBSendFn KBSend;
    KBReceiveFn KBReceive;
};

int LoadChannelLibrary(const char *fileName, ChannelLibrary &lib);
int ReleaseChannelLibrary(ChannelLibrary &lib);
int FindAvailableChannel(ChannelLibrary &lib, const char *printer, uint32_t kind);
int ProbePrinterChannel(const char *printer, ChannelLibrary &lib);
int QueryFormListOverChannel(const char *printer, ChannelLibrary &lib, void *buffer,
                             uint32_t capacity, uint32_t *received);
// The transport of the SNMP codec; contexts: printer name, ChannelLibrary.
int SnmpChannelTransport(void *printer, void *lib, const unsigned char *request,
                         int requestLength, unsigned char **reply, int replyCapacity,
                         int *replyLength);

const char *ChannelLabel(uint32_t kind);

}  // namespace kx
