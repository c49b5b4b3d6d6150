#pragma once
// The numbered texts of the bindings library: from its language module
// ("FUM", exporting FumLanguageText) when one is installed for the user's
// language, else the English text.
#include <string>

#include "bindings/Fum/Fum_CBinding.h"

FUM_API std::string Fum_Text(int number);
// Chooses the language module again from the current settings; true when
// one was loaded.
FUM_API bool Fum_LoadLanguageModule();
// Shows text `number` in a message box with an OK button.
FUM_API void Fum_Message(int number);

enum : int {
    FUM_STR_NO_NETWORK = 3000,
    FUM_STR_NO_CONSUMER = 3001,
    FUM_STR_NO_PRODUCER = 3002,
    FUM_STR_NO_NETWORK_BETWEEN_CONFIGS = 3003,
    FUM_STR_PARAMS_SEARCH = 3004,
    FUM_STR_CONSUMED_SEARCH = 3005,
    FUM_STR_PRODUCED_SEARCH = 3006,
    FUM_STR_CREATE_OR_EDIT_FAILED = 3007,
    FUM_STR_CREATE_FAILED = 3008,
    FUM_STR_DELETE_FAILED = 3009,
    FUM_STR_SELECT_TO_EDIT = 3010,
    FUM_STR_SELECT_TO_DELETE = 3011,
    FUM_STR_SELECT_PARAMETER = 3012,
    FUM_STR_READ_ONLY_PARAMETER = 3013,
    FUM_STR_INCOMPATIBLE_TYPES = 3014,
    FUM_STR_DATABASE_ERROR = 3015,
    FUM_STR_CONSUMER_USED = 3016,
    FUM_STR_EXCHANGE_TABLE = 3017,
    FUM_STR_CONNECTION_FAILED = 3018,
    FUM_STR_NOT_DECLARED = 3019,
    FUM_STR_NETWORK_NOT_SUPPORTED = 3020,
    FUM_STR_UNKNOWN = 3021,
    FUM_STR_OK = 3022,
    FUM_STR_ERR = 3023,
    FUM_STR_OPEN = 3024,
    FUM_STR_CLOSE = 3025,
    FUM_STR_OUTPUT = 3026,
    FUM_STR_INTERNAL = 3027,
    FUM_STR_EQUALS = 3028,
    FUM_STR_COMMENT_OPEN = 3029,
    FUM_STR_COMMENT_CLOSE = 3030,
    FUM_STR_WITH = 3031,
    FUM_STR_FROM = 3032,
    FUM_STR_STRING_LENGTH = 3033,
    FUM_STR_DIMENSION = 3034,
    FUM_STR_PARAMETER_FORMAT = 3035,
    FUM_STR_DEFAULT_VALUE = 3036,
    FUM_STR_PRODUCER_ERR_VAR = 3037,
    FUM_STR_CONSUMER_ERR_VAR = 3038,
    FUM_STR_AT = 3039,
    FUM_STR_NONE = 3040,
    FUM_STR_ELLIPSIS = 3041,
    FUM_STR_BLANK = 3042,
    FUM_STR_STRING = 3043,
};
