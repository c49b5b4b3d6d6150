/*
 * Holds English messages, labels and small joining pieces for the wiring library as compile-time
 * constants, with no lookup and no state. Being inline constexpr, they share one definition among
 * the sources that include them. A text's number stands only in a trailing comment, so the
 * compiler cannot check it against a number passed beside the text, as Hux_Text takes them; the
 * two have to be kept in step by hand. Two texts hold placeholders, each in its own style, and
 * need filling in before they are shown.
 */
#pragma once
// The fixed texts of the I/O wiring library, by their numbers.

inline constexpr const char* HUX_STR_SEPARATOR = ": ";                    // 4517
// The blanks belong to the pieces: only the opening one puts a blank before the comment's words,
// so "abc" between the two gives "(* abc*) ".
inline constexpr const char* HUX_STR_COMMENT_OPEN = "(* ";                // 4518
inline constexpr const char* HUX_STR_COMMENT_CLOSE = "*) ";               // 4519
inline constexpr const char* HUX_STR_AT = "@";                            // 4543
inline constexpr const char* HUX_STR_PARAMETERS = "Parameters";           // 4532
inline constexpr const char* HUX_STR_EQUALS = "=";                        // 4533
// These labels carry their own equals sign and no blank after it, so a value follows directly, as
// in "Gain=1".
inline constexpr const char* HUX_STR_GAIN = "Gain=";                      // 4535
inline constexpr const char* HUX_STR_OFFSET = "Offset=";                  // 4536
inline constexpr const char* HUX_STR_CONVERSION = "Conversion=";          // 4537
inline constexpr const char* HUX_STR_NONE = "None";                       // 4538
inline constexpr const char* HUX_STR_SLASH = "/";                         // 4539
// Direct and reverse are the two states of a BOOL channel, held as gain numerator 1 or -1.
inline constexpr const char* HUX_STR_DIRECT = "Direct";                   // 4540
inline constexpr const char* HUX_STR_REVERSE = "Reverse";                 // 4541
inline constexpr const char* HUX_STR_ARRAY_DOES_NOT_FIT =
    "Not enough channels available to make this array connection.";  // 4563
inline constexpr const char* HUX_STR_UNWIRE_DEVICE =
    "Do you really want to unwire this I/O device ?";                                // 4577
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
// The class and method names are plain characters here, so renaming the method does not change
// them; the digit at the end is what tells the two errors apart.
inline constexpr const char* HUX_STR_ORDER_ERROR_1 = "Hux_CDbiDevices::_SaveOrder() ->  INTERNAL ERROR(1)";
inline constexpr const char* HUX_STR_ORDER_ERROR_2 = "Hux_CDbiDevices::_SaveOrder() ->  INTERNAL ERROR(2)";
inline constexpr const char* HUX_STR_DELETE_DEVICE = "Do you really want to delete this I/O Device?";
// Asked when a modified wiring window closes.
inline constexpr const char* HUX_STR_SAVE_QUESTION = "Save current modifications?";  // 4542
inline constexpr const char* HUX_STR_NO_DEVICE = "No device is selected!";                                // 4520
// The line feed at the end puts whatever is appended on a new line. With the next two pieces and
// limits of 1 and 8, that line reads "Min value is 1. Max value is 8".
inline constexpr const char* HUX_STR_CHANNELS_OUT_OF_RANGE = "Number of channels is out of range.\n";     // 4521
inline constexpr const char* HUX_STR_MIN_VALUE = "Min value is ";                                         // 4529
inline constexpr const char* HUX_STR_MAX_VALUE = ". Max value is ";                                       // 4530
inline constexpr const char* HUX_STR_INDEX_USED = "Device index already used!";                           // 4531
// A printf-style format: %d takes exactly one int, the refused index. The bounds are written out
// in the text, so they do not follow a change of the accepted range.
inline constexpr const char* HUX_STR_INDEX_OUT_OF_RANGE =
    "The device index (%d) is out of range \nPlease choose index between [0..65535]\n";                  // 4686
inline constexpr const char* HUX_STR_MAP_SAVE_QUESTION =
    "To accept changes, information about wiring tool must be saved. Do you want to continue ?";  // 4527
inline constexpr const char* HUX_STR_ONE_OUTPUT = "You can only map one logical output to one physical output";  // 4528
// The limit of 15 is part of the wording and has to match the length check by hand.
inline constexpr const char* HUX_STR_OEM_STRING_TOO_LONG = "String for OEM parameter can't exceed 15 characters";  // 4559
inline constexpr const char* HUX_STR_OEM_FORMAT_NOT_VALID = "The parameter format is not valid!";                   // 4560
inline constexpr const char* HUX_STR_SAVE_ITEM = "Save I/O";                 // 4526
// There is no blank before the first dash, so the text in front has to bring its own.
inline constexpr const char* HUX_STR_TITLE_SEPARATOR = "- I/O Wiring - ";  // 4569
inline constexpr const char* HUX_STR_UNWIRED_VARIABLES = "Unwired variables";  // 4570
// Over an empty list of unwired variables: why a variable the user made is
// not in it (%1: "input" or "output").
inline constexpr const char* HUX_STR_NO_UNWIRED_VARIABLE =
    "No unwired %1 variable of this type.\nOnly variables whose direction is %1 are wired; new "
    "variables are "
    "Internal: set the direction of a variable in the dictionary to %1 to wire it here.";
inline constexpr const char* HUX_STR_SPY_VARIABLES = "Spy IO variables";    // 4568
// Both caption pieces start with a blank and a dash, so they can be appended straight after a
// name: "X - Type: BOOL - Direction: Input".
inline constexpr const char* HUX_STR_CAPTION_TYPE = " - Type: ";           // 4572
inline constexpr const char* HUX_STR_CAPTION_DIRECTION = " - Direction: ";  // 4573
