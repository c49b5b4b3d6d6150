/*
 * Decides how a write form opens and whether a typed text may be written, without showing anything
 * itself. Both decisions read the same dialog record: the layout takes its form, value and lock
 * options, the check its form, type, base and project path. The check gives a code, and a separate
 * function turns that code into the message for the person.
 */
#include "debugger/dialogs/Wib_WriteDialogs.h"

#include <algorithm>
#include <iterator>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "debugger/debug/Wib_Strings.h"

namespace {

constexpr const char* kTrueText = "TRUE";
constexpr const char* kHexPrefix = "16#";
constexpr int kHexBase = 16;

// The types whose texts the reader reads as integers in any base.
constexpr uint16_t kIntegerTypes[] = {2, 3, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18};

bool IsIntegerType(uint16_t type) {
    return std::find(std::begin(kIntegerTypes), std::end(kIntegerTypes), type) !=
           std::end(kIntegerTypes);
}

// The forms whose lock buttons lock the variable.
bool LocksImplemented(Wib_EWriteDialog form) {
    return form == WIB_DLG_WRITE_BOOL || form == WIB_DLG_WRITE_VALUE;
}

bool IsBoolForm(Wib_EWriteDialog form) {
    return form == WIB_DLG_WRITE_BOOL || form == WIB_DLG_WRITE_BINDING_BOOL ||
           form == WIB_DLG_WRITE_DEVBIND_BOOL;
}

Wib_EMarkStyle MarkStyleOf(Wib_EWriteDialog form) {
    switch (form) {
        case WIB_DLG_WRITE_BOOL:
            return Wib_EMarkStyle::Pushed;
        case WIB_DLG_WRITE_BINDING_BOOL:
            return Wib_EMarkStyle::Checked;
        default:
            return Wib_EMarkStyle::None;
    }
}

}  // namespace

Wib_SWriteLayout Wib_WriteLayout(const Wib_SWriteDialog& dialog) {
    Wib_SWriteLayout layout;
    layout.locksImplemented = LocksImplemented(dialog.dialog);
    if (IsBoolForm(dialog.dialog)) {
        // A value text other than exactly "TRUE", an empty one included, marks the FALSE button.
        layout.marked = dialog.value == kTrueText ? WIB_BTN_TRUE : WIB_BTN_FALSE;
        layout.markStyle = MarkStyleOf(dialog.dialog);
    }
    // The binding and device forms leave here with both lock buttons shown, whatever the lock
    // options say.
    if (!layout.locksImplemented) return layout;
    // With B set, both buttons go when C is zero or D is set. B=1, C=1, D=0 falls through to
    // option A, which hides "Unlock" alone.
    if (dialog.lockB != 0 && (dialog.lockC == 0 || dialog.lockD != 0)) {
        layout.lockShown = layout.unlockShown = false;
        layout.cancelCentred = dialog.dialog == WIB_DLG_WRITE_BOOL;
    } else if (dialog.lockA != 0) {
        layout.unlockShown = false;
    }
    return layout;
}

std::string Wib_WriteCheckText(Wib_EWriteCheck check) {
    return check == WIB_WRITE_ACCEPTED ? std::string() : Wib_LoadString(check);
}

Wib_EWriteCheck Wib_CheckWriteText(const Wib_SWriteDialog& dialog, const std::string& text) {
    if (text.empty())
        return dialog.dialog == WIB_DLG_WRITE_VALUE && dialog.nonIo ? WIB_WRITE_ACCEPTED
                                                                    : WIB_WRITE_EMPTY;
    // A copy, because the prefix serves the check alone: in base 16 an integer "FF" is checked as
    // "16#FF", while "16#FF" gets no second prefix.
    std::string checked = text;
    // Digits typed in base 16 are checked as the hexadecimal literal the
    // reader will turn them into.
    if (dialog.base == kHexBase && IsIntegerType(dialog.type) &&
        checked.compare(0, 3, kHexPrefix) != 0)
        checked = kHexPrefix + checked;
    DCR_CCtrInterface checker(dialog.projectPath);
    return checker.ControlValue(dialog.type, checked) == 0 ? WIB_WRITE_ACCEPTED
                                                           : WIB_WRITE_TYPE_MISMATCH;
}
