// The project's undo and redo commands and its copy buffer.
#include "projectmodel/Zam_CCopyPaste.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CUndoRedo.h"

// View 0 selects m_HardwareUndo and any other value m_LinkUndo. Undo and Redo make the same
// choice, so a command is reached again only through a view that picks the list it was added to;
// one added with view 1 is not touched by Undo(0).
void Zam_CProject::AddCommand(uint16_t view, uint16_t kind, const std::vector<Zam_CProjectElement*>& elements,
                              intptr_t first, intptr_t second, const std::vector<Zam_CProjectElement*>* hierarchy) {
    Zam_CUndoRedo& lists = view == 0 ? m_HardwareUndo : m_LinkUndo;
    lists.AddCommand(kind, elements, this, first, second, hierarchy);
}

int Zam_CProject::Undo(uint16_t view, int keep) { return (view == 0 ? m_HardwareUndo : m_LinkUndo).Undo(keep); }

int Zam_CProject::Redo(uint16_t view) { return (view == 0 ? m_HardwareUndo : m_LinkUndo).Redo(); }

// Copy, cut, paste and both clearing calls work on the single m_CopyPaste member, so unlike the
// undo lists it is not split by view.
void Zam_CProject::EditCopy(const std::vector<Zam_CProjectElement*>& selection) {
    m_CopyPaste.Copy(selection, m_pStructure);
}

void Zam_CProject::EditCut(const std::vector<Zam_CProjectElement*>& selection) {
    m_CopyPaste.Cut(selection, m_pStructure);
}

int Zam_CProject::EditPaste(Zam_SPoint point, Zam_CResource* resource, Zam_CProjectElement* element) {
    return m_CopyPaste.Paste(point, this, resource, element, m_pStructure);
}

void Zam_CProject::RemoveCopy() { m_CopyPaste.RemoveAll(); }

void Zam_CProject::CancelInplace() { m_CopyPaste.CancelCut(); }
