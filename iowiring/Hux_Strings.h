#pragma once
// The fixed texts of the I/O wiring library, by their numbers.

inline constexpr const char* HUX_STR_SEPARATOR = ": ";                    // 4517
inline constexpr const char* HUX_STR_COMMENT_OPEN = "(* ";                // 4518
inline constexpr const char* HUX_STR_COMMENT_CLOSE = "*) ";               // 4519
inline constexpr const char* HUX_STR_AT = "@";                            // 4543
inline constexpr const char* HUX_STR_GAIN_NOT_CORRECT = "Gain is not correct!";      // 4544
inline constexpr const char* HUX_STR_OFFSET_NOT_CORRECT = "Offset is not correct!";  // 4545
inline constexpr const char* HUX_STR_OUTPUTS = "Outputs";                 // 4574
inline constexpr const char* HUX_STR_INPUTS = "Inputs";                   // 4575
// Shown when the channels of an array hold variables of their own.
inline constexpr const char* HUX_STR_WIRING_CONFLICT =
    "Some channels inside the elements of a wired array hold variables of their own.";
// Shown when a save could not be written.
inline constexpr const char* HUX_STR_SAVE_FAILED =
    "The I/O wiring could not be saved: the project database is left unchanged and the changes are kept.";
inline constexpr const char* HUX_STR_ORDER_ERROR_1 = "Hux_CDbiDevices::_SaveOrder() ->  INTERNAL ERROR(1)";
inline constexpr const char* HUX_STR_ORDER_ERROR_2 = "Hux_CDbiDevices::_SaveOrder() ->  INTERNAL ERROR(2)";
// Asked when a modified wiring window closes.
inline constexpr const char* HUX_STR_SAVE_QUESTION = "Save the changes of the I/O wiring?";
