/*
 * kxform.h - public interface of the form overlay library KXFORM64.DLL.
 *
 * A printer driver loads KXFORM64.DLL (or links its import library KXFORM64.lib) and calls
 * these plain C functions. Pointers passed in are owned by the caller and are not kept after a
 * call returns. Results: 1 success, 0 failure, unless a function documents another meaning.
 *
 * Records the driver passes in memory use the natural x64 alignment of the platform.
 */
#ifndef KXFORM_H
#define KXFORM_H

#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#define KXAPI __stdcall
#else
typedef void *HWND;
#define KXAPI
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Paper descriptor: sizes in tenths of a millimetre (A4 = 2100 x 2970). */
typedef struct PaperSpec {
    int16_t width;
    int16_t length;
    uint16_t dimension3;   /* copied with the descriptor, never compared */
    uint16_t dimension4;   /* copied with the descriptor, never compared */
    uint16_t paperId;      /* Windows paper size code (9 = A4); 256 = user-defined size */
    const char *name;      /* display name; null in records that the library fills */
} PaperSpec;

/* The driver's current printing settings. */
typedef struct OverlaySettings {
    uint16_t orientation;  /* 1 = portrait, any other value = landscape */
    PaperSpec paper;       /* size of the logical page */
    uint16_t printLayout;  /* pages per sheet; 0 = no layout */
    uint16_t zoomRate;     /* percent; meaningful when printLayout is 0 */
    PaperSpec outputPaper; /* size of the paper the page is printed on */
    uint16_t resolution;   /* dots per inch */
    uint16_t filledMark;   /* 1 when the library filled the record */
    uint16_t colour;       /* 1 = colour, 2 = black */
    uint16_t requiredLevel;
    uint16_t specId;       /* printer specification id (0xFFFF: legacy overlay data) */
    uint16_t printMode;    /* low 4 bits: 1 high speed, 2 high quality, 3 CRT; high 4 bits:
                              0x10 halftoning, 0x20 enhanced */
} OverlaySettings;

/* The driver's capability values: a value with bit 14 (0x4000) set is a colour value, one
   with bit 14 clear a monochrome value; the rest of the value is a level number. */
typedef struct CapabilityList {
    uint16_t count;
    const uint16_t *values;
} CapabilityList;

/* Packed result of the overlay search: bits 0-7 side (1 front, 2 back), bits 8-15 the chosen
   entry's printMode byte, bits 16-31 its resolution; 0 = nothing fits. */
typedef uint32_t SearchResult;

/* Context record of KXSearchFormEx with call codes 141 and -141. */
typedef struct SearchContext {
    HWND owner;                   /* owner of any message the printer query shows */
    const char *printerName;      /* printer to ask about stored forms; null or empty = never */
    OverlaySettings *settings;    /* the driver's current settings */
    const char *channelLibrary;   /* bidirectional channel library (null = default) */
    uint16_t capabilityCount;
    uint16_t *capabilities;
    int32_t formNumber;           /* negative: the device overlay form */
    int16_t *deviceFormNumber;    /* out: printer form number of a device overlay, else -1 */
    char *overlayPath;            /* out, 261 bytes: overlay data file or stored form name */
    int16_t detail;               /* out (141): 0, -2 not in the printer, -3 no entry fits,
                                     -4 printer not reachable; set to 0 by the caller */
    OverlaySettings formSettings; /* out (141): settings of the last entry that did not fit */
} SearchContext;

/* Context record of KXSearchFormEx with call code 143: which stored form of the printer
   carries a storage number. The result is the form's side (1 or 2), 0 when none. */
typedef struct StoredFormQuery {
    const char *printerName;
    const char *channelLibrary;  /* bidirectional channel library (null = default) */
    uint32_t storageNumber;      /* 1 to 200 */
    char *formName;              /* out, 25 bytes; may be null */
    uint16_t paperSource;        /* out: the stored form's paper source */
} StoredFormQuery;

/* Context record of KXSearchFormEx with call code 142. */
typedef struct SourceSearchContext {
    OverlaySettings *settings;
    uint16_t capabilityCount;
    uint16_t *capabilities;
    int32_t formNumber;
    int16_t *deviceFormNumber;    /* out */
    char *overlayPath;            /* out, 261 bytes */
    uint16_t paperSource;         /* out: the paper source assigned to the form */
} SourceSearchContext;

/* Printer specification header, filled by the driver's KXFormPrinterSpec in mode 0: ten
   counts. */
typedef struct PrinterSpecHeader {
    int16_t list0Count;        /* u16 values of list 0 */
    int16_t paper1Count;       /* PaperSpec records of paper list 1 */
    int16_t paper1NameSize;    /* bytes of each paper name of paper list 1 */
    int16_t paper2Count;       /* PaperSpec records of paper list 2 */
    int16_t paper2NameSize;    /* bytes of each paper name of paper list 2 */
    int16_t list3Count;        /* u16 values of list 3 */
    int16_t list7Count;        /* u16 values of list 7 (resolutions) */
    int16_t list8Count;        /* u16 values of list 8 */
    int16_t text9Size;         /* bytes of text 9 (the printer model's name) */
    int16_t list10Count;       /* u16 values of list 10 */
} PrinterSpecHeader;

/* Printer specification block, laid out by the library from the header and filled by the
   driver in mode 1: eleven pointers followed without gaps by the storage they point to, in
   the order list 0, value 2, list 3, value 4, value 5, list 7, list 8, text 9, list 10, the
   records of paper list 1, their name buffers, the records of paper list 2, their name
   buffers. The paper records' name pointers are already set to their own name buffers.
   Because the storage has no gaps, its parts need not be aligned: read them byte-wise. */
typedef struct PrinterSpecBlock {
    uint16_t *list0;
    PaperSpec *paperList1;
    uint16_t *value2;
    uint16_t *list3;
    uint16_t *value4;
    uint16_t *value5;
    PaperSpec *paperList2;
    uint16_t *list7;
    uint16_t *list8;
    char *text9;
    uint16_t *list10;
} PrinterSpecBlock;

/* One entry of a paper list (78 bytes): sizes in tenths of a millimetre. */
typedef struct PaperEntry {
    uint16_t valid;
    uint16_t width;
    uint16_t length;
    uint16_t dimension3;
    uint16_t dimension4;
    uint16_t paperId;
    char name[66];
} PaperEntry;

/* Record of the extended storage registration callback (call code 1001). */
typedef struct RegisterHDDRecord {
    const char *printerName;
    OverlaySettings *settings;
    uint32_t formValue;
    uint32_t storageNumber;
} RegisterHDDRecord;

/* The callbacks that the driver module exports by these names. The library loads the module
   for each call and releases it afterwards. */
typedef int(KXAPI *KXFormDrvSupportCapabilitiesProc)(const char *printerName, uint16_t mode,
                                                     void *first, void *second);
typedef int(KXAPI *KXFormPrinterSpecProc)(const char *printerName, uint16_t mode,
                                          uint16_t specId, void *headerOrBlock);
typedef int(KXAPI *KXFormHelpFileProc)(const char *printerName, uint16_t mode, char *helpFile);
typedef int(KXAPI *KXFormRegisterHDDProc)(const char *printerName, uint32_t formValue,
                                          OverlaySettings *settings);
typedef int(KXAPI *KXFormRegisterHDDExProc)(int16_t callCode, RegisterHDDRecord *record);

/* Records that later parts of the interface describe in full. */
typedef struct HelpWindowState HelpWindowState;
typedef struct SelectContext SelectContext;
typedef struct FormSettingsRequest FormSettingsRequest;
typedef struct EditFormRequest EditFormRequest;
typedef struct ConfirmContext ConfirmContext;
typedef struct RegisterParams RegisterParams;
typedef struct RemoveParams RemoveParams;
typedef struct BrowseParams BrowseParams;
/* Registration data of a form, filled by KXGetRegDataHDDFormEx (the caller provides it). */
typedef struct StorageRegData {
    char formName[25];        /* zero-terminated */
    char paperText[41];       /* paper, orientation and resolution: at most 40 characters */
    unsigned char timeStamp[11]; /* update time of the overlay data file (local time):
                                    code -181: year (big-endian u16), month, day, hour, minute,
                                    second; codes -182 and 183: the same, then deci-seconds and
                                    the offset from UTC: '+' or '-', hours, minutes */
    uint32_t storageNumber;   /* code 183: set by the caller before the call */
    unsigned char fmi[256];   /* code 183: the form management record in the first 71 bytes;
                                 the bytes after them are left as they were */
    uint32_t fmiLength;       /* code 183: 71 */
} StorageRegData;
/* One stored form of the printer, as KXGetHDDFormList writes it. */
struct HDDFormEntry {
    uint16_t storedMark;     /* always 1 */
    uint32_t storageNumber;  /* number of the form in the printer's storage, 1 to 200 */
    char name[25];           /* zero-terminated */
    uint16_t paperSource;
    uint16_t side;           /* 1 front, 2 back */
};
typedef struct HDDFormEntry HDDFormEntry;

/* Form name list */
int KXAPI KXGetFormListNum(void);
int KXAPI KXGetFormList(HWND owner, int first, int last, int deviceFormNumber,
                        uint32_t *rowCount, uint32_t *formNumbers, char *names);
int KXAPI KXGetVirtualTrayPCList(HWND owner, uint32_t *formNumbers, char *names);

/* Form selection dialogs */
int KXAPI KXFormDetailsDlg(HWND owner, OverlaySettings *settings, uint16_t unused,
                           const char *printerName, const char *driverModule, uintptr_t value,
                           int32_t *formNumber, HelpWindowState *help);
int KXAPI KXFormDetails2Dlg(HWND owner, OverlaySettings *settings, uint16_t unused,
                            const char *printerName, const char *driverModule, uintptr_t value,
                            int32_t mode, int32_t *formNumber, HelpWindowState *help);
int KXAPI KXFormDetails3Dlg(HWND owner, OverlaySettings *settings, uint16_t unused,
                            const char *printerName, const char *driverModule, uintptr_t value,
                            int32_t mode, int32_t *formNumber, HelpWindowState *help);
int KXAPI KXFormDetailsDlgEx(HWND owner, int16_t callCode, SelectContext *context,
                             HelpWindowState *help);

/* Form Settings dialog */
int KXAPI KXCreateFormDlg(HWND owner, OverlaySettings *settings, const char *printerName,
                          const char *driverModule, int32_t *formNumber, void *reserved1,
                          void *reserved2, HelpWindowState *help);
int KXAPI KXCreateFormDlgEx(HWND owner, int16_t callCode, FormSettingsRequest *request,
                            HelpWindowState *help);

/* Edit Form dialog */
int KXAPI KXEntryFormEditDlg(HWND owner, OverlaySettings *settings, const char *printerName,
                             const char *driverModule, int32_t *formNumber, HelpWindowState *help);
int KXAPI KXEntryFormEditDlgEx(HWND owner, int16_t callCode, EditFormRequest *request,
                               HelpWindowState *help);

/* Print-time confirmation */
int KXAPI KXSetFormConfirm(HWND owner, OverlaySettings *settings, const char *printerName,
                           const char *driverModule, int32_t formNumber, uint16_t mode);
int KXAPI KXSetFormConfirmEx(HWND owner, int16_t callCode, ConfirmContext *context);

/* Overlay search */
SearchResult KXAPI KXSearchForm(OverlaySettings *settings, uint16_t capabilityCount,
                                uint16_t *capabilities, int32_t formNumber,
                                int16_t *deviceFormNumber, char *overlayPath);
SearchResult KXAPI KXSearchFormEx(int16_t callCode, void *context);

/* Overlay data creation */
int KXAPI KXGetOverlayForm(OverlaySettings *settings, const char *driverText, int32_t formNumber,
                           char *overlayPath);
int KXAPI KXErrorForm(int32_t formNumber, const char *overlayPath);

/* Device overlay and identification */
int KXAPI KXSetDevOverlay(OverlaySettings *settings, uint16_t capabilityCount,
                          uint16_t *capabilities, uint16_t mode, uint16_t sourceType,
                          const char *text, uint16_t printerFormNumber, uint16_t side,
                          const char *directory, const char *description, uint32_t *formNumber);
int KXAPI KXGetFormID(const char *formName);
int KXAPI KXGetDevFormName(int32_t formNumber, char *name);

/* Page colour, preview, service */
int KXAPI KXPreviewForm(uintptr_t unused, uint32_t formNumber, char *previewPath);
int KXAPI KXDriverFormService(void);
int KXAPI KXSetPageColorForm(int32_t formNumber, OverlaySettings *settings,
                             uint16_t capabilityCount, uint16_t *capabilities, uint16_t flag);
uint32_t KXAPI KXGetPageColorForm(int32_t formNumber, OverlaySettings *settings,
                                  uint16_t capabilityCount, uint16_t *capabilities);

/* Register to storage */
int KXAPI KXRegisterHDDForm(HWND owner, const char *printerName, const char *driverModule,
                            uint16_t specId, uint8_t colourFilter, HelpWindowState *help);
int KXAPI KXRegisterHDD2Form(HWND owner, const char *printerName, const char *driverModule,
                             uint16_t specId, uint8_t colourFilter, HelpWindowState *help);
int KXAPI KXRegisterHDDFormEx(HWND owner, int16_t callCode, RegisterParams *params,
                              HelpWindowState *help);

/* Delete from storage */
int KXAPI KXRemoveHDDForm(HWND owner, const char *printerName, const char *driverModule,
                          uint16_t specId, uint8_t sampleColourMode, HelpWindowState *help);
int KXAPI KXRemoveHDD2Form(HWND owner, const char *printerName, const char *driverModule,
                           uint16_t specId, uint8_t sampleColourMode, HelpWindowState *help);
int KXAPI KXRemoveHDDFormEx(HWND owner, int16_t callCode, RemoveParams *params,
                            HelpWindowState *help);

/* Storage listing, browse and registration data */
int KXAPI KXBrowseHDDForm(HWND owner, int16_t callCode, BrowseParams *params,
                          HelpWindowState *help);
int KXAPI KXGetRegDataHDDForm(const char *printerName, const char *driverModule, uint16_t specId,
                              int32_t formNumber, StorageRegData *data);
int KXAPI KXGetRegDataHDD2Form(const char *printerName, const char *driverModule,
                               uint16_t specId, int32_t formNumber, StorageRegData *data);
int KXAPI KXGetRegDataHDDFormEx(const char *printerName, const char *driverModule,
                                uint16_t specId, int32_t formNumber, int16_t callCode,
                                StorageRegData *data);
uint32_t KXAPI KXGetHDDFormListNum(HWND owner, const char *printerName,
                                   const char *channelLibrary);
uint32_t KXAPI KXGetHDDFormList(HWND owner, const char *printerName, const char *channelLibrary,
                                uint16_t mode, HDDFormEntry *entries);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Layout checks: these records cross the driver/library boundary. */
#if defined(__cplusplus)
#define KXFORM_STATIC_ASSERT(c, m) static_assert(c, m)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define KXFORM_STATIC_ASSERT(c, m) _Static_assert(c, m)
#else
#define KXFORM_CAT2(a, b) a##b
#define KXFORM_CAT(a, b) KXFORM_CAT2(a, b)
#define KXFORM_STATIC_ASSERT(c, m) typedef char KXFORM_CAT(kxform_layout_check_, __LINE__)[(c) ? 1 : -1]
#endif
#if defined(_WIN64) || defined(__x86_64__)
#include <stddef.h>
KXFORM_STATIC_ASSERT(sizeof(PaperSpec) == 24, "PaperSpec is 24 bytes on x64");
KXFORM_STATIC_ASSERT(offsetof(PaperSpec, paperId) == 8, "PaperSpec.paperId at 8");
KXFORM_STATIC_ASSERT(offsetof(PaperSpec, name) == 16, "PaperSpec.name at 16");
KXFORM_STATIC_ASSERT(offsetof(OverlaySettings, paper) == 8, "OverlaySettings.paper at 8");
KXFORM_STATIC_ASSERT(offsetof(OverlaySettings, printLayout) == 32, "printLayout at 32");
KXFORM_STATIC_ASSERT(offsetof(OverlaySettings, outputPaper) == 40, "outputPaper at 40");
KXFORM_STATIC_ASSERT(offsetof(OverlaySettings, resolution) == 64, "resolution at 64");
KXFORM_STATIC_ASSERT(offsetof(OverlaySettings, printMode) == 74, "printMode at 74");
KXFORM_STATIC_ASSERT(sizeof(OverlaySettings) == 80, "OverlaySettings is 80 bytes on x64");
KXFORM_STATIC_ASSERT(sizeof(CapabilityList) == 16, "CapabilityList is 16 bytes on x64");
KXFORM_STATIC_ASSERT(offsetof(SearchContext, capabilityCount) == 32, "capabilityCount at 32");
KXFORM_STATIC_ASSERT(offsetof(SearchContext, capabilities) == 40, "capabilities at 40");
KXFORM_STATIC_ASSERT(offsetof(SearchContext, formNumber) == 48, "formNumber at 48");
KXFORM_STATIC_ASSERT(offsetof(SearchContext, overlayPath) == 64, "overlayPath at 64");
KXFORM_STATIC_ASSERT(offsetof(SearchContext, detail) == 72, "detail at 72");
KXFORM_STATIC_ASSERT(offsetof(SearchContext, formSettings) == 80, "formSettings at 80");
KXFORM_STATIC_ASSERT(sizeof(SearchContext) == 160, "SearchContext is 160 bytes on x64");
KXFORM_STATIC_ASSERT(offsetof(SourceSearchContext, formNumber) == 24, "formNumber at 24");
KXFORM_STATIC_ASSERT(offsetof(SourceSearchContext, paperSource) == 48, "paperSource at 48");
KXFORM_STATIC_ASSERT(sizeof(SourceSearchContext) == 56, "SourceSearchContext is 56 bytes");
KXFORM_STATIC_ASSERT(sizeof(PrinterSpecHeader) == 20, "the specification header is ten words");
KXFORM_STATIC_ASSERT(sizeof(PrinterSpecBlock) == 88, "the specification block has 11 pointers");
KXFORM_STATIC_ASSERT(offsetof(PrinterSpecBlock, text9) == 72, "text 9 is pointer 9");
KXFORM_STATIC_ASSERT(sizeof(PaperEntry) == 78, "PaperEntry is 78 bytes");
KXFORM_STATIC_ASSERT(offsetof(PaperEntry, name) == 12, "PaperEntry.name at 12");
KXFORM_STATIC_ASSERT(sizeof(RegisterHDDRecord) == 24, "RegisterHDDRecord is 24 bytes on x64");
KXFORM_STATIC_ASSERT(sizeof(HDDFormEntry) == 40, "HDDFormEntry is 40 bytes");
KXFORM_STATIC_ASSERT(offsetof(StorageRegData, paperText) == 25, "StorageRegData.paperText at 25");
KXFORM_STATIC_ASSERT(offsetof(StorageRegData, timeStamp) == 66, "StorageRegData.timeStamp at 66");
KXFORM_STATIC_ASSERT(offsetof(StorageRegData, storageNumber) == 80, "StorageRegData.storageNumber at 80");
KXFORM_STATIC_ASSERT(offsetof(StorageRegData, fmi) == 84, "StorageRegData.fmi at 84");
KXFORM_STATIC_ASSERT(offsetof(StorageRegData, fmiLength) == 340, "StorageRegData.fmiLength at 340");
KXFORM_STATIC_ASSERT(sizeof(StorageRegData) == 344, "StorageRegData is 344 bytes");
KXFORM_STATIC_ASSERT(offsetof(HDDFormEntry, storageNumber) == 4, "HDDFormEntry.storageNumber at 4");
KXFORM_STATIC_ASSERT(offsetof(HDDFormEntry, name) == 8, "HDDFormEntry.name at 8");
KXFORM_STATIC_ASSERT(offsetof(HDDFormEntry, paperSource) == 34, "HDDFormEntry.paperSource at 34");
KXFORM_STATIC_ASSERT(offsetof(HDDFormEntry, side) == 36, "HDDFormEntry.side at 36");
#endif

#endif /* KXFORM_H */
