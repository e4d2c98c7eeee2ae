// The call codes of the export table, one name each. An extended export takes a call code
// whose hundreds and tens name its family; a negative code is the plain export's way in, a
// positive one a driver calling the extended export with a context record of more fields.
#pragma once
#include <cstdint>

namespace kx {

// Selection dialogs (KXFormDetailsDlg, KXFormDetails2Dlg, KXFormDetails3Dlg, KXFormDetailsDlgEx).
constexpr int16_t kSelectFileCode = -101;
constexpr int16_t kSelectSourceCode = -102;
constexpr int16_t kSelectSource3Code = -103;
constexpr int16_t kSelectPrinterCode = 101;
// Form Settings: "FORMINFO", and "FORMINFO1" with the paper sources.
constexpr int16_t kFormSettingsCode = -111;
constexpr int16_t kFormSettingsSourcesCode = 111;
// Edit Form, and with the paper source assignment.
constexpr int16_t kEditFormCode = -121;
constexpr int16_t kEditFormSourcesCode = 121;
// Print-time confirmation, and with the printer's stored forms.
constexpr int16_t kConfirmCode = -131;
constexpr int16_t kConfirmPrinterCode = 131;
// Overlay search: plain, with the printer's stored forms, with a paper source, and the
// stored form query by storage number.
constexpr int16_t kSearchCode = -141;
constexpr int16_t kSearchPrinterCode = 141;
constexpr int16_t kSearchSourceCode = 142;
constexpr int16_t kStoredFormQueryCode = 143;
// Register to Storage: KXRegisterHDDForm, KXRegisterHDD2Form, and the extended export's own.
constexpr int16_t kRegisterCode = -151;
constexpr int16_t kRegister2Code = -152;
constexpr int16_t kRegisterExCode = 151;
// Delete from Storage: KXRemoveHDDForm, KXRemoveHDD2Form, and the extended export's own.
constexpr int16_t kRemoveCode = -161;
constexpr int16_t kRemove2Code = -162;
constexpr int16_t kRemoveExCode = 161;
// The storage browser.
constexpr int16_t kBrowseCode = 171;
// Storage registration data: KXGetRegDataHDDForm, KXGetRegDataHDD2Form, and with the form
// management record.
constexpr int16_t kRegDataCode = -181;
constexpr int16_t kRegData2Code = -182;
constexpr int16_t kRegDataRecordCode = 183;

}  // namespace kx
