#pragma once
// The numbered texts of the binding-list editor: from its language module
// ("ZOR", exporting ZorLanguageText) when one is installed for the user's
// language, else the English text.
#include <string>

std::string Zor_Text(int number);

enum : int {
    ZOR_STR_NEW_BINDING = 3311,
    ZOR_STR_EDIT_BINDING = 3312,
    ZOR_STR_DELETE_BINDING = 3313,
    ZOR_STR_TOGGLE_GRID = 3314,
    ZOR_STR_HELP = 3315,
    ZOR_STR_DELETE_LINK_QUESTION = 3316,
    ZOR_STR_DELETE_BINDING_QUESTION = 3318,
    ZOR_STR_FROM = 3319,
    ZOR_STR_VARIABLE = 3320,
    ZOR_STR_TO = 3321,
    ZOR_STR_TYPE = 3322,
    ZOR_STR_NETWORK = 3323,
    ZOR_STR_PROJECT_NOT_FOUND = 3324,
    ZOR_STR_DELETE_CAPTION = 3325,
    ZOR_STR_BINDING_LIST_TITLE = 3326,
    ZOR_STR_AT = 3337,
    ZOR_STR_INCOMPATIBLE_TYPES = 3363,
    ZOR_STR_STRING_LENGTH = 3364,
    ZOR_STR_DIMENSION = 3365,
    ZOR_STR_EXTERNAL_NOT_FOUND = 3367,
    ZOR_STR_PRODUCER_NOT_VALID = 3369,
    ZOR_STR_EXTERNAL_NOT_BUILT = 3370,
};
