#pragma once
// Renumbering the numbered steps ("S12") and transitions ("T3") of a chart:
// consecutive numbers in reading order, following the flow of the chart
// below each element, the comment of a name kept.
#include <cstdint>
#include <string>
#include <vector>

#include "editors/sfc/model/Lyrsf_CElt.h"

class Lyrsf_CCtx;
class Lyrsf_CDoc;
class QWidget;

class Lyrsf_CRenumber {
public:
    // `generation3` names the new elements GT<n> and GS<n>.
    explicit Lyrsf_CRenumber(int32_t generation3) : m_bGeneration3(generation3 != 0) {}

    // Renumbers the transitions, then the steps, of `chart` (every element
    // of the chart), and rewrites the step references in the level-2 code
    // of every step and transition. True when a name changed hands.
    bool Run(const Lyrsf_CEltList& chart);

    // The old number of each step, indexed by its new number (entry 0 is
    // not used); empty when no step took part.
    const std::vector<int32_t>& GetStepTable() const { return m_stepTable; }

    // The elements of `kind` whose names take part, in reading order: by
    // row, then by column; of two at one place the later one first.
    static Lyrsf_CEltList CollectNumbered(const Lyrsf_CEltList& chart, int32_t kind);

private:
    // One kind; the old numbers indexed by the new ones.
    std::vector<int32_t> RunKind(const Lyrsf_CEltList& chart, int32_t kind);

    bool m_bGeneration3;
    std::vector<int32_t> m_stepTable;
};

// Rename (872): the one step or transition among the selected elements, or
// nullptr when there is none or more than one.
Lyrsf_CElt* Lyrsf_RenameTarget(const Lyrsf_CEltList& selection);
// The rename itself, once the name dialog accepted `name`: the document of
// `context` is marked modified and the rename recorded for undo before the
// element takes the name. False when there is no single step or transition.
bool Lyrsf_Rename(Lyrsf_CCtx& context, const Lyrsf_CEltList& selection, const std::string& name);
// The command with its dialog ("Change Name") over `parent`; false when
// nothing was renamed.
bool Lyrsf_RenameWithDialog(Lyrsf_CDoc& document, const Lyrsf_CEltList& selection, QWidget* parent);

