// The registration data exports.
#include "kxform.h"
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
    return kx::GetStorageRegData(printerName, driverModule, specId, formNumber, -181, data);
}

int KXAPI KXGetRegDataHDD2Form(const char *printerName, const char *driverModule, uint16_t specId,
                               int32_t formNumber, StorageRegData *data) {
    kx::DatabaseScope scope;
    return kx::GetStorageRegData(printerName, driverModule, specId, formNumber, -182, data);
}

}  // extern "C"
