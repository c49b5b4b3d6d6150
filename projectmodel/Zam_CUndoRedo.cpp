#include "Zam_CUndoRedo.h"

// A command of the undo lists. Only its destruction is needed until commands
// are recorded.
class Zam_CCommand {
public:
    virtual ~Zam_CCommand() = default;
};

Zam_CUndoRedo::Zam_CUndoRedo() = default;
Zam_CUndoRedo::~Zam_CUndoRedo() = default;

void Zam_CUndoRedo::RemoveAll() {
    m_undo.clear();
    m_redo.clear();
}
