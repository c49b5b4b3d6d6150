/*
 * Turns a text number into the text shown to the user. Zor_Text searches the table of English
 * texts for the number and passes the number and the English text to one shared LanguageTexts
 * object, whose answer it returns. The table decides which numbers exist: one without a row gives
 * an empty string, and the language object is not asked at all.
 */
#include "bindings/Zor/Zor_Strings.h"

#include <iterator>

#include "shared/settings/LanguageTexts.h"

namespace {

// One row of the table. A new text needs its constant and a row here, otherwise its users get an
// empty string.
struct NumberedText {
    int number;
    // Points to a string literal, which lives as long as the program, so nothing is copied or
    // freed.
    const char* text;
};

// The English texts (the two questions keep their two blanks).
const NumberedText kEnglish[] = {
    {ZOR_STR_NEW_BINDING, "New Binding"},
    {ZOR_STR_EDIT_BINDING, "Edit Binding"},
    {ZOR_STR_DELETE_BINDING, "Delete Binding"},
    {ZOR_STR_TOGGLE_GRID, "Show or Hide the binding grid"},
    {ZOR_STR_HELP, "Help"},
    {ZOR_STR_DELETE_LINK_QUESTION, "Do  you really want to delete this resource binding ?"},
    {ZOR_STR_DELETE_BINDING_QUESTION, "Do  you really want to delete this variable binding ?"},
    {ZOR_STR_FROM, "From"},
    {ZOR_STR_VARIABLE, "Variable"},
    {ZOR_STR_TO, "To"},
    {ZOR_STR_TYPE, "Type"},
    {ZOR_STR_NETWORK, "Network"},
    {ZOR_STR_PROJECT_NOT_FOUND, "Project not found"},
    {ZOR_STR_GROUP_NUMBER, "Group #"},
    {ZOR_STR_GROUP_COMMENT, "Group Comment"},
    {ZOR_STR_RESOURCE_NUMBER, "Res #"},
    {ZOR_STR_PROJECT, "Project"},
    {ZOR_STR_CONSUMER_GROUPS, "Consumer groups"},
    {ZOR_STR_PRODUCER_GROUPS, "Producer groups"},
    {ZOR_STR_EXT_BINDING_TITLE, "%s external binding list"},
    {ZOR_STR_DELETE_CAPTION, "Delete binding"},
    {ZOR_STR_BINDING_LIST_TITLE, "Binding List"},
    {ZOR_STR_AT, "@"},
    {ZOR_STR_INCOMPATIBLE_TYPES, "Producing and consuming variables have incompatible types!"},
    {ZOR_STR_STRING_LENGTH, "Cannot bind two strings not having the same maximum string length."},
    {ZOR_STR_DIMENSION, "Cannot bind two variables not having the same dimension."},
    {ZOR_STR_EXTERNAL_NOT_FOUND, "External Database \"%s\" not found"},
    {ZOR_STR_PRODUCER_NOT_VALID,
     "External binding producer project \"%s\" is not valid.  It may need to be updated."},
    {ZOR_STR_PRODUCER_LIST_TITLE, "Producer Binding List"},
    {ZOR_STR_GROUP_ID_EXISTS, "This group ID already exists."},
    {ZOR_STR_SAVE_QUESTION, "Do you want to save change ?"},
    {ZOR_STR_GROUP_ID, "Group ID"},
    {ZOR_STR_PRODUCER_SAVE_FAILED, "The producer group could not be saved: the database refused a change."},
    {ZOR_STR_GROUP_NUMBER_RANGE, "The group number must lie between 1 and 2000000000."},
    {ZOR_STR_NONE, "None"},
    {ZOR_STR_ERROR_VARIABLE_FAILED, "Error while adding consuming error variable."},
    {ZOR_STR_CONSUMER_LIST_TITLE, "Consumer Binding List"},
    {ZOR_STR_VARIABLE_FROM, "Variable from"},
    {ZOR_STR_VARIABLE_TO, "Variable to"},
    {ZOR_STR_WITH, "with"},
    {ZOR_STR_FROM_GROUP, "from Group"},
    {ZOR_STR_RESOURCE, "Resource"},
    {ZOR_STR_RESOURCE_HASH, "Resource #"},
    {ZOR_STR_ADD_VARIABLE_FIRST, "Project, Resource # and Group ID must be set before adding variable"},
    {ZOR_STR_CURRENT_PROJECT_REFUSED, "Current project cannot be imported\nInternal binding must be used instead."},
    {ZOR_STR_GROUP_ID_MISSING, "You must set a Group ID if you want to save."},
    {ZOR_STR_CONSUMER_SAVE_FAILED, "The consumer group could not be saved: the database refused a change."},
    {ZOR_STR_HELP_NOT_BUILT, "The help is not part of this build."},
    {ZOR_STR_OUTPUT, "OUTPUT"},
    {ZOR_STR_INTERNAL, "INTERNAL"},
    {ZOR_STR_NOT_IN_DICTIONARY, "This variable is not declared in the dictionary!"},
    {ZOR_STR_PRODUCING_NOT_DECLARED, "The producing variable is not declared in the dictionary!"},
    {ZOR_STR_CONSUMING_NOT_DECLARED, "The consuming variable is not declared in the dictionary!"},
    {ZOR_STR_READ_ONLY_PARAMETER, "Binding parameter is read-only, you cannot modify its value!"},
    {ZOR_STR_SELECT_PARAMETER, "Select parameter to enable changing its value."},
    {ZOR_STR_PARAMETER_FORMAT, "The format of the parameter is not valid!"},
    {ZOR_STR_DEFAULT_WRONG_TYPE, "Default value is incorrect. It must have the same type as the consuming variable."},
    {ZOR_STR_DEFAULT_EMPTY, "Default value is incorrect. It cannot be empty if you use them."},
};

// Built at the first request for a text rather than at load time, and then kept, so that all
// lookups use the same object.
LanguageTexts& Language() {
    static LanguageTexts texts("ZOR", "ZorLanguageText");
    return texts;
}

}  // namespace

// Returns the text as it is: a "%s", as in the title of the external binding list, is not filled
// in here and is left to the caller.
std::string Zor_Text(int number) {
    // A plain search from the top, so the order of the rows is free; if a number stood there
    // twice, the first row would win.
    for (const NumberedText& entry : kEnglish)
        if (entry.number == number) return Language().Text(number, entry.text);
    // Reached only when no row matches. A caller such as the type checker would then report a
    // failure with an empty message.
    return {};
}
