#pragma once
// The texts of the SFC editor, by their numbers.
#include <string>

enum Lyrsf_EString : int {
    LYRSF_IDS_LOCKED = 251,
    LYRSF_IDS_SIMULATION = 252,
    LYRSF_IDS_STOP_SIMULATION = 253,
    LYRSF_IDS_STOP_DEBUG = 254,
    LYRSF_IDS_DEBUG_TARGET = 255,
    LYRSF_IDS_CANNOT_OPEN_POU = 267,
    LYRSF_IDS_NAME_EMPTY = 270,
    LYRSF_IDS_READ_ONLY = 278,
    LYRSF_IDS_RENAME_STEP = 287,
    LYRSF_IDS_RENAME_TRANSITION = 288,
    LYRSF_IDS_CLOSE_DOCUMENTS = 290,
    LYRSF_IDS_OUTPUT = 297,
    LYRSF_IDS_MODIFIED_FILES = 298,
    LYRSF_IDS_UNLOCK_READ_ONLY = 395,
    LYRSF_IDS_NOT_COMPILED = 397,
    LYRSF_IDS_STANDARD = 398,
    LYRSF_IDS_DEBUG_BAR = 399,
    LYRSF_IDS_OPTIONS = 401,
    LYRSF_IDS_BREAKPOINTS = 402,
    LYRSF_IDS_SAVING = 403,
    LYRSF_IDS_APP_NAME = 57344,
    LYRSF_IDS_READY = 57345,
    LYRSF_IDS_NO_READ_RIGHTS = 61453,
    // Our own texts, numbered apart from the editor's numbered texts.
    LYRSF_IDS_SAVE_FAILED = 9201,
    LYRSF_IDS_CODE_SETTINGS_NOT_SHOWN = 9202,
};

// The English text of a number ("" for an unknown one).
std::string Lyrsf_Str(int id);
