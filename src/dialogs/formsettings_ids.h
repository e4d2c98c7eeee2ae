/* Control ids of the Form Settings dialog ("FORMINFO", "FORMINFO1"), Add Form ("NEWFORM"),
   Form/File Settings ("NEWFILE") and Form Details ("DETAIL"). Plain defines: the resource
   script and the code read the same list. */
#ifndef KX_FORMSETTINGS_IDS_H
#define KX_FORMSETTINGS_IDS_H

/* Shared by the child dialogs: the side of the sheet. */
#define IDC_TO_FRONT 1001
#define IDC_TO_BACK 1002
#define IDC_HELP_BUTTON 9

/* Form Settings */
#define IDC_FS_NAME_LABEL 2303
#define IDC_FS_DESCRIPTION 2304
#define IDC_FS_PAPER_SIZE 2305
#define IDC_FS_ORIENTATION 2306
#define IDC_FS_OVERLAY_LIST 2307
#define IDC_FS_SIDE 2308
#define IDC_FS_FORM_LIST 2312
#define IDC_FS_ADD 2313
#define IDC_FS_USE_FORM_NAME 2314
#define IDC_FS_COLUMNS1 2316
#define IDC_FS_COLUMNS2 2317
#define IDC_FS_DESCRIPTION_LABEL 2318
#define IDC_FS_PAPER_SIZE_LABEL 2319
#define IDC_FS_ORIENTATION_LABEL 2320
#define IDC_FS_SIDE_LABEL 2321
#define IDC_FS_OVERLAY_LABEL 2322
#define IDC_FS_ASSIGN_SOURCE 2323
#define IDC_FS_SOURCE_LABEL 2324
#define IDC_FS_SOURCE 2325

/* Add Form */
#define IDC_NF_NAME 2100
#define IDC_NF_DESCRIPTION 2101
#define IDC_NF_CHANGE_DIR 2102
#define IDC_NF_DIRECTORY 2103
#define IDC_NF_BROWSE 2104
#define IDC_NF_NAME_LABEL 2105
#define IDC_NF_DESCRIPTION_LABEL 2106
#define IDC_NF_DIRECTORY_LABEL 2107
#define IDC_NF_NAME_RULE 2108

/* Form/File Settings */
#define IDC_NL_FILE 2200
#define IDC_NL_BROWSE 2201
#define IDC_NL_DESCRIPTION 2202
#define IDC_NL_FILE_LABEL 2203
#define IDC_NL_DESCRIPTION_LABEL 2204

/* Form Details */
#define IDC_FD_LIST 2400
#define IDC_FD_DESCRIPTION 2401
#define IDC_FD_LIST_LABEL 2404
#define IDC_FD_DESCRIPTION_LABEL 2405

#endif
