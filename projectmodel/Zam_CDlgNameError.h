#pragma once
// The "Name error" dialog: the name (or, in number mode, the resource
// number) that the database refused, with the message that says why. The
// workbench shows it (Zam_IWorkbench::ShowNameError); tests script it.
#include <cstdint>
#include <string>

class Zam_CDlgNameError {
public:
    Zam_CDlgNameError() = default;
    // IDOK, IDCANCEL, or IDABORT when nobody can answer.
    int DoModal();

    std::string m_strName;     // edit box 2328
    std::string m_strMessage;  // static text 2330
    int32_t m_lNumber = 0;     // edit box 2332
    int m_bNumberMode = 0;     // shows the number box instead of the name box
};
