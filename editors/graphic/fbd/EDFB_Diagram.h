#pragma once
// The diagram of an FBD source built from its records: the elements in
// drawing order, links joined to the connection points of the elements
// they start and end at. The editor's document builds its diagram with it
// (blocks resolved against the POU's libraries), and so does printing.
#include <cstdint>
#include <functional>

#include "editors/graphic/fbd/EDFB_CElt.h"
#include "editors/graphic/fbd/EDFB_SourceText.h"

// Builds one element from its record; nullptr for a record it leaves out.
using EDFB_ElementBuilder = std::function<EDFB_CElt*(const EDFB_SRecord&)>;

// The element of a record that needs nothing but the record (variables,
// contacts and coils, rails, comments, corners, jumps, labels, returns);
// nullptr for a block or a link. `symbolMonitoring` gives rails their
// monitoring names.
EDFB_CElt* EDFB_BuildPlainElement(const EDFB_SRecord& record, bool symbolMonitoring);

// Appends to `list` the elements `build` makes of the records and the
// links between them (a link whose end is missing, or names a pin its
// element lacks, is dropped).
void EDFB_BuildDiagram(const std::vector<EDFB_SRecord>& records, const EDFB_ElementBuilder& build,
                       EDFB_CEltList& list);

class EDFBCtx;

// The views' colours (0x00BBGGRR) when no options module gives them, slots
// 1 to 13: dark lines and texts on white, as on paper.
inline constexpr uint32_t kEDFB_DefaultColours[13] = {
    0x000000,  // lines
    0xFFFFFF,  // background
    0xFF8000,  // selection
    0x000000,  // texts
    0x0000FF,  // TRUE
    0xFF0000,  // FALSE
    0x008000,  // comment texts
    0xFFFFFF,  // text background
    0xCCFFFF,  // block fill
    0x00A5FF,  // forced fill
    0xA0A0A0,  // shadows
    0xFFFFFF,  // cursor colour A
    0x000000,  // cursor colour B
};

// Gives the context's drawing the colours of the 13 slots.
void EDFB_ApplyColours(EDFBCtx& ctx, const uint32_t* colours);

// Whether an element of `kind` shows a comment of its own.
bool EDFB_IsCommentedKind(int32_t kind);

// Draws `elements` on the context's painter as the editor's view does:
// the elements, the links over them (with their junction dots when the
// settings show them), the value boxes of block outputs over the links,
// and the comments of the elements last.
void EDFB_PaintElements(EDFBCtx& ctx, const std::vector<EDFB_CElt*>& elements);
