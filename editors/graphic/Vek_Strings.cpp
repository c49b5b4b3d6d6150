/*
 * Finds a text's number in a table of built-in English texts, then hands the number and the
 * English text to one shared LanguageTexts object, which gives the final wording. A number without
 * a row yields an empty string before that object is asked, so a translation alone cannot add a
 * text. Loading a language module goes through the same object.
 */
#include "editors/graphic/Vek_Strings.h"

#include "shared/settings/LanguageTexts.h"

namespace {

struct Text {
    int id;
    const char* text;
};

// Each %s is returned unfilled, so the number and order of arguments bind the callers:
// VEK_IDS_LOCKED takes three, VEK_IDS_PRINT_UNSAVED two.
const Text kTexts[] = {
    {VEK_IDS_CANNOT_OPEN_POU, "Cannot open the POU. It was not created with this workbench."},
    {VEK_IDS_SAVE_CURRENT, "Save current modifications?"},
    {VEK_IDS_CLOSE_DOCUMENTS, "Please close all documents before exit."},
    {VEK_IDS_LOCKED, "The editor can't open %s.\n\n%s is locked by %s."},
    {VEK_IDS_READ_ONLY, "read only"},
    {VEK_IDS_SAVE_FAILED,
     "The POU %s could not be saved: %s.\nThe modifications are kept in the editor."},
    {VEK_IDS_MODIFIED_FILES,
     "One or more file(s) have been modified.\n\n Do you wish to save current modifications?"},
    {VEK_IDS_UNLOCK_READ_ONLY,
     "Can't unlock password protected elements while the application is read-only."},
    {VEK_IDS_NOT_COMPILED,
     "The project was not compiled with the latest modifications.\nErronous results may happen "
     "while debugging.\nDo you want to perform a compilation?"},
    {VEK_IDS_SAVING, "Saving..."},
    {VEK_IDS_WARNING_NOT_FOUND, "WARNING: %s not found"},
    {VEK_IDS_WHEN_LOADING, "when loading %s"},
    {VEK_IDS_WHEN_SAVING, "when saving %s"},
    {VEK_IDS_NOT_INSTALLED,
     "This command is not available: its module is not part of this installation."},
    {VEK_IDS_LANGUAGE_NOT_BUILT,
     "The %s editor is not available yet in this version of the editor: %s cannot be opened."},
    {VEK_IDS_NO_DEBUG_INFO,
     "%s is built without debug information: its breakpoints stay disabled on the target.\n\n"
     "Turn on \"Generate debug information\" for %s? The next build then makes its breakpoints "
     "active."},
    {VEK_IDS_NO_DEBUG_INFO_ON_LINE,
     "%s is built without debug information: its breakpoints stay disabled on the target.\n\n"
     "The project is not changed while debugging. Turn on \"Generate debug information\" for %s "
     "when "
     "debugging stops? The next build then makes its breakpoints active."},
    {VEK_IDS_DEBUG_INFO_NOT_SET,
     "The workbench did not turn on debug information for %s.\nTick \"Generate debug information\" "
     "in "
     "the workbench: Properties of %s, Code Generation."},
    {VEK_IDS_CODE_SETTINGS_NOT_SHOWN,
     "The workbench could not show the target and code settings of %s.\nOpen them in the "
     "workbench: "
     "Properties of %s."},
    {VEK_IDS_PRINT_UNSAVED,
     "%s has changes that are not saved, and the printout is made from the saved POU.\n\n"
     "Yes: save the changes and print them.\nNo: print %s as it was last saved."},
    {VEK_IDS_NO_READ_RIGHTS,
     "The requested POU belongs to a resource or library having access control without reading "
     "rights."},
    {VEK_IDS_APP_NAME, "Vek"},
    {VEK_IDS_READY, "Ready"},
};

// Built on the first call rather than at program start, so it is ready whichever function below
// runs first.
LanguageTexts& Language() {
    static LanguageTexts texts("Vek", "VekLanguageText");
    return texts;
}

}  // namespace

std::string Vek_Str(int id) {
    // The numbers are sparse (257 to 61448), so the table is searched, not indexed. Row order is
    // free, but of two rows with one number the first wins. For 259 the second row matches and
    // "Save current modifications?" goes along as the fallback.
    for (const Text& t : kTexts)
        if (t.id == id) return Language().Text(id, t.text);
    return {};
}

// Strings already fetched are copies and keep their wording; callers must ask Vek_Str again to
// show the new language.
bool Vek_LoadLanguageModule() { return Language().Load(); }
