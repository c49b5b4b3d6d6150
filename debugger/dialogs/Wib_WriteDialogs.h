#pragma once
// What the write dialogs of the variable reader decide before they answer
// (Wib_IReadVarDialogs::AskWrite): how the form is laid out, and whether an
// entered text may be written. The reader turns the accepted text into
// decimal and sends it.
#include <cstdint>
#include <string>

#include "debugger/reader/Wib_IReadVarWindow.h"

// Buttons of the write forms.
enum Wib_EWriteButton : int32_t {
    WIB_BTN_NONE = 0,
    WIB_BTN_CANCEL = 2,
    WIB_BTN_FALSE = 5268,
    WIB_BTN_TRUE = 5302,
    WIB_BTN_WRITE = 5313,
};

// How a BOOL button is marked as the current value.
enum class Wib_EMarkStyle { None, Pushed, Checked };

struct Wib_SWriteLayout {
    Wib_EWriteButton marked = WIB_BTN_NONE;  // BOOL forms: the current value's button
    Wib_EMarkStyle markStyle = Wib_EMarkStyle::None;
    bool lockShown = true, unlockShown = true;
    bool cancelCentred = false;  // moved to the middle when both locks are hidden
    // The lock buttons of the binding and device forms only say
    // "Not yet Implemented!".
    bool locksImplemented = false;
};

// The layout of `dialog` at opening.
Wib_SWriteLayout Wib_WriteLayout(const Wib_SWriteDialog& dialog);

// Result of checking an entered text: accepted, or the number of the
// message that keeps the dialog open.
enum Wib_EWriteCheck : int32_t {
    WIB_WRITE_ACCEPTED = 0,
    WIB_WRITE_TYPE_MISMATCH = 5173,  // "Variable and value have not the same type! "
    WIB_WRITE_EMPTY = 5185,          // "Enter a new value "
};
// The text of a refusal (empty for WIB_WRITE_ACCEPTED).
std::string Wib_WriteCheckText(Wib_EWriteCheck check);
inline constexpr const char* WIB_TXT_NOT_IMPLEMENTED = "Not yet Implemented!";

// Checks the text of "&Write" of a value form: not empty (a non-I/O
// variable of "Enter new value:" may be written empty), and of the
// variable's type (with display base 16 an integer text is read as
// hexadecimal digits).
Wib_EWriteCheck Wib_CheckWriteText(const Wib_SWriteDialog& dialog, const std::string& text);
