#pragma once
// The texts of the graphic editor, by their numbers.
#include <string>

enum Vek_EString : int {
    VEK_IDS_CANNOT_OPEN_POU = 257,
    VEK_IDS_SAVE_CURRENT = 259,
    VEK_IDS_CLOSE_DOCUMENTS = 260,
    VEK_IDS_LOCKED = 264,
    VEK_IDS_READ_ONLY = 268,
    // Our own texts, numbered apart from the editor's numbered texts.
    VEK_IDS_SAVE_FAILED = 9101,
    VEK_IDS_LANGUAGE_NOT_BUILT = 9103,
    VEK_IDS_NO_DEBUG_INFO = 9104,
    VEK_IDS_DEBUG_INFO_NOT_SET = 9105,
    VEK_IDS_CODE_SETTINGS_NOT_SHOWN = 9106,
    VEK_IDS_PRINT_UNSAVED = 9107,
    VEK_IDS_NO_DEBUG_INFO_ON_LINE = 9108,
    VEK_IDS_MODIFIED_FILES = 298,
    VEK_IDS_UNLOCK_READ_ONLY = 304,
    VEK_IDS_NOT_COMPILED = 306,
    VEK_IDS_SAVING = 308,
    VEK_IDS_NOT_INSTALLED = 9100,
    VEK_IDS_NO_READ_RIGHTS = 983,
    VEK_IDS_WARNING_NOT_FOUND = 61446,
    VEK_IDS_WHEN_LOADING = 61447,
    VEK_IDS_WHEN_SAVING = 61448,
    VEK_IDS_APP_NAME = 57344,
    VEK_IDS_READY = 57345,
};

// The text of a number ("" for an unknown one): the language module's when
// one is loaded and translates it, else the English one built in.
std::string Vek_Str(int id);
// Chooses the language module "Vek" of the user's interface language again
// (the module exports VekLanguageText); true when one was loaded. English
// needs none.
bool Vek_LoadLanguageModule();
