/*
 * Holds the process-wide workbench and the name checks that lean on it. A dialog's DoModal goes to
 * whichever workbench is installed, or to the headless one, which answers IDABORT.
 * Zam_AskCheckedName runs one round of dialog and checker and leaves the repeating to its caller,
 * passing the checker's code and message back for the next round. The other functions turn such a
 * code into a text, down to the character at fault.
 */
#include "projectmodel/Zam_IWorkbench.h"

#include <atomic>

#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/messages/ERR_Error.h"

namespace {
Zam_IWorkbench g_headless;
std::atomic<Zam_IWorkbench*> g_workbench{nullptr};
}  // namespace

int Zam_IWorkbench::ShowNameError(Zam_CDlgNameError& dialog) {
    (void)dialog;
    return plat::usermsg::IDABORT;
}

void Zam_SetWorkbench(Zam_IWorkbench* workbench) { g_workbench.store(workbench); }

Zam_IWorkbench& Zam_GetWorkbench() {
    // Loaded once, so the test and the use see the same pointer even if another thread installs a
    // workbench in between.
    Zam_IWorkbench* workbench = g_workbench.load();
    return workbench ? *workbench : g_headless;
}

int Zam_CDlgNameError::DoModal() { return Zam_GetWorkbench().ShowNameError(*this); }

Zam_CProjectNameChecker::Zam_CProjectNameChecker(Zam_CProject* project)
    : DCR_CCtrInterface(project ? project->GetName() : std::string()) {
    if (Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr) SetDataServer(server);
}

std::string Zam_NameErrorText(int32_t error, const std::string& checkerMessage, Zam_CProjectStructure* structure) {
    std::string message;
    // Code -1 means the checker worded the message itself; other codes are looked up through the
    // structure. Without a structure the text stays empty, and Zam_AskCheckedName puts a sentence
    // of its own in its place.
    if (error == -1) {
        message = checkerMessage;
    } else if (structure) {
        structure->GetErrorReporter().GetModule06Text(error, message);
    }
    return message;
}

namespace {

// The character at `at` (a whole UTF-8 sequence) in words.
std::string DescribeCharacter(const std::string& name, size_t at) {
    const unsigned char c = static_cast<unsigned char>(name[at]);
    if (c == ' ') return "a blank";
    if (c < 0x20 || c == 0x7F) {
        static const char kHex[] = "0123456789ABCDEF";
        return std::string("the control character 0x") + kHex[c >> 4] + kHex[c & 15];
    }
    // Takes in the UTF-8 continuation bytes (10xxxxxx) that follow, so a two-byte letter such as
    // C3 A9 is quoted whole and not cut in half.
    size_t length = 1;
    while (c >= 0x80 && at + length < name.size() &&
           (static_cast<unsigned char>(name[at + length]) & 0xC0) == 0x80)
        ++length;
    return std::string("\"").append(name, at, length) + "\"";
}

bool IsNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string Zam_NameFaultText(int32_t error, const std::string& name, std::string text) {
    // The checker reads the name without its surrounding blanks.
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return text;
    const size_t last = name.find_last_not_of(" \t");
    size_t at = std::string::npos;
    if (error == DCR_MSG_NAME_BAD_FIRST) {
        at = first;
    } else if (error == DCR_MSG_NAME_BAD_CHAR) {
        for (size_t i = first; i <= last && at == std::string::npos; ++i)
            if (!IsNameCharacter(name[i])) at = i;
        // Each character is allowed by itself, so the code can only be about how the name starts.
        if (at == std::string::npos) return text + " (a name cannot start with \"_IO\")";
    }
    if (at == std::string::npos) return text;
    // Counts bytes from the first non-blank, starting at 1: in "  ab-c" first is 2 and the hyphen
    // is at 4, which gives position 3.
    return text + ": " + DescribeCharacter(name, at) + " at position " + std::to_string(at - first + 1);
}

std::string Zam_ProjectNameRefusal(const std::string& name, ERR_CError* messages) {
    // The checker works on a copy, so the message quotes and searches the name as it was given.
    std::string checked = name, message;
    const int error = DCR_CCtrInterface(name).ControlCell(checked, std::string(), 2, message);
    if (error == 0) return {};
    if (error > 0 && messages) messages->GetModule06Text(error, message);
    if (message.empty()) message = "\"" + name + "\" cannot be the name of a project";
    return Zam_NameFaultText(error, name, message);
}

Zam_NameAnswer Zam_AskCheckedName(Zam_CDlgNameError& dialog, const std::string& what, const std::string& refused,
                                  DCR_CCtrInterface& checker, int controlCode, std::string& checkerMessage,
                                  int32_t& error, std::string& name) {
    const int answer = dialog.DoModal();
    if (answer == plat::usermsg::IDABORT) {
        const std::string& message = dialog.m_strMessage;
        plat::usermsg::MessageBox(message.empty() ? "The " + what + " \"" + refused + "\" was refused." : message,
                                  "Name error", plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
        return Zam_NameAnswer::Abort;
    }
    // The dialog was closed without a confirmed name: error and checkerMessage keep their values,
    // so the next round shows the same complaint.
    if (answer != plat::usermsg::IDOK) return Zam_NameAnswer::Again;
    name = dialog.m_strName;
    // Cleared so that a message from an earlier round cannot be shown for this name.
    checkerMessage.clear();
    const int check = checker.ControlCell(name, std::string(), controlCode, checkerMessage);
    if (check != 0) {
        error = check;
        return Zam_NameAnswer::Again;
    }
    return Zam_NameAnswer::Checked;
}
