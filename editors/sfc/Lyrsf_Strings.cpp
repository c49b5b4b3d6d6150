/*
 * Turns a text number into the editor's English wording through one constant table, built on the
 * first call and only read afterwards. Texts come back raw, with %s places unfilled and & menu
 * marks kept, so formatting is left to the caller.
 */
#include "editors/sfc/Lyrsf_Strings.h"

#include <map>

std::string Lyrsf_Str(int id) {
    // The count and order of %s marks matter to whoever fills them in: LYRSF_IDS_LOCKED takes
    // three strings, LYRSF_IDS_SAVE_FAILED two. If two entries share a number, the map silently
    // keeps the first.
    static const std::map<int, const char*> texts = {
        {LYRSF_IDS_LOCKED, "The editor can't open %s.\n\n%s is locked by %s."},
        {LYRSF_IDS_SIMULATION, "Si&mulation"},
        {LYRSF_IDS_STOP_SIMULATION, "Stop Si&mulation"},
        {LYRSF_IDS_STOP_DEBUG, "Stop De&bug"},
        {LYRSF_IDS_DEBUG_TARGET, "De&bug Target"},
        {LYRSF_IDS_CANNOT_OPEN_POU, "Cannot open the POU. It was not created with this workbench."},
        {LYRSF_IDS_NAME_EMPTY, "The name is empty!"},
        {LYRSF_IDS_READ_ONLY, "read only"},
        {LYRSF_IDS_RENAME_STEP, "Rename &Step"},
        {LYRSF_IDS_RENAME_TRANSITION, "Rename Tran&sition"},
        {LYRSF_IDS_CLOSE_DOCUMENTS, "Please close all documents before exit."},
        {LYRSF_IDS_OUTPUT, "Output"},
        {LYRSF_IDS_MODIFIED_FILES,
         "One or more file(s) have been modified.\n\n Do you wish to save current modifications?"},
        {LYRSF_IDS_UNLOCK_READ_ONLY, "Can't unlock password protected elements while the application is read-only."},
        {LYRSF_IDS_NOT_COMPILED,
         "The project was not compiled with the latest modifications.\nErronous results may happen while "
         "debugging.\nDo you want to perform a compilation?"},
        {LYRSF_IDS_STANDARD, "Standard"},
        {LYRSF_IDS_DEBUG_BAR, "Debug Target"},
        {LYRSF_IDS_OPTIONS, "Options"},
        {LYRSF_IDS_BREAKPOINTS, "Break Points"},
        {LYRSF_IDS_SAVING, "Saving..."},
        {LYRSF_IDS_APP_NAME, "Lyrsfc"},
        {LYRSF_IDS_READY, "For Help, press F1"},
        {LYRSF_IDS_NO_READ_RIGHTS,
         "The requested POU belongs to a resource or library having access control without reading rights."},
        {LYRSF_IDS_SAVE_FAILED, "The POU could not be saved to %s:\n%s\n\nThe changes are kept in the editor."},
        {LYRSF_IDS_NOT_INSTALLED, "This command is not available: its module is not part of this installation."},
        {LYRSF_IDS_CODE_SETTINGS_NOT_SHOWN, "The workbench could not show the target and code settings of this POU.\nOpen them in the workbench: the POU's Properties."},
    };
    auto it = texts.find(id);
    // The table is const, so a miss adds no entry: 251 finds the locked text, while 256 reaches
    // end() and yields an empty string. A found literal is copied into a string the caller owns.
    return it == texts.end() ? std::string() : it->second;
}
