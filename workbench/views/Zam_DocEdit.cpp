// The architecture document's renaming: the name check and the name dialog,
// the change recorded as an undoable command.
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "shared/messages/ERR_Error.h"
#include "workbench/views/Zam_CDlgName.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace usermsg = plat::usermsg;

// ---------------------------------------------------------------------------
// Renaming

namespace {

// The message number of a POU name that another POU of the resource bears.
constexpr int32_t kDuplicatePouName = 55;
// The message numbers of a POU name that a variable of its resource bears,
// and of the name of the global variables' section.
constexpr int32_t kPouNamedLikeVariable = 60;
constexpr int32_t kPouNamedGlobal = 108;

// Another POU of the program's resource named `name` (letter case aside),
// saved or not; none when there is no such POU.
Zam_CProgram* PouNamedLike(Zam_CProgram* program, const std::string& name) {
    Zam_CResource* resource = program->GetResource();
    if (!resource) return nullptr;
    std::vector<Zam_CNode*> nodes;
    resource->GetEqualizedHierarchy(&nodes);
    for (Zam_CNode* node : nodes)
        if (auto* other = dynamic_cast<Zam_CProgram*>(node);
            other && other != program && plat::text::EqualsNoCase(other->GetName(), name))
            return other;
    return nullptr;
}

}  // namespace

std::string Zam_CDocArchitecture::CheckElementName(Zam_CProjectElement* element, const std::string& name) {
    if (!element) return std::string();
    Ruk_CDataServer* server = m_pStructure ? m_pStructure->GetDataServer() : nullptr;
    if (std::string refused = CheckElementText(name, element->GetNameControlCode(server ? 1 : 0)); !refused.empty())
        return refused;
    // Two POUs of one resource cannot share a name: the save would refuse it.
    auto* program = dynamic_cast<Zam_CProgram*>(element);
    if (!program || !program->GetResource()) return std::string();
    std::string message;
    if (Zam_CProgram* other = PouNamedLike(program, name)) {
        if (m_pStructure)
            m_pStructure->GetErrorReporter().GetModule06Text(kDuplicatePouName, message);
        return ERR_FormatText(message, {program->GetResource()->GetName(), other->GetName()});
    }
    // Nor a POU and a variable of its resource, which the save refuses too
    // (the other POUs are the model's, checked above).
    const int32_t clash =
        server ? server->DsCheckVariablePOUAndTypeNameForAPOU(
                     program->GetResource()->GetReference(), name, program->GetReference())
               : 0;
    if (clash != kPouNamedLikeVariable && clash != kPouNamedGlobal) return std::string();
    if (m_pStructure) m_pStructure->GetErrorReporter().GetModule06Text(clash, message);
    if (message.empty()) return "\"" + name + "\"";
    if (clash == kPouNamedGlobal)
        return ERR_FormatText(message, {program->GetResource()->GetName(), name});
    return ERR_FormatText(message, {name});
}

std::string Zam_CDocArchitecture::CheckElementText(const std::string& text, int code) {
    DCR_CCtrInterface checker(m_pProject ? m_pProject->GetName() : std::string());
    Ruk_CDataServer* server = m_pStructure ? m_pStructure->GetDataServer() : nullptr;
    if (server) checker.SetDataServer(server);
    std::string value = text;
    std::string message;
    const int result = checker.ControlCell(value, std::string(), code, message);
    if (result == 0) return std::string();
    if (result > 0 && m_pStructure) m_pStructure->GetErrorReporter().GetModule06Text(result, message);
    return Zam_NameFaultText(result, text, message.empty() ? "\"" + text + "\"" : message);
}

bool Zam_CDocArchitecture::RenameElementTo(Zam_CProjectElement* element, const std::string& name,
                                           const std::string& comment) {
    if (!element || !m_pProject || IsReadOnly()) return false;
    std::string refused = name != element->GetName() ? CheckElementName(element, name) : std::string();
    if (refused.empty() && comment != element->GetSingleLineComment()) refused = CheckElementText(comment, 8);
    if (!refused.empty()) {
        usermsg::MessageBox(refused, Zam_DocCaption(), usermsg::MB_OK | usermsg::MB_ICONWARNING);
        return false;
    }
    if (name == element->GetName() && comment == element->GetSingleLineComment()) return true;
    RecordCommand(ZAM_CMD_RENAME, {element}, reinterpret_cast<intptr_t>(&name),
                  reinterpret_cast<intptr_t>(&comment));
    // The views' captions and the title bar name the project.
    if (element == m_pProject) ShowProjectName();
    return true;
}

namespace {

// A configuration or resource whose programs include an IEC 61499 program:
// renaming it leaves the instances those programs chose to be chosen again.
bool HoldsIec61499Program(Zam_CProjectElement* element) {
    if (element->GetType() != ZAM_TYPE_CONFIGURATION && element->GetType() != ZAM_TYPE_RESOURCE) return false;
    std::vector<Zam_CNode*> nodes;
    element->GetEqualizedHierarchy(&nodes);
    for (Zam_CNode* node : nodes)
        if (auto* program = dynamic_cast<Zam_CProgram*>(node); program && program->GetIEC61499Kind() != 0)
            return true;
    return false;
}

}  // namespace

void Zam_CDocArchitecture::RenameElement(Zam_CProjectElement* element, const std::string& title) {
    if (!element) return;
    QPointer<QWidget> focus = QApplication::focusWidget();
    Zam_CDlgName dialog(title, element->GetName(), element->GetSingleLineComment(),
                        [this, element](const std::string& name) {
                            return name == element->GetName() ? std::string() : CheckElementName(element, name);
                        },
                        focus ? focus->window() : nullptr);
    dialog.SetCommentCheck([this](const std::string& comment) { return CheckElementText(comment, 8); });
    if (element == m_pProject)
        dialog.SetProject(m_pProject->GetProjectFolder(), m_pProject->GetName(), m_pProject->GetSingleLineComment());
    if (HoldsIec61499Program(element)) dialog.SetNoticeOnNewName(Zam_GetDocString(ZAM_IDS_RESELECT_INSTANCES));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (focus) focus->setFocus();
    if (accepted) RenameElementTo(element, dialog.GetName(), dialog.GetComment());
}
