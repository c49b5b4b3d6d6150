#pragma once
// The numbered texts of the project database library (English), and the
// format helper that fills their "%s" and "%d"/"%ld" places.
#include <cstdint>
#include <string>
#include <vector>

// Numbers of the texts (the table is in Ruk_Strings.cpp).
enum Ruk_EString : int32_t {
    RUK_STR_NAME = 1000,                 // "Name"
    RUK_STR_ALIAS = 1001,
    RUK_STR_GROUP = 1002,
    RUK_STR_COMMENT = 1003,
    RUK_STR_ATTRIBUTE = 1004,
    RUK_STR_SCOPE = 1005,
    RUK_STR_DIRECTION = 1006,
    RUK_STR_ADDRESS = 1009,
    RUK_STR_RETAIN = 1010,
    RUK_STR_INITIAL_VALUE = 1011,
    RUK_STR_IMPOSSIBLE_TO_GET_INFO = 1012,    // "%s : impossible to get the information"
    RUK_STR_PARAMETER_IS_NULL = 1013,         // "%s: parameter %s is null"
    RUK_STR_DATABASE_NOT_OPENED = 1014,       // "%s: database is not opened"
    RUK_STR_DATABASE_ALREADY_OPENED = 1015,   // "%s: the database %s is already opened"
    RUK_STR_TYPE = 1016,
    RUK_STR_ELEMENT_TYPE = 1017,
    RUK_STR_DIMENSION = 1018,
    RUK_STR_EMPTY_PARENTHESES = 1019,         // "()"
    RUK_STR_EXTEND = 1020,
    RUK_STR_MAX_EXTEND = 1021,
    RUK_STR_SHORT_NAME = 1022,
    RUK_STR_ORDER = 1023,
    RUK_STR_GLOBAL = 1025,
    RUK_STR_NONE = 1026,
    RUK_STR_WORD = 1027,
    RUK_STR_EQUIVALENT = 1028,
    RUK_STR_SHORT_NAME_TRUNCATED = 1030,
    RUK_STR_COMPACT_NOT_PERFORMED = 1033,
    RUK_STR_WIRING = 1034,
    RUK_STR_IMPOSSIBLE_TO_DELETE = 1040,      // "%s: impossible to delete information"
    RUK_STR_IMPOSSIBLE_TO_ADD = 1041,         // "%s: Impossible to add information"
    RUK_STR_CONNECTIONS_DELETED = 1042,
    RUK_STR_DEFINED_WORD = 1054,
    RUK_STR_INPUT = 1055,
    RUK_STR_OUTPUT = 1056,
    RUK_STR_INTERNAL = 1057,
    RUK_STR_READ = 1058,
    RUK_STR_WRITE = 1059,
    RUK_STR_FREE = 1060,
    RUK_STR_LOCAL = 1061,
    RUK_STR_HIDDEN = 1062,
    RUK_STR_INCREMENTAL_STATE_CORRUPTED = 1063,
    RUK_STR_SET_INSTANCES_AGAIN = 1064,
    RUK_STR_SYMBOL_TYPE_MISSING = 1065,
    RUK_STR_PARAMETER_TYPE_MISSING = 1066,
    RUK_STR_INIT_FILE_NOT_FOUND = 1068,       // "Unable to find initialisation file(s)"
    RUK_STR_NAME_IS_KEYWORD = 1069,           // "The name %2$s is a keyword ..." (caller, name)
    RUK_STR_VARIABLE_NAMES_A_POU = 1070,      // "In the resource %2$s, ..." (caller, resource, name)
    // Names of the static nodes of the dictionary tree.
    RUK_STR_NODE_ROOT = 1043,
    RUK_STR_NODE_VARIABLES = 1044,
    RUK_STR_NODE_ANY_GROUP = 1045,
    RUK_STR_NODE_ALL_VARIABLES = 1046,
    RUK_STR_NODE_GLOBAL_VARIABLES = 1047,
    RUK_STR_NODE_PARAMETERS = 1048,
    RUK_STR_NODE_FUNCTIONS = 1049,
    RUK_STR_NODE_FUNCTION_BLOCKS = 1050,
    RUK_STR_NODE_TYPES = 1051,
    RUK_STR_NODE_ARRAYS = 1052,
    RUK_STR_NODE_STRUCTURES = 1053,
};

// The text of a number ("" when the table has none): the language module's
// when one is installed for the user's language and translates it, the
// English one otherwise.
const std::string& Ruk_GetString(int32_t id);

// Chooses the language module again from the current settings (done once
// before the first text otherwise); true when one was loaded.
bool Ruk_LoadLanguage();

// The text of a number with its places filled by `args` in order (only %s,
// %d, %i, %ld, %u, %lu and %% are understood, and "%N$s" for argument N of 1
// to 9; every argument is a text, so nothing is interpreted by printf).
std::string Ruk_FormatString(int32_t id, const std::vector<std::string>& args);
std::string Ruk_FormatText(const std::string& format, const std::vector<std::string>& args);
