/*
 * Turns a text number into the text to show: the number less 3000 is an index into the table of
 * English texts, and the entry found there goes to the language object as the fallback for that
 * number. The table carries no numbers of its own, so its order must match the enum in
 * Fum_Strings.h entry for entry; a text inserted in the middle would shift all that follow it.
 */
#include "bindings/Fum/Fum_Strings.h"

#include <iterator>

#include "platform/usermsg/UserMessages.h"
#include "shared/settings/LanguageTexts.h"

namespace {

// The English texts, numbered from 3000.
const char* const kEnglish[] = {
    "For a binding, a network must be selected!",
    "For a binding, a consuming variable must be selected!",
    "For a binding, a producing variable must be selected!",
    "No network connects the two configurations!",
    "Error while searching for binding parameters.",
    "Error while searching for consumed variable description.",
    "Error while searching for produced variable description.",
    "Create or Edit binding failed!",
    "Create binding failed!",
    "Delete binding failed!",
    "A binding must be selected before editing it!",
    "Select variable to enable deleting it!",
    "Select parameter to enable changing its value.",
    "Binding parameter is read-only, you cannot modify its value!",
    "Producing and consuming variables have incompatible types!",
    "Error in database",
    "Consuming variable already used, change it!",
    "Problem with database in Exchangedata table",
    "Problem: connection to database failed",
    "This variable is not declared in the dictionary!",
    "This network is not supported by this configuration!",
    "Unknown",
    "OK",
    "Err",
    "(",
    ")",
    "OUTPUT",
    "INTERNAL",
    " = ",
    " (* ",
    " *) ",
    " with ",
    " from ",
    "Cannot bind two strings not having the same maximum string length.",
    "Cannot bind two variables not having the same dimension.",
    "The format of the parameter is not valid!",
    "Default value is incorrect. It must have the same type as the consuming variable.",
    "Error while adding producing error variable.",
    "Error while adding consuming error variable.",
    "@",
    "None",
    "...",
    " ",
    "STRING",
};

// Built at the first call, so a static initialiser elsewhere may already ask for a text. Fum_Text
// and Fum_LoadLanguageModule work on this one object.
LanguageTexts& Language() {
    static LanguageTexts texts("FUM", "FumLanguageText");
    return texts;
}

}  // namespace

std::string Fum_Text(int number) {
    const int index = number - FUM_STR_NO_NETWORK;
    // 3021 gives index 21, "Unknown", and 3043 is the last entry; 2999 or 3044 returns an empty
    // text without asking the language object.
    if (index < 0 || index >= static_cast<int>(std::size(kEnglish))) return {};
    return Language().Text(number, kEnglish[index]);
}

bool Fum_LoadLanguageModule() { return Language().Load(); }

void Fum_Message(int number) { plat::usermsg::MessageBox(Fum_Text(number)); }
