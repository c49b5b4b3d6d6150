#pragma once
// The "Name error" dialog: the name (or, in number mode, the resource
// number) that the database refused, with the message that says why. The
// workbench shows it (Zam_IWorkbench::ShowNameError); tests script it.
#include <cstdint>
#include <string>

#include "database/datacontrol/DCR_CtrInterface.h"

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

class Zam_CProject;
class ERR_CError;
class Zam_CProjectStructure;

// The name checker of a rename loop: it carries the project's name and reads
// its look-up lists through the project's data server (when there is one).
class Zam_CProjectNameChecker : public DCR_CCtrInterface {
public:
    explicit Zam_CProjectNameChecker(Zam_CProject* project);
};

// The message for database error `error` of a refused name: the name
// checker's own text for -1, else the text of the error table.
std::string Zam_NameErrorText(int32_t error, const std::string& checkerMessage, Zam_CProjectStructure* structure);

// `text`, the words of name check `error` on `name`, followed by the
// character of `name` that the check refuses and its place, when the check
// refused a character.
std::string Zam_NameFaultText(int32_t error, const std::string& name, std::string text);

// Why `name` cannot be a project's name ("" when it can): the one check
// that opening, creating and renaming a project make, in words that name
// the refused character. `messages` reads the numbered texts (none: the
// checker's own words).
std::string Zam_ProjectNameRefusal(const std::string& name, ERR_CError* messages);

// One round of a rename loop, with the dialog's message set by the caller.
enum class Zam_NameAnswer {
    Abort,    // nobody can answer: the refusal has been shown ("Name error")
    Again,    // cancelled, or the new name failed the check (its error in `error`)
    Checked,  // `name` holds a new name that passed the check
};
// Shows `dialog`; on IDABORT shows its message (or "The <what> "<refused>"
// was refused.") in a "Name error" box. An answered name goes through
// `checker` with `controlCode`; the checker's text lands in `checkerMessage`.
Zam_NameAnswer Zam_AskCheckedName(Zam_CDlgNameError& dialog, const std::string& what, const std::string& refused,
                                  DCR_CCtrInterface& checker, int controlCode, std::string& checkerMessage,
                                  int32_t& error, std::string& name);
