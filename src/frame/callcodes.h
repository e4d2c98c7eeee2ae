// The call codes of the export table, one name each. An extended export takes a call code
// whose hundreds and tens name its family; a negative code is the plain export's way in, a
// positive one a driver calling the extended export with a context record of more fields.
#pragma once
#include <cstdint>

#include "kxform.h"  // the codes as the public header names them for drivers

namespace kx {

// Selection dialogs (KXFormDetailsDlg, KXFormDetails2Dlg, KXFormDetails3Dlg, KXFormDetailsDlgEx).
constexpr int16_t kSelectFileCode = KX_CODE_SELECT_FILE;
constexpr int16_t kSelectSourceCode = KX_CODE_SELECT_STORAGE;
constexpr int16_t kSelectSource3Code = KX_CODE_SELECT_STORAGE3;
constexpr int16_t kSelectPrinterCode = KX_CODE_SELECT_PRINTER;
// Form Settings: "FORMINFO", and "FORMINFO1" with the paper sources.
constexpr int16_t kFormSettingsCode = KX_CODE_FORM_SETTINGS;
constexpr int16_t kFormSettingsSourcesCode = KX_CODE_FORM_SETTINGS_SOURCES;
// Edit Form, and with the paper source assignment.
constexpr int16_t kEditFormCode = KX_CODE_EDIT_FORM;
constexpr int16_t kEditFormSourcesCode = KX_CODE_EDIT_FORM_SOURCES;
// Print-time confirmation, and with the printer's stored forms.
constexpr int16_t kConfirmCode = KX_CODE_CONFIRM;
constexpr int16_t kConfirmPrinterCode = KX_CODE_CONFIRM_PRINTER;
// Overlay search: plain, with the printer's stored forms, with a paper source, and the
// stored form query by storage number.
constexpr int16_t kSearchCode = KX_CODE_SEARCH;
constexpr int16_t kSearchPrinterCode = KX_CODE_SEARCH_PRINTER;
constexpr int16_t kSearchSourceCode = KX_CODE_SEARCH_SOURCE;
constexpr int16_t kStoredFormQueryCode = KX_CODE_STORED_FORM_QUERY;
// Register to Storage: KXRegisterHDDForm, KXRegisterHDD2Form, and the extended export's own.
constexpr int16_t kRegisterCode = KX_CODE_REGISTER;
constexpr int16_t kRegister2Code = KX_CODE_REGISTER2;
constexpr int16_t kRegisterExCode = KX_CODE_REGISTER_EX;
// Delete from Storage: KXRemoveHDDForm, KXRemoveHDD2Form, and the extended export's own.
constexpr int16_t kRemoveCode = KX_CODE_REMOVE;
constexpr int16_t kRemove2Code = KX_CODE_REMOVE2;
constexpr int16_t kRemoveExCode = KX_CODE_REMOVE_EX;
// The storage browser.
constexpr int16_t kBrowseCode = KX_CODE_BROWSE;
// Storage registration data: KXGetRegDataHDDForm, KXGetRegDataHDD2Form, and with the form
// management record.
constexpr int16_t kRegDataCode = KX_CODE_REGDATA;
constexpr int16_t kRegData2Code = KX_CODE_REGDATA2;
constexpr int16_t kRegDataRecordCode = KX_CODE_REGDATA_RECORD;

}  // namespace kx
