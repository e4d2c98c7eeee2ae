// Host tests: a driver module made of callbacks, installed under a module file name as the
// host's module stand-in holds modules.
#pragma once
#include "frame/platform.h"
#include "kxform.h"

namespace kxtest {

struct HostDriver {
    KXFormDrvSupportCapabilitiesProc capabilities;
    KXFormPrinterSpecProc printerSpec;
    KXFormHelpFileProc helpFile;
    KXFormRegisterHDDProc registerHdd;
    KXFormRegisterHDDExProc registerHddEx;
};

// Installs the driver's callbacks (a null callback is not exported); a null driver removes it.
inline void RegisterHostDriver(const char *name, const HostDriver *driver) {
    if (!driver) {
        kx::InstallHostModule(name, nullptr, 0);
        return;
    }
    const kx::HostModuleEntry all[] = {
        {"KXFormDrvSupportCapabilities", 0, reinterpret_cast<void *>(driver->capabilities)},
        {"KXFormPrinterSpec", 0, reinterpret_cast<void *>(driver->printerSpec)},
        {"KXFormHelpFile", 0, reinterpret_cast<void *>(driver->helpFile)},
        {"KXFormRegisterHDD", 0, reinterpret_cast<void *>(driver->registerHdd)},
        {"KXFormRegisterHDDEx", 0, reinterpret_cast<void *>(driver->registerHddEx)},
    };
    kx::HostModuleEntry exported[5];
    size_t n = 0;
    for (const auto &e : all) {
        if (e.address) exported[n++] = e;
    }
    kx::InstallHostModule(name, exported, n);
}

}  // namespace kxtest
