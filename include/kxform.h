/*
 * kxform.h - public interface of the form overlay library KXFORM64.DLL.
 *
 * A printer driver loads KXFORM64.DLL (or links its import library KXFORM64.lib) and calls
 * these plain C functions. The header compiles as C (C89 and later) and as C++ (C++98 and
 * later), for x64 only; it is checked with mingw-w64 gcc and clang and written for MSVC too.
 *
 * Conventions of every export
 * - Results: 1 success, 0 failure, unless the function says otherwise (counts, form numbers,
 *   a packed search result). A null pointer where a record or buffer is required gives the
 *   failure value and nothing else.
 * - Pointers passed in are owned by the caller and are not kept after the call returns.
 *   "in" parameters are only read; "out" parameters are written, and only on the paths the
 *   function names; "in/out" ones are read and written.
 * - Buffers have the fixed sizes given here: paths 261 bytes (260 characters and the
 *   terminator), form names 25 bytes (24 characters and the terminator). The library never
 *   writes more than the size given. The rows of the form lists and the stored form entries
 *   are written whole (zero after each name's terminator); a path or name written into a
 *   261-byte buffer ends at its terminator, the bytes after it are left as they were.
 * - Form numbers: named forms 1 and above (1 to 4096 unless the driver settings profile
 *   KXZ3.INI configures another range); 0 = no form; -1 to -256 the hidden device overlay
 *   forms, named "P" (for printing) and "C" (for recording).
 * - Failures: the result says whether a call failed; the thread's last error, read with
 *   GetLastError right after the call returns, says why. Every export sets it as it returns:
 *   KX_ERROR_MESSAGE_FLAG | id when the library knows the reason as one of its messages (the
 *   text is the library's string of that id: LoadString(library module, KX_ERROR_MESSAGE_ID(e),
 *   ...); ids 1 to 3 are the overlay search's reasons for the last entry it compared: another
 *   orientation, paper size, output paper); else the system's own error code of the platform
 *   call that failed (a file, a module, a registry value); else 0, no reason given. After a
 *   success the last error says nothing. An export that takes an owner window shows a
 *   message box captioned "Form Overlay" where its description says so; the box is modal
 *   and appears with a null owner too, so a driver without a window should avoid the cases
 *   named. An export without an owner window shows nothing, except where noted.
 *
 * Where the data lives
 *   The database profile KXZPA3.DAT lies in the Windows system directory and is made there by
 *   the first export that reads the database; by default the form name list KXZPA3.FLT and
 *   the group name list KXZPA3.GLT lie beside it. On Windows, writing to the system directory
 *   needs the rights a printer driver has: called from a process without them, the exports
 *   that make the profile or change the lists fail (before the profile exists, every export
 *   that uses the database fails: KXGetFormListNum gives 0). Each form's group information
 *   file and overlay data files lie in the directory chosen when the form was made.
 *
 * Threads and module-wide state
 *   The library starts no thread and takes no lock. Each call runs to completion on the
 *   caller's thread. Between calls the library keeps only module-wide state: the reason of
 *   the last failure (a message id, and the platform call that failed with the name it
 *   failed on, which a test bench such as formtool reads in the module's section ".kxdiag"),
 *   the text and caption
 *   of the message box last shown, and the printer name and count of the last stored form
 *   count (see KXGetHDDFormList). This state is shared by all threads without
 *   synchronisation: make one call at a time per process. Between processes the database
 *   files are protected by the share mode of each open only: while one process changes a
 *   file, another process's change fails at once (it does not wait) and reports failure.
 *   Every file, buffer and module a call opens is released before it returns.
 *
 * Records the driver passes in memory use the natural x64 alignment of the platform.
 */
#ifndef KXFORM_H
#define KXFORM_H

/* The library is a 64-bit DLL: a 32-bit driver cannot load it, and the records below have
   their x64 layout only. */
#if defined(_WIN32) && !defined(_WIN64)
#error "kxform.h: KXFORM64.DLL is a 64-bit (x64) library; build the driver for x64, a 32-bit process cannot load it"
#endif
#if !defined(_WIN32) && !defined(__LP64__) && !defined(_LP64)
#error "kxform.h: the records of KXFORM64.DLL have their x64 layout only; build for a 64-bit target"
#endif

#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#define KXAPI __stdcall
#else
typedef void *HWND;
#define KXAPI
#endif

/* The last error an export leaves (see "Failures" above): the application bit of the
   system's error codes, and the library's message id in the low 16 bits. */
#define KX_ERROR_MESSAGE_FLAG 0x20000000UL
#define KX_IS_MESSAGE_ERROR(e) ((((unsigned long)(e)) & KX_ERROR_MESSAGE_FLAG) != 0)
#define KX_ERROR_MESSAGE_ID(e) ((unsigned int)(((unsigned long)(e)) & 0xFFFFUL))

/* Call codes. An extended export (name ending in Ex) takes one of these as its callCode; the
   negative codes are what the plain exports pass on their way in, the positive ones a
   driver's own call with a context record of more fields. */
#define KX_CODE_SELECT_FILE          (-101) /* KXFormDetailsDlg: a file */
#define KX_CODE_SELECT_STORAGE       (-102) /* KXFormDetails2Dlg: a file or a stored form */
#define KX_CODE_SELECT_STORAGE3      (-103) /* KXFormDetails3Dlg: the same under its own code */
#define KX_CODE_SELECT_PRINTER       101    /* KXFormDetailsDlgEx: and the printer's browser */
#define KX_CODE_FORM_SETTINGS        (-111) /* KXCreateFormDlg(Ex): "FORMINFO" */
#define KX_CODE_FORM_SETTINGS_SOURCES 111   /* KXCreateFormDlgEx: with the paper sources */
#define KX_CODE_EDIT_FORM            (-121) /* KXEntryFormEditDlg(Ex) */
#define KX_CODE_EDIT_FORM_SOURCES    121    /* KXEntryFormEditDlgEx: with paper source assignment */
#define KX_CODE_CONFIRM              (-131) /* KXSetFormConfirm(Ex) */
#define KX_CODE_CONFIRM_PRINTER      131    /* KXSetFormConfirmEx: the printer asked too */
#define KX_CODE_SEARCH               (-141) /* KXSearchForm, KXSearchFormEx */
#define KX_CODE_SEARCH_PRINTER       141    /* KXSearchFormEx: the printer's stored forms too */
#define KX_CODE_SEARCH_SOURCE        142    /* KXSearchFormEx: with a paper source */
#define KX_CODE_STORED_FORM_QUERY    143    /* KXSearchFormEx: a stored form by storage number */
#define KX_CODE_REGISTER             (-151) /* KXRegisterHDDForm */
#define KX_CODE_REGISTER2            (-152) /* KXRegisterHDD2Form */
#define KX_CODE_REGISTER_EX          151    /* KXRegisterHDDFormEx: with storage numbers */
#define KX_CODE_REMOVE               (-161) /* KXRemoveHDDForm */
#define KX_CODE_REMOVE2              (-162) /* KXRemoveHDD2Form */
#define KX_CODE_REMOVE_EX            161    /* KXRemoveHDDFormEx: with Browse and Thumbnail */
#define KX_CODE_BROWSE               171    /* KXBrowseHDDForm */
#define KX_CODE_REGDATA              (-181) /* KXGetRegDataHDDForm */
#define KX_CODE_REGDATA2             (-182) /* KXGetRegDataHDD2Form */
#define KX_CODE_REGDATA_RECORD       183    /* KXGetRegDataHDDFormEx: with the FMI record */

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
    const char *name;      /* display name; never read by the search; null in records that
                              the library fills */
} PaperSpec;

/* The driver's current printing settings. KXGetOverlayForm stores them with a recording
   (orientation, colour, printMode, printLayout and requiredLevel by their low byte only) and
   the search compares them with what was stored: see KXSearchFormEx for which fields count.
   Start from a zero-filled record and fill every field the search compares. */
typedef struct OverlaySettings {
    uint16_t orientation;  /* 1 = portrait, 2 = landscape; compared exactly */
    PaperSpec paper;       /* size of the logical page */
    uint16_t printLayout;  /* pages per sheet; 0 = no layout */
    uint16_t zoomRate;     /* percent (100 = no zoom); compared exactly by the search, also
                              when printLayout is set: 0 matches only overlays recorded
                              with 0 */
    PaperSpec outputPaper; /* size of the paper the page is printed on */
    uint16_t resolution;   /* dots per inch; not compared, it ranks the overlays that fit */
    uint16_t filledMark;   /* 1 when the library filled the record; never read */
    uint16_t colour;       /* 1 = colour, 2 = black */
    uint16_t requiredLevel;/* level the overlay needs in the printer (see CapabilityList) */
    uint16_t specId;       /* printer specification id (0xFFFF: legacy overlay data) */
    uint16_t printMode;    /* low 4 bits: 1 high speed, 2 high quality, 3 CRT; high 4 bits:
                              0x10 halftoning, 0x20 enhanced */
} OverlaySettings;

/* The driver's capability values, as its KXFormDrvSupportCapabilities callback gives them
   (list B) and as the search exports take them (a count and a pointer): a value with bit 14
   (0x4000) set is a colour value, one with bit 14 clear a monochrome value; the rest of the
   value is a level number. An overlay fits only when a value of its colour reaches its
   requiredLevel: an empty list fits nothing. */
typedef struct CapabilityList {
    uint16_t count;
    const uint16_t *values;
} CapabilityList;

/* Packed result of the overlay search: bits 0-7 side (1 front, 2 back), bits 8-15 the chosen
   entry's printMode byte, bits 16-31 its resolution (both 0 for a form stored in the
   printer and for a printer form number); 0 = no overlay: nothing fits, or the form or its
   files cannot be found or read. */
typedef uint32_t SearchResult;

/* Context record of KXSearchFormEx with call codes 141 and -141. */
typedef struct SearchContext {
    HWND owner;                   /* in (141): owner of any message box the printer query
                                     shows */
    const char *printerName;      /* in (141): printer to ask about stored forms; null or
                                     empty = never ask */
    OverlaySettings *settings;    /* in: the driver's current settings; null gives 0 */
    const char *channelLibrary;   /* in (141): bidirectional channel library (null =
                                     KBAPI.DLL) */
    uint16_t capabilityCount;     /* in: number of values at capabilities */
    uint16_t *capabilities;       /* in: the capability values (see CapabilityList) */
    int32_t formNumber;           /* in: the form; negative: the device overlay form for
                                     printing ("P") of that number */
    int16_t *deviceFormNumber;    /* out, may be null: set to -1 once the form's record and
                                     location are read, then to the printer form number when
                                     the device overlay names one; left untouched when the
                                     form is not found or the lists cannot be read */
    char *overlayPath;            /* out, 261 bytes, may be null: the chosen overlay data
                                     file, or the name of a form stored in the printer;
                                     written only when the result is not 0 (and not for a
                                     printer form number) */
    int16_t detail;               /* out (141 only; set it to 0 before the call): -2 the form
                                     is not registered in the printer, -3 an overlay entry did
                                     not fit (formSettings holds it), -4 the printer could not
                                     be asked. Read it only when the result is 0: an entry
                                     that did not fit sets -3 also when another one fits. */
    OverlaySettings formSettings; /* out (141 only): settings of the last overlay entry that
                                     did not fit, for showing the user what was recorded */
} SearchContext;

/* Context record of KXSearchFormEx with call code 143: which stored form of the printer
   carries a storage number. The result is the form's side as the printer stores it (1 front,
   2 back), 0 when no stored form with valid form data carries the number or the printer
   cannot be asked. */
typedef struct StoredFormQuery {
    const char *printerName;     /* in: the Windows printer name */
    const char *channelLibrary;  /* in: bidirectional channel library (null = KBAPI.DLL) */
    uint32_t storageNumber;      /* in: 1 to 200 */
    char *formName;              /* out, 25 bytes, may be null: the stored form's name */
    uint16_t paperSource;        /* out: the stored form's paper source */
} StoredFormQuery;

/* Context record of KXSearchFormEx with call code 142: the search of codes -141/141 without
   printer query and reporting, and the form's paper source. */
typedef struct SourceSearchContext {
    OverlaySettings *settings;    /* in; null gives 0 */
    uint16_t capabilityCount;     /* in */
    uint16_t *capabilities;       /* in */
    int32_t formNumber;           /* in */
    int16_t *deviceFormNumber;    /* out, may be null: as in SearchContext */
    char *overlayPath;            /* out, 261 bytes, may be null: as in SearchContext */
    uint16_t paperSource;         /* out: the paper source in the form's record, written
                                     once the record and location are read (also when
                                     nothing fits) */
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

/* The callbacks that the driver module exports by these names (the driver names its module
   file in the calls that need it). The library loads the module for each call, looks the
   callback up by name, calls it and releases the module. printerName is the text the driver
   gave the library; it may be null. */

/* Mode 0: write two u16 counts, A through first and B through second. Mode 1: fill A u16
   values at first (the printer specification ids the driver supports) and B u16 values at
   second (its capability values, see CapabilityList). Non-zero = success. */
typedef int(KXAPI *KXFormDrvSupportCapabilitiesProc)(const char *printerName, uint16_t mode,
                                                     void *first, void *second);
/* Mode 0: fill the PrinterSpecHeader of specId; mode 1: fill the PrinterSpecBlock the
   library laid out from it. Non-zero = success. */
typedef int(KXAPI *KXFormPrinterSpecProc)(const char *printerName, uint16_t mode,
                                          uint16_t specId, void *headerOrBlock);
/* mode 0; helpFile: out, 261 bytes: the help file, a full path or a name relative to the
   library's directory. The result is not used. */
typedef int(KXAPI *KXFormHelpFileProc)(const char *printerName, uint16_t mode, char *helpFile);
/* Registering forms into the printer's storage: called once per form chosen, in order; a
   result other than 1 stops the series. The Ex form gets call code 1001. */
typedef int(KXAPI *KXFormRegisterHDDProc)(const char *printerName, uint32_t formValue,
                                          OverlaySettings *settings);
typedef int(KXAPI *KXFormRegisterHDDExProc)(int16_t callCode, RegisterHDDRecord *record);

/* One paper source of the printer, as the Form Settings dialog offers it (28 bytes). */
typedef struct PaperSourceEntry {
    uint16_t value;  /* the driver's paper source value; 0 = none */
    char name[26];   /* display name, zero-terminated */
} PaperSourceEntry;

/* Parameter block of KXCreateFormDlgEx. */
typedef struct FormSettingsRequest {
    const char *printerName;   /* passed on to the driver's callbacks */
    const char *driverModule;  /* file name of the driver module that exports them */
    OverlaySettings *settings; /* the driver's current printing settings */
    int32_t *formNumber;       /* in: the form chosen last time; out (OK only): the choice */
    void *reserved1;           /* not read */
    void *reserved2;           /* not read */
    uint32_t paperSourceCount; /* entries of paperSources (call code 111 only) */
    PaperSourceEntry *paperSources;
} FormSettingsRequest;

/* Parameter block of KXEntryFormEditDlgEx. Unlike FormSettingsRequest it has no reserved
   fields before the paper sources. */
typedef struct EditFormRequest {
    const char *printerName;   /* passed on to the driver's callbacks */
    const char *driverModule;  /* file name of the driver module that exports them */
    OverlaySettings *settings; /* the driver's current printing settings (specId: paper list) */
    int32_t *formNumber;       /* in: the driver's form (above 0 named, else a device overlay
                                  form); out: the form selected, or 0 when it is gone */
    uint32_t paperSourceCount; /* entries of paperSources (call code 121 only) */
    PaperSourceEntry *paperSources;
} EditFormRequest;
/* Help windows of the library's dialogs, kept by the driver between dialog calls; it should
   start zeroed. Every dialog export refuses a null pointer. */
typedef struct HelpWindowState {
    uint32_t dummyPending;   /* 1 while a hidden "KXDUMMY" window type waits for its topic */
    HWND dialogHelpWindow;   /* the window of the Help buttons' topics */
    HWND controlHelpWindow;  /* the small window of F1 and "What's This?" */
    HWND dummyWindow;        /* the hidden window that opened the help file once */
} HelpWindowState;
/* Parameter block of KXFormDetailsDlgEx. */
typedef struct SelectContext {
    const char *printerName;     /* passed on to the driver's callbacks and the printer jobs */
    const char *driverModule;    /* file name of the driver module that exports them */
    uintptr_t reserved1;         /* not read */
    OverlaySettings *settings;   /* the driver's current settings (specId, colour) */
    const char *channelLibrary;  /* bidirectional channel library; null: the printer's port is
                                    not resolved, so its storage is neither browsed nor
                                    previewed */
    uint16_t reserved2;          /* not read */
    uint32_t mode;               /* 1 = print; any other value = record */
    int32_t formNumber;          /* in: the current form; out (OK only): the chosen one */
} SelectContext;
/* Parameter block of KXSetFormConfirmEx. */
typedef struct ConfirmContext {
    const char *printerName;     /* first argument of the driver callbacks and the printer query */
    const char *driverModule;    /* file name of the driver module that exports the callbacks */
    OverlaySettings *settings;   /* the driver's current settings */
    const char *channelLibrary;  /* call code 131 only: the bidirectional channel library */
    int32_t formNumber;          /* 0 = none; negative = a device overlay form */
    uint16_t mode;               /* 1 = the job prints with the form; 2 = it records overlay data */
} ConfirmContext;
/* Parameter blocks of the storage dialogs, defined beside their exports below. */
typedef struct RegisterParams RegisterParams;
typedef struct RemoveParams RemoveParams;
/* Parameter block of KXBrowseHDDForm. */
typedef struct BrowseParams {
    const char *printerName;     /* the printer whose storage is listed */
    const char *driverModule;    /* for the help file */
    const char *channelLibrary;  /* bidirectional channel library, or null */
    uint32_t selectionMode;      /* 1 = pick one; any other value = pick several */
    void **selection;            /* in/out: a global memory handle (HGLOBAL) holding the
                                    chosen names as one text, separated by single spaces;
                                    the handle may be null; the dialog replaces it */
} BrowseParams;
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
/* One stored form of the printer, as KXGetHDDFormList writes it; the numbers are the ones
   the printer stores with the form. */
struct HDDFormEntry {
    uint16_t storedMark;     /* always 1 */
    uint32_t storageNumber;  /* number of the form in the printer's storage, 1 to 200 */
    char name[25];           /* zero-terminated, zero-padded */
    uint16_t paperSource;    /* the paper source the stored form is assigned to */
    uint16_t side;           /* 1 front, 2 back */
};
typedef struct HDDFormEntry HDDFormEntry;

/* ---- Form name list ---------------------------------------------------------------- */

/* The number of rows KXGetFormList gives for the whole list: the named forms + 1 (the
   closing "No Form name" row). 1 when there is no form name list yet or it is damaged; 0
   when the database profile cannot be found or made (see "Where the data lives"). Makes the
   database profile on first use. No message box. */
int KXAPI KXGetFormListNum(void);

/* The named forms with indexes first to last (0-based, in the order they were added), each
   as a form number and a name, followed by a closing "no form" row when the list ends within
   the rows asked for.
     owner             in: owner of the message boxes below (may be null: they still show)
     first, last       in: first 0 or more; rows = last - first + 1 must be 1 or more
     deviceFormNumber  in: what the closing row carries: 0 or more gives number 0; a
                       negative number gives that number when the device overlay form
                       exists, else no closing row
     rowCount          out: the rows written
     formNumbers       out: rows x 4 bytes, one form number (as u32) per row
     names             out: rows x 25 bytes, one zero-padded name per row
   Rows past rowCount are zero-filled; nothing past rows is written. The closing row's name
   is "No Form name".
   Result 1, also when the list cannot be read: then it is one row, number 0, "No Form name".
   0 (rowCount 0) for rows below 1, first below 0 or a null pointer.
   Message boxes: "Could not obtain work area..." (no memory) and "Failed to register
   form." (no database profile) always; "Cannot find file name in the form list." (no list
   yet, as in a fresh database) and "The form name list file is damaged." only when more than
   one row is asked for. Ask for the KXGetFormListNum() rows (first 0, last count - 1): a
   fresh database then gives its one row without a box. */
int KXAPI KXGetFormList(HWND owner, int first, int last, int deviceFormNumber,
                        uint32_t *rowCount, uint32_t *formNumbers, char *names);

/* The named forms assigned to a paper source, in list order.
     owner        in: owner of the "no memory" message box
     formNumbers  out, may be null: 4 bytes per row
     names        out, may be null: 25 bytes per row, zero-padded
   Result: the number of such forms (with null pointers: only the count); 0 also when there
   is no list, it is damaged or the profile cannot be had. There is no capacity argument: call
   it with null pointers first and provide that many rows. Another process may assign a form
   between the two calls: room for KXGetFormListNum() - 1 rows (every named form) also
   covers that, as long as no form is added meanwhile. */
int KXAPI KXGetVirtualTrayPCList(HWND owner, uint32_t *formNumbers, char *names);

/* ---- Form selection dialogs ------------------------------------------------------------ */

/* The form selection dialog for the driver's settings: "Form Details" (the registered forms)
   when forms are registered and formNumber names one, else the device overlay choice (a file,
   or with the 2/3/Ex variants also a form in the printer's storage), which is saved as the
   device overlay form "P" whose negative number is returned. formNumber: in/out, written only
   on OK. help: the driver's help state (required). 1 when the user chose with OK; 0 on Cancel
   and on any failure (null help state, null formNumber or context: 0 and no window). The
   database must be ready, else its message is shown (stop icon) and 0 returned. */
int KXAPI KXFormDetailsDlg(HWND owner, OverlaySettings *settings, uint16_t unused,
                           const char *printerName, const char *driverModule, uintptr_t value,
                           int32_t *formNumber, HelpWindowState *help);
/* KXFormDetails2Dlg (KX_CODE_SELECT_STORAGE, -102): as KXFormDetailsDlg, but the device
   overlay choice is "DETAIL2", which offers a form in the printer's storage beside a file,
   and it takes mode: 1 printing (the storage choice, Print Sample and Print List usable), any
   other value recording (the storage choice disabled). */
int KXAPI KXFormDetails2Dlg(HWND owner, OverlaySettings *settings, uint16_t unused,
                            const char *printerName, const char *driverModule, uintptr_t value,
                            int32_t mode, int32_t *formNumber, HelpWindowState *help);
/* KXFormDetails3Dlg (KX_CODE_SELECT_STORAGE3, -103): the same dialog and arguments as
   KXFormDetails2Dlg, under its own call code. */
int KXAPI KXFormDetails3Dlg(HWND owner, OverlaySettings *settings, uint16_t unused,
                            const char *printerName, const char *driverModule, uintptr_t value,
                            int32_t mode, int32_t *formNumber, HelpWindowState *help);
/* KXFormDetailsDlgEx: callCode 101 (KX_CODE_SELECT_PRINTER) only, with a SelectContext; runs
   "DETAIL2" as KXFormDetails2Dlg does, and adds what the context's channelLibrary allows: the
   printer's port is resolved, Browse lists the stored forms of a local or network printer and
   the Thumbnail button shows a network printer's web preview. */
int KXAPI KXFormDetailsDlgEx(HWND owner, int16_t callCode, SelectContext *context,
                             HelpWindowState *help);

/* ---- Form Settings dialog ------------------------------------------------------------ */

/* Runs the Form Settings dialog: where the next recording goes, a named form (which the user
   may add there) or a single overlay data file. 1 when closed with OK, and *formNumber is
   then the chosen form (a negative number for a file); 0 otherwise, with *formNumber as it
   was. Forms and files set up in the dialog stay in the database also when it is cancelled.
   Ex: callCode -111 ("FORMINFO") or 111 (with the paper sources of the request); any other
   code, a null help state, request, formNumber or settings: 0 at once, no window. */
int KXAPI KXCreateFormDlg(HWND owner, OverlaySettings *settings, const char *printerName,
                          const char *driverModule, int32_t *formNumber, void *reserved1,
                          void *reserved2, HelpWindowState *help);
/* KXCreateFormDlgEx: the same dialog with a FormSettingsRequest: callCode -111 as
   KXCreateFormDlg does, or 111 (KX_CODE_FORM_SETTINGS_SOURCES), which adds the request's paper
   sources ("FORMINFO1": a form may be assigned to one). */
int KXAPI KXCreateFormDlgEx(HWND owner, int16_t callCode, FormSettingsRequest *request,
                            HelpWindowState *help);

/* ---- Edit Form dialog ------------------------------------------------------------------ */

/* Runs the Edit Form dialog, from which the user changes, deletes and registers forms; 1 when
   it ran and was closed (with "Back" or the close box), 0 when it did not open: a null help
   state or request, an unknown call code, another Edit Form dialog open (message 650), or a
   database failure (its message). Ex: callCode -121, or 121 with paper source assignment.
   Only one Edit Form dialog is open at a time for a Windows user, across drivers. */
int KXAPI KXEntryFormEditDlg(HWND owner, OverlaySettings *settings, const char *printerName,
                             const char *driverModule, int32_t *formNumber, HelpWindowState *help);
/* KXEntryFormEditDlgEx: the same dialog with an EditFormRequest: callCode -121 as
   KXEntryFormEditDlg does, or 121 (KX_CODE_EDIT_FORM_SOURCES), which adds the request's paper
   sources to Change Form (a form assigned to a paper source). */
int KXAPI KXEntryFormEditDlgEx(HWND owner, int16_t callCode, EditFormRequest *request,
                               HelpWindowState *help);

/* ---- Print-time confirmation --------------------------------------------------------- */

/* Searches the form's overlay before a job (mode 1: printing with it; mode 2: recording into
   it) and, where something is missing, asks the user in a message box captioned "Form
   Overlay" or shows the "Cannot find the overlay data" comparison dialog; 1 = go on, 0 =
   return to the settings. A mode other than 1 and 2 gives 1 at once. Ex: callCode -131, or 131
   (a network printer is asked about the stored form of a device overlay); a null context or
   settings, or another call code, gives 0 and shows nothing. Files are only read. */
int KXAPI KXSetFormConfirm(HWND owner, OverlaySettings *settings, const char *printerName,
                           const char *driverModule, int32_t formNumber, uint16_t mode);
/* KXSetFormConfirmEx: the same confirmation with a ConfirmContext: callCode -131 as
   KXSetFormConfirm does, or 131 (KX_CODE_CONFIRM_PRINTER), which adds the context's channel
   library: a device overlay naming a form in the printer's storage is checked with the
   printer. */
int KXAPI KXSetFormConfirmEx(HWND owner, int16_t callCode, ConfirmContext *context);

/* ---- Overlay search ----------------------------------------------------------------- */

/* KXSearchFormEx(-141) with these arguments in a zero-filled SearchContext (no printer
   query, no reporting). settings: in (null gives 0); capabilities: in, capabilityCount
   values; deviceFormNumber, overlayPath (261 bytes): out, may be null, as in SearchContext. */
SearchResult KXAPI KXSearchForm(OverlaySettings *settings, uint16_t capabilityCount,
                                uint16_t *capabilities, int32_t formNumber,
                                int16_t *deviceFormNumber, char *overlayPath);

/* Which overlay data file of a form fits the driver's settings.
     callCode -141, 141  context is a SearchContext; 141 also reports into detail and
                         formSettings and asks the printer about a device overlay that names
                         a stored form when printerName is not empty
     callCode 142        context is a SourceSearchContext
     callCode 143        context is a StoredFormQuery (the printer is asked, nothing else)
   Any other code, or a null context, gives 0.
   What counts, for each overlay entry of the form: orientation, the paper's and the output
   paper's width and length (exactly; within 2 tenths of a millimetre each way when the
   settings' paperId is 256), colour, printLayout, zoomRate and the low 4 bits of printMode
   must equal what was recorded, and a capability value of the settings' colour must reach
   the entry's requiredLevel (an enhanced graphic mode, 0x20, also needs a monochrome value
   above 1). Not compared: resolution, specId, paperId (other than 256), the further
   dimension words and the names. A record left zero-filled in zoomRate, printLayout or
   colour therefore matches no overlay recorded with real settings.
   Which fitting entry: the first with the settings' graphic mode (high 4 bits of printMode)
   and resolution; else the last with the graphic mode; else the last with the resolution;
   else the first that fits.
   A device overlay form (negative formNumber) gives the overlay data file it names (paper and
   orientation are taken as the driver's, the rest is compared), a printer form number
   (result: the side alone, deviceFormNumber set, overlayPath untouched), or a stored form
   (result: the side alone, its name in overlayPath).
   Result: see SearchResult. Reads only: no file is written. Message boxes: only with 141 or
   143 when the printer is asked: "Cannot connect to printer." when the channel library cannot
   be loaded or the printer stops answering between its count and its list, and information
   boxes when the "Port Info" diagnostic switch is on. */
SearchResult KXAPI KXSearchFormEx(int16_t callCode, void *context);

/* ---- Overlay data creation ---------------------------------------------------------- */

/* The file the driver records a new overlay into. The library chooses the name (reusing the
   file of an entry with the same settings), writes the file's 319-byte header and registers
   it in the form's group information file (made on the form's first recording); the driver
   then appends its page data to the file.
     settings     in: the settings the page is recorded under
     driverText   in, may be null or empty: a text kept with the form's group (empty keeps
                  the text already there)
     formNumber   in: a named form, or the device overlay form for recording ("C") of that
                  negative number, which names one file itself
     overlayPath  out, 261 bytes: the full path of the file to append to (only on success)
   Result 1, else 0: no such form; settings with another paperId or orientation than the
   form's first overlay (all overlays of a form share them; refused before anything is
   written); the group full (the configured overlay number range used up); a ".KZC" device
   overlay file (device overlays are recorded in monochrome only); a file or list that cannot
   be written. No message box. */
int KXAPI KXGetOverlayForm(OverlaySettings *settings, const char *driverText, int32_t formNumber,
                           char *overlayPath);

/* Undoes a failed or cancelled recording: removes the file KXGetOverlayForm gave
   (overlayPath, compared in any letter case) and its entry; the form's last entry takes the
   group information file with it unless that names an editor or preview file. For a
   negative formNumber only the file is deleted (result 1). Result 1 when the file and its
   entry are gone or were never registered; 0 when the form's group information file cannot
   be used.
   No message box. */
int KXAPI KXErrorForm(int32_t formNumber, const char *overlayPath);

/* ---- Device overlay and identification ---------------------------------------------- */

/* Sets the device overlay for printing (mode 1) or recording (mode 2), or selects a named form.
     settings, capabilityCount, capabilities  in: as for KXSearchForm (used with sourceType 3)
     sourceType 1  text is an overlay data file (".KZP" or ".KZC" when it has an extension;
                   not one of the library's own "_" files unless ".KZC"; in mode 1 it must
                   exist)
     sourceType 2  printerFormNumber names a form held in the printer (mode 1 only)
     other         text is a named form: its number when an overlay of it fits the settings,
                   or, in mode 2, when it has room for another overlay; in mode 2 a name that
                   is not registered makes a new form (at most 24 characters, not "No Form
                   name") in directory (null or empty: the directory last used)
     side          in: 1 front, 2 back
     description   in, may be null: kept with the form, cut to 249 characters
     formNumber    out: the device overlay form's number (-1 to -256) or the named form's
   Result 1 when formNumber was written, else 0. No message box. */
int KXAPI KXSetDevOverlay(OverlaySettings *settings, uint16_t capabilityCount,
                          uint16_t *capabilities, uint16_t mode, uint16_t sourceType,
                          const char *text, uint16_t printerFormNumber, uint16_t side,
                          const char *directory, const char *description, uint32_t *formNumber);

/* The number of the named form called exactly formName (letter case counts); 0 when there is
   none, no list or no database. */
int KXAPI KXGetFormID(const char *formName);

/* A named form's name (formNumber 1 and above), or the location a device overlay form
   (negative) names, as stored: a text with a backslash unchanged, any other text joined to
   the directory of the group name list (so a printer form number 42 comes back as that
   directory followed by \42). name: out, 261 bytes. Result 1, or 0 when there is no such
   form or the lists cannot be read. */
int KXAPI KXGetDevFormName(int32_t formNumber, char *name);

/* ---- Page colour, preview, service -------------------------------------------------- */

/* The path of the form's preview file (its group information file with ".PBF"), registered
   in the group on the first call (the group information file is written then; the preview
   file itself is the driver's). unused: not read. previewPath: out, 261 bytes. Result 1, or 0
   when the form has no group information file yet (no overlay recorded). */
int KXAPI KXPreviewForm(uintptr_t unused, uint32_t formNumber, char *previewPath);

/* 1 when the driver settings profile KXZ3.INI names a form editor (a non-empty "EDITOR" in
   its section "ENVIRONMENT"), else 0. */
int KXAPI KXDriverFormService(void);

/* Sets (flag 0x8000) or clears (flag 0) the page colour flag of the overlay of a named form
   that the search would choose for these settings, in its entry and in its file. Result 1
   when both were written; 0 for a device overlay form (negative number), when nothing fits
   or a write fails (a failed file write puts the entry back). */
int KXAPI KXSetPageColorForm(int32_t formNumber, OverlaySettings *settings,
                             uint16_t capabilityCount, uint16_t *capabilities, uint16_t flag);

/* The page colour flag of the overlay the search would choose: 0x8000 set, 0 clear,
   0xFFFFFFFF when nothing fits, the entry and the file disagree, or on any failure. A device
   overlay form that names a printer form number gives 0x8000, one that names a stored form
   0xFFFFFFFF. */
uint32_t KXAPI KXGetPageColorForm(int32_t formNumber, OverlaySettings *settings,
                                  uint16_t capabilityCount, uint16_t *capabilities);

/* ---- Register to storage -------------------------------------------------------------- */

/* Parameter block of KXRegisterHDDFormEx. */
struct RegisterParams {
    const char *printerName;     /* passed to the driver's callbacks and the printer jobs */
    const char *driverModule;    /* file name of the driver module that exports them */
    const char *channelLibrary;  /* bidirectional channel library, or null (code 151 only:
                                    the printer's stored forms keep their storage numbers) */
    uint16_t specId;             /* printer specification id of the paper list */
    uint8_t colourFilter;        /* 0 lists every form; 1 or 2 only forms whose first overlay
                                    is in colour (1) or black (2) */
};

/* Runs the Register to Storage dialog: the registered forms whose names the printer's storage
   accepts (1 to 24 letters, digits and ! % ' ( ) - _), the settings of the selected one,
   "Select All", "Print List" (a list job after a question) and "Register", which asks and
   then calls the driver's KXFormRegisterHDD callback (code 151: KXFormRegisterHDDEx with a
   storage number from 1 to 200, the number of a stored form of the same name, else the lowest
   free one) for each selected form in list order; a callback that does not answer 1 stops the
   series. 1 when the dialog ran; 0 for a null help state or params, another code, or when the
   database cannot be read (its message is shown). Plain exports: codes -151 and -152, never
   asking the printer. Ex: callCode -152, -151 or 151. */
int KXAPI KXRegisterHDDForm(HWND owner, const char *printerName, const char *driverModule,
                            uint16_t specId, uint8_t colourFilter, HelpWindowState *help);
/* KXRegisterHDD2Form (KX_CODE_REGISTER2, -152): the same dialog as KXRegisterHDDForm; the
   time stamp of each form's registration is taken as KXGetRegDataHDD2Form takes it (with the
   tenths of a second and the offset from UTC). */
int KXAPI KXRegisterHDD2Form(HWND owner, const char *printerName, const char *driverModule,
                             uint16_t specId, uint8_t colourFilter, HelpWindowState *help);
int KXAPI KXRegisterHDDFormEx(HWND owner, int16_t callCode, RegisterParams *params,
                              HelpWindowState *help);

/* ---- Delete from storage ------------------------------------------------------------- */

/* Parameter block of KXRemoveHDDFormEx (the layout of RegisterParams). */
struct RemoveParams {
    const char *printerName;     /* the printer the jobs go to */
    const char *driverModule;    /* its driver module (resolutions, help file) */
    const char *channelLibrary;  /* bidirectional channel library, or null: without it
                                    "Browse..." and "Thumbnail" stay disabled */
    uint16_t specId;             /* printer specification id of the sample's resolutions */
    uint8_t sampleColourMode;    /* 0 both passes, 1 colour, 2 monochrome */
};

/* Runs the Delete from Storage dialog: "All" or "Selected" forms (one or more names in the
   field, separated by spaces or tabs), "Delete" (a delete job per acceptable name, or one for
   all forms, after a question), "Print List", "Print Sample" (the first name) and, with
   KXRemoveHDDFormEx, "Browse..." (the printer's stored forms) and "Thumbnail" (the printer's
   web preview of the form, for a network printer). Nothing is sent that the user declined.
   1 when the dialog ran; 0 for a null help state or params, or another code. Ex: callCode
   161 only. */
int KXAPI KXRemoveHDDForm(HWND owner, const char *printerName, const char *driverModule,
                          uint16_t specId, uint8_t sampleColourMode, HelpWindowState *help);
/* KXRemoveHDD2Form (KX_CODE_REMOVE2, -162): the same dialog as KXRemoveHDDForm; its Print
   Sample sends the second generation of the sample commands (the stored form loaded once),
   after a question. */
int KXAPI KXRemoveHDD2Form(HWND owner, const char *printerName, const char *driverModule,
                           uint16_t specId, uint8_t sampleColourMode, HelpWindowState *help);
int KXAPI KXRemoveHDDFormEx(HWND owner, int16_t callCode, RemoveParams *params,
                            HelpWindowState *help);

/* ---- Storage browse ------------------------------------------------------------------- */

/* Lists the printer's stored forms ("Browse List in Storage") for the user to pick one
   (selectionMode 1) or several; the names of the selection text are selected at first. OK
   replaces *params->selection with a new handle holding the chosen names separated by single
   spaces, or frees it and sets it to null when nothing is chosen; Cancel changes nothing.
   1 when closed with OK; 0 on Cancel, when the printer's list cannot be read ("Cannot connect
   to printer." is shown), and for another code or a null params, selection pointer or help
   state (no window). callCode 171 only. */
int KXAPI KXBrowseHDDForm(HWND owner, int16_t callCode, BrowseParams *params,
                          HelpWindowState *help);

/* ---- Registration data ------------------------------------------------------------- */

/* The record a driver registers a form into the printer's storage with, read from the form's
   first overlay data file.
     printerName   in: passed to the driver's callbacks (may be null)
     driverModule  in: the driver module whose paper list names the paper
     specId        in: the printer specification whose paper list is used
     formNumber    in: the form
     callCode      in (Ex): -181 (date and time), -182 (time stamp with tenths of a second
                   and the offset from UTC) or 183 (as -182, and the form management record
                   for data->storageNumber, which the caller sets before the call)
     data          out: formName; paperText ("A4 Portrait 600dpi"; "User Paper " in front for
                   a user-defined paper); timeStamp; for 183 fmi (71 bytes) and fmiLength 71
   Result: 1 filled; 0 for a null record, another code, a driver without a paper list, a form
   without an overlay or a form that is not found (the record may then be partly filled). No
   message is shown. When the overlay data file's time cannot be read, the date and time
   bytes are 0. KXGetRegDataHDDForm is code -181, KXGetRegDataHDD2Form code -182. */
int KXAPI KXGetRegDataHDDForm(const char *printerName, const char *driverModule, uint16_t specId,
                              int32_t formNumber, StorageRegData *data);
int KXAPI KXGetRegDataHDD2Form(const char *printerName, const char *driverModule,
                               uint16_t specId, int32_t formNumber, StorageRegData *data);
int KXAPI KXGetRegDataHDDFormEx(const char *printerName, const char *driverModule,
                                uint16_t specId, int32_t formNumber, int16_t callCode,
                                StorageRegData *data);

/* ---- Storage listing ---------------------------------------------------------------- */

/* The number of forms stored in the printer with valid form data.
     owner           in: owner of the message box
     printerName     in: the Windows printer name
     channelLibrary  in: bidirectional channel library (null = KBAPI.DLL)
   Result: the count; 0 when there are none or the printer cannot be asked (then "Cannot
   connect to printer." is shown, once). The count is kept for KXGetHDDFormList. */
uint32_t KXAPI KXGetHDDFormListNum(HWND owner, const char *printerName,
                                   const char *channelLibrary);

/* The printer's stored forms with valid form data, in the printer's order.
     mode     in: 1 writes entries; any other value only counts (as KXGetHDDFormListNum)
     entries  out (mode 1), may be null: one HDDFormEntry per form; provide room for the
              count of the last counting call for this printer
   Result: mode 1 with entries: the entries written; otherwise the count. A listing writes at
   most as many entries as the last counting call for the same printerName gave (that count
   is module-wide state), even when the printer's list has grown since; without a counting
   call for the printer first it writes every form: always count first. Message boxes as
   KXGetHDDFormListNum. */
uint32_t KXAPI KXGetHDDFormList(HWND owner, const char *printerName, const char *channelLibrary,
                                uint16_t mode, HDDFormEntry *entries);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Layout checks: these records cross the driver/library boundary. static_assert from C++11
   (and MSVC 2010) on, _Static_assert in C11, a negative array size before that. */
#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1600))
#define KXFORM_STATIC_ASSERT(c, m) static_assert(c, m)
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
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
KXFORM_STATIC_ASSERT(sizeof(PaperSourceEntry) == 28, "PaperSourceEntry is 28 bytes");
KXFORM_STATIC_ASSERT(offsetof(FormSettingsRequest, paperSourceCount) == 48, "paperSourceCount at 48");
KXFORM_STATIC_ASSERT(sizeof(FormSettingsRequest) == 64, "FormSettingsRequest is 64 bytes on x64");
KXFORM_STATIC_ASSERT(offsetof(EditFormRequest, paperSourceCount) == 32, "EditFormRequest.paperSourceCount at 32");
KXFORM_STATIC_ASSERT(sizeof(EditFormRequest) == 48, "EditFormRequest is 48 bytes on x64");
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
KXFORM_STATIC_ASSERT(offsetof(RegisterParams, specId) == 24, "RegisterParams.specId at 24");
KXFORM_STATIC_ASSERT(offsetof(RegisterParams, colourFilter) == 26, "RegisterParams.colourFilter at 26");
KXFORM_STATIC_ASSERT(sizeof(RegisterParams) == 32, "RegisterParams is 32 bytes on x64");
KXFORM_STATIC_ASSERT(offsetof(RemoveParams, sampleColourMode) == 26, "RemoveParams.sampleColourMode at 26");
KXFORM_STATIC_ASSERT(sizeof(RemoveParams) == 32, "RemoveParams is 32 bytes on x64");
KXFORM_STATIC_ASSERT(offsetof(BrowseParams, selectionMode) == 24, "BrowseParams.selectionMode at 24");
KXFORM_STATIC_ASSERT(sizeof(BrowseParams) == 40, "BrowseParams is 40 bytes on x64");
#endif

#endif /* KXFORM_H */
