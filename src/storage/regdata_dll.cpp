// The registration data exports.
#include "kxform.h"
#include "frame/callcodes.h"
#include "storage/regdata.h"
#include "formdb/transaction.h"

extern "C" {

int KXAPI KXGetRegDataHDDFormEx(const char *printerName, const char *driverModule, uint16_t specId,
                                int32_t formNumber, int16_t callCode, StorageRegData *data) {
    kx::DatabaseScope scope;
    return kx::GetStorageRegData(printerName, driverModule, specId, formNumber, callCode, data);
}

int KXAPI KXGetRegDataHDDForm(const char *printerName, const char *driverModule, uint16_t specId,
                              int32_t formNumber, StorageRegData *data) {
    kx::DatabaseScope scope;
    return kx::GetStorageRegData(printerName, driverModule, specId, formNumber, kx::kRegDataCode, data);
}

int KXAPI KXGetRegDataHDD2Form(const char *printerName, const char *driverModule, uint16_t specId,
                               int32_t formNumber, StorageRegData *data) {
    kx::DatabaseScope scope;
    return kx::GetStorageRegData(printerName, driverModule, specId, formNumber, kx::kRegData2Code, data);
}

}  // extern "C"
