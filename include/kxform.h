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

/* Records that later parts of the interface describe in full. */
typedef struct HelpWindowState HelpWindowState;
typedef struct SelectContext SelectContext;
typedef struct FormSettingsRequest FormSettingsRequest;
typedef struct EditFormRequest EditFormRequest;
typedef struct ConfirmContext ConfirmContext;
typedef struct RegisterParams RegisterParams;
typedef struct RemoveParams RemoveParams;
typedef struct BrowseParams BrowseParams;
typedef struct StorageRegData StorageRegData;
typedef struct HDDFormEntry HDDFormEntry;

/* Packed result of the overlay search. */
typedef uint32_t SearchResult;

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
#endif

#endif /* KXFORM_H */
