/*
 * Keeps the column heads, captions and message texts in one place as inline constants, so that
 * including files share a single definition without a source file of their own. Some are whole
 * messages, others are pieces that are joined with a name.
 */
#pragma once
// The fixed texts of the wiring window's dialogs, by their numbers.

inline constexpr const char* HUX_STR_COL_NAME = "Name";                                                 // 4546
inline constexpr const char* HUX_STR_COL_COMMENT = "Comment";                                           // 4548
inline constexpr const char* HUX_STR_COL_VALUE = "Value";                                               // 4549
inline constexpr const char* HUX_STR_COL_FORMAT = "Format";                                             // 4550
// The dialog adds ": " and the parameter's name. The number in the text must agree with
// kLongestString in the I/O Parameters dialog.
inline constexpr const char* HUX_STR_STRING_TOO_LONG =
    "String for OEM parameter can't exceed 15 characters";                                              // 4559
inline constexpr const char* HUX_STR_FORMAT_NOT_VALID = "The parameter format is not valid!";           // 4560
inline constexpr const char* HUX_STR_LOGICAL_CHANNEL = "Logical channel";                               // 4522
inline constexpr const char* HUX_STR_PHYSICAL_CHANNEL = "Physical channel";                             // 4523
// The trailing space separates the module name that follows, as in "Map channels of 3: DI8".
inline constexpr const char* HUX_STR_MAP_CHANNELS_OF = "Map channels of ";                              // 4524
inline constexpr const char* HUX_STR_PHYSICAL_PREFIX = "CH";                                            // 4525
// Asked on OK of the Channels map; Yes takes the mapping.
inline constexpr const char* HUX_STR_MAP_SAVE_QUESTION =
    "To accept changes, information about wiring tool must be saved. Do you want to continue ?";     // 4527
inline constexpr const char* HUX_STR_ONE_OUTPUT_PER_OUTPUT =
    "You can only map one logical output to one physical output";                                      // 4528
