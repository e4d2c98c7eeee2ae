/*
 * A printer driver's side of the library, in plain C89, built against what ships (the header
 * from dist/include, the import library from dist/lib) and run against the shipped DLL: the
 * road a driver walks, with the buffer sizes and results the header gives.
 *
 * Prints one line per step; the exit status is the number of steps that went wrong.
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kxform.h"

static int failures = 0;

static void Check(int ok, const char *what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

/* Every row of a name buffer is zero after its terminator. */
static int RowsWhole(const char *names, uint32_t rows) {
    uint32_t i;
    size_t k;
    for (i = 0; i < rows; ++i) {
        const char *row = names + i * 25;
        for (k = strlen(row); k < 25; ++k) {
            if (row[k] != 0) return 0;
        }
    }
    return 1;
}

static void A4(OverlaySettings *s, uint16_t resolution) {
    memset(s, 0, sizeof *s);
    s->orientation = 1;
    s->paper.width = 2100;
    s->paper.length = 2970;
    s->paper.dimension3 = 2100;
    s->paper.dimension4 = 2970;
    s->paper.paperId = 9;
    s->outputPaper = s->paper;
    s->zoomRate = 100;
    s->resolution = resolution;
    s->colour = 2;
    s->requiredLevel = 1;
    s->specId = 3;
    s->printMode = 0x02;
}

/* The form list as a driver reads it: sized from the count, rows = count. */
static int ListForms(uint32_t *count, uint32_t **numbers, char **names) {
    int rows = KXGetFormListNum();
    if (rows < 1) return 0;
    *numbers = (uint32_t *)malloc((size_t)rows * sizeof(uint32_t));
    *names = (char *)malloc((size_t)rows * 25);
    if (!*numbers || !*names) return 0;
    memset(*numbers, 0xAA, (size_t)rows * sizeof(uint32_t));
    memset(*names, 0xAA, (size_t)rows * 25);
    return KXGetFormList(NULL, 0, rows - 1, 0, count, *numbers, *names) == 1;
}

int main(void) {
    static const char directory[] = "C:\\kxdriver";
    static const char page[] = "\x1b%-12345X@KJL ENTER LANGUAGE=VELLUM\r\nPAGE";
    uint16_t caps[2];
    OverlaySettings s;
    SearchContext c;
    uint32_t count = 0, number = 0;
    uint32_t *numbers = NULL;
    char *names = NULL;
    char path[261], found[261], name[261];
    int16_t device = 77;
    SearchResult r;
    FILE *f;

    caps[0] = 1;
    caps[1] = 2;
    CreateDirectoryA(directory, NULL);

    /* A fresh database: one row, "No Form name", whole. */
    Check(KXGetFormListNum() == 1, "a fresh database counts 1 row");
    Check(ListForms(&count, &numbers, &names) && count == 1 && numbers[0] == 0 &&
              strcmp(names, "No Form name") == 0 && RowsWhole(names, 1),
          "its list is the no-form row, zero after the name");
    free(numbers);
    free(names);

    /* Recording under a new name makes the form. */
    A4(&s, 600);
    Check(KXSetDevOverlay(&s, 2, caps, 2, 3, "Invoice", 0, 1, directory, "monthly", &number) == 1 &&
              number == 1,
          "KXSetDevOverlay (record, by name) makes form 1");
    Check(KXGetFormID("Invoice") == 1 && KXGetFormID("invoice") == 0, "KXGetFormID compares exactly");
    Check(KXGetDevFormName(1, name) == 1 && strcmp(name, "Invoice") == 0, "KXGetDevFormName of form 1");

    /* The library names the file and writes its header; the driver appends its page. */
    memset(path, 0, sizeof path);
    Check(KXGetOverlayForm(&s, "driver text", 1, path) == 1 && path[0] != 0,
          "KXGetOverlayForm gives the file to record into");
    f = fopen(path, "ab");
    Check(f != NULL && fwrite(page, 1, sizeof page - 1, f) == sizeof page - 1, "the page appended");
    if (f) fclose(f);

    /* The search finds it: side 1, print mode 0x02, 600 dpi. */
    memset(found, 0, sizeof found);
    r = KXSearchForm(&s, 2, caps, 1, &device, found);
    Check(r == (1u | 0x02u << 8 | 600u << 16), "KXSearchForm packs side, print mode and resolution");
    Check(lstrcmpiA(found, path) == 0 && device == -1, "it names the recorded file, deviceFormNumber -1");

    /* A record left zero in zoomRate matches no overlay recorded at 100 %. */
    memset(&c, 0, sizeof c);
    s.zoomRate = 0;
    c.settings = &s;
    c.capabilityCount = 2;
    c.capabilities = caps;
    c.formNumber = 1;
    c.deviceFormNumber = &device;
    c.overlayPath = found;
    Check(KXSearchFormEx(141, &c) == 0 && c.detail == -3 && c.formSettings.zoomRate == 100 &&
              c.formSettings.filledMark == 1,
          "zoomRate 0 fits nothing; detail -3 with the recorded settings");
    s.zoomRate = 100;

    /* A form that does not exist leaves the out parameters alone. */
    device = 77;
    strcpy(found, "untouched");
    Check(KXSearchForm(&s, 2, caps, 9, &device, found) == 0 && device == 77 &&
              strcmp(found, "untouched") == 0,
          "a missing form leaves deviceFormNumber and overlayPath untouched");

    /* The list now: the form and the closing row, every row whole. */
    Check(ListForms(&count, &numbers, &names) && count == 2 && numbers[0] == 1 &&
              strcmp(names, "Invoice") == 0 && numbers[1] == 0 &&
              strcmp(names + 25, "No Form name") == 0 && RowsWhole(names, 2),
          "KXGetFormList sized from KXGetFormListNum: the form and the no-form row");
    free(numbers);
    free(names);
    Check(KXGetVirtualTrayPCList(NULL, NULL, NULL) == 0, "no form is assigned to a paper source");

    /* A failed recording is undone. */
    Check(KXErrorForm(1, path) == 1 && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES,
          "KXErrorForm removes the file");
    Check(KXSearchForm(&s, 2, caps, 1, &device, found) == 0, "and the search finds nothing");

    /* A confirmation for neither printing nor recording lets the job go on, asking nothing. */
    Check(KXSetFormConfirm(NULL, &s, "KX", "drv.dll", 1, 0) == 1, "KXSetFormConfirm with mode 0 goes on: 1");

    printf("%d step(s) failed\n", failures);
    return failures;
}
