#pragma once
// Nak, the LD editor control: the records and codes its callers exchange
// with it. Cells are counted from (0, 0) at the top left of the program;
// rungs are numbered from 1.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// A rectangle of cells; both corners are inside (a single cell has
// left == right and top == bottom).
struct NakRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const NakRect&) const = default;
    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

struct NakPoint {
    int32_t x = 0, y = 0;
    bool operator==(const NakPoint&) const = default;
};

// The element reference: the control reports the selected element in it
// (GetRef) and takes a changed one (SetRef).
struct _EltRef {
    int32_t x = 0, y = 0;
    // Variable of a contact, coil or pin; label of a jump; text of a rung
    // comment; type name of a block (GetRef) or the encoded block text
    // "(*TYPE*)(*INSTANCE*)(IN IN,PT PT;Q Q,ET ET)" (SetRef with code 15).
    std::string text;
    // Alias of a variable; instance name of a block.
    char alias[128] = {};
    // GetRef: the element kind (NakKind). SetRef: how the reference applies
    // (NakSetCode).
    int32_t code = 0;
    // Inputs of a block.
    int32_t inputs = 0;
    // 1-based number of a block among the blocks of the program.
    int32_t number = 0;
    std::string text2;
    // The variable's comment when the caller writes a variable.
    std::string text3;

    std::string Alias() const { return std::string(alias, strnlen(alias, sizeof alias)); }
    // Copies at most 127 characters (a longer alias is cut).
    void SetAlias(const std::string& value) {
        std::memset(alias, 0, sizeof alias);
        std::memcpy(alias, value.data(), std::min(value.size(), sizeof alias - 1));
    }
};

// Element kind codes (GetRef's result).
namespace nak_kind {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kReturn = 1;
inline constexpr int32_t kJump = 2;
inline constexpr int32_t kRungComment = 3;
inline constexpr int32_t kJump2 = 4;  // second jump kind (not written by this control)
// Coils: 5 coil, 6 negated coil, 7 set, 8 reset, 9 rising-edge pulse, 10 falling-edge pulse.
inline constexpr int32_t kCoil = 5, kCoilNegated = 6, kCoilSet = 7, kCoilReset = 8, kCoilPulseRise = 9,
                         kCoilPulseFall = 10;
// Contacts: 11 open, 12 negated, 13 rising edge, 14 falling edge.
inline constexpr int32_t kContact = 11, kContactNegated = 12, kContactRise = 13, kContactFall = 14;
inline constexpr int32_t kBlock = 15;
// A link (a contact that always passes power).
inline constexpr int32_t kLink = 16;
// The variable of block pin i (from 0): input 102 + i, output -(102 + i).
inline constexpr int32_t kPinBase = 102;
inline bool IsCoil(int32_t k) { return k >= kCoil && k <= kCoilPulseFall; }
inline bool IsContact(int32_t k) { return k >= kContact && k <= kContactFall; }
inline bool IsPin(int32_t k) { return k > 101 || k < -101; }
}  // namespace nak_kind

// The code of a reference the caller writes (SetRef).
namespace nak_set {
inline constexpr int32_t kPinVariable = 0;
inline constexpr int32_t kVariable = 2;  // a contact's or coil's variable; the label of a jump
inline constexpr int32_t kRungComment = 3;
inline constexpr int32_t kJump2 = 4;
inline constexpr int32_t kBlock = 15;
}  // namespace nak_set

// Undo requests (CLDProg::UndoRequest).
namespace nak_undo {
inline constexpr int32_t kRedo = 1073;
inline constexpr int32_t kUndo = 1078;
inline constexpr int32_t kCanUndo = 1079;
inline constexpr int32_t kCanRedo = 1080;
inline constexpr int32_t kNewHistory = 1081;
}  // namespace nak_undo

// Notification codes the control sends (CEdLdGridWnd::Notify).
namespace nak_notify {
inline constexpr int32_t kControlId = 877;
inline constexpr int32_t kChanged = 500;     // the program or the selection changed
inline constexpr int32_t kOpen = 501;        // the element was opened (double click, Enter)
inline constexpr int32_t kScrolled = 502;    // other names became visible
inline constexpr int32_t kTypeKey = 504;     // the type key (Space) on the selection
}  // namespace nak_notify

// Rung mark states (Get/SetRungBreakpoint).
namespace nak_mark {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kBreakpoint = 1;
inline constexpr int32_t kBreakpointNotStanding = 2;
inline constexpr int32_t kCurrent = 3;
inline constexpr int32_t kCurrentOnBreakpoint = 4;
inline constexpr int32_t kCurrentSecond = 5;
inline constexpr int32_t kCurrentSecondOnBreakpoint = 6;
// GetRungBreakpoint of a rung past the last one, and of rung 0 or below.
inline constexpr int32_t kPastLast = -2;
inline constexpr int32_t kNoState = -3;
}  // namespace nak_mark

// Paste modes (CEDLdCtrl::Paste).
namespace nak_paste {
inline constexpr int32_t kParallel = 0;
inline constexpr int32_t kBefore = 2;
inline constexpr int32_t kAfter = 3;
}  // namespace nak_paste

// Grid types (CEdLdGridWnd::SetGridType).
namespace nak_grid {
inline constexpr int32_t kShown = 1;
inline constexpr int32_t kHidden = 3;
}  // namespace nak_grid

// A live value the caller passes (CEDLdCtrl::SetVarState).
struct str_ldvarstate {
    char name[256] = {};
    char value[256] = {};
    // 1 TRUE, 0 FALSE, 2 another value.
    int32_t state = 2;
};

// The drawing colours (CEDLdCtrl::SetColorDraw), 0x00BBGGRR each, by
// index (nak_colour). The graphic editor fills indexes 1 to 7 from slots 3,
// 1, 2, 5, 6, 9 and 11 of its LD colour set, so the indexes mean what those
// slots mean there: selection, lines, background, TRUE, FALSE, block fill,
// shadow. Index 0 is not used. Wires, elements and texts are drawn in the
// lines colour, the grid's points in the shadow colour.
namespace nak_colour {
inline constexpr int kSelection = 1;
inline constexpr int kLines = 2;
inline constexpr int kBackground = 3;
inline constexpr int kTrue = 4;
inline constexpr int kFalse = 5;
inline constexpr int kBlockFill = 6;
inline constexpr int kShadow = 7;
}  // namespace nak_colour

struct Colortype {
    uint32_t colors[8] = {};
};
