/*
 * Holds the built-in English wording of the property pages and dialogs, and shows finished texts
 * in a message box. A lookup goes from a string id through a constant table to a fresh
 * std::string, and an id outside the table gives an empty one. Texts with %s come back with the
 * placeholders still in them, so a caller has to format them before they go to Zam_DlgMessage.
 * There is no changing state here, and the two functions do not depend on each other.
 */
#include "workbench/dialogs/Zam_DlgText.h"

#include <utility>

#include "workbench/views/Zam_DocText.h"

namespace {

// Id and built-in English text.
const std::pair<uint32_t, const char*> kDlgStrings[] = {
    {ZAM_IDS_DLG_CLOSE_DOCUMENTS, "Please close all documents to change the password protection."},
    {ZAM_IDS_DLG_DICTIONARY_OPEN,
     "The dictionary must be closed prior to changing the security properties.\n\nThese are visible but read only."},
    {ZAM_IDS_DLG_CHANGE_CONF_PASSWORD, "Do you really want to change the configuration password?"},
    {ZAM_IDS_DLG_CONFIRM_ELEMENT_PASSWORD, "You must confirm the element password"},
    {ZAM_IDS_DLG_CONFIRM_PROJECT_PASSWORD, "You must confirm the project password"},
    {ZAM_IDS_DLG_CONFIRM_RESOURCE_PASSWORD, "You must confirm the resource password"},
    {ZAM_IDS_DLG_INCORRECT_PASSWORD, "Incorrect Password"},
    {ZAM_IDS_DLG_PASSWORD_CHARACTERS, "Passwords can only contain case-sensitive alphanumeric characters"},
    {ZAM_IDS_DLG_MEMORY_SIZE_RANGE, "The memory size for temporary variables must be between %s and %s bytes."},
    {ZAM_IDS_DLG_NAME_EMPTY, "The name is empty!"},
    {ZAM_IDS_DLG_COMPILER_OPTIONS, "Compiler options"},
    {ZAM_IDS_DLG_SELECT_POU, "You must select a POU."},
    {ZAM_IDS_DLG_SFC_LIMITS_LOW,
     "WARNING:The entered values are less than the default ones (%s,%s).\nThis may lead to hazardous kernel "
     "behaviour if an SFC program has too many tokens\n(unless kernel is built with DEF_SFCEVOCHECK mode).\nAsk "
     "your kernel supplier for more details.\nConfirm operation anyway?"},
    {ZAM_IDS_DLG_SFC_LIMITS_NULL,
     "Entered values are null and must be as close as possible to the default limits (%s, %s).\nAsk your kernel "
     "supplier for more details."},
    {ZAM_IDS_DLG_COLUMN_VALUE, "Value"},
    {ZAM_IDS_DLG_PARAMETER_FORMAT, ": The parameter format is not valid!"},
    {ZAM_IDS_DLG_COLUMN_NAME, "Name"},
    {ZAM_IDS_DLG_COLUMN_COMMENT, "Comment"},
    {ZAM_IDS_DLG_INTEGER_RANGE, "Please enter an integer between %s and %s."},
    {ZAM_IDS_DLG_EDIT_HOOK_RELOAD,
     "Proceeding with this action can results in reloading the complete project. Continue ?"},
    {ZAM_IDS_DLG_DELETE_BITMAP,
     "The bitmap representation for this configuration is disabled. \n\nDo you wish to delete the bitmap file from "
     "the project directory?"},
    {ZAM_IDS_DLG_BITMAP_FILTER, "Bitmap files (*.bmp)"},
    {ZAM_IDS_DLG_NOT_ENABLED, "(Not Enabled)"},
    {ZAM_IDS_DLG_ENABLE_BITMAPS_TIP, "To enable bitmap display, uncheck 'Hide Bitmaps' in 'Options' menu."},
    {ZAM_IDS_DLG_BITMAPS_DISABLED_LABEL, "(Disabled)"},
    {ZAM_IDS_DLG_SAVE_FAILED, "The settings of the page \"%s\" could not be saved."},
    {ZAM_IDS_DLG_SFC_TOKENS_LOW,
     "WARNING:The entered value is less than the default one (%s).\nThis may lead to hazardous kernel behaviour if "
     "the SFC function block has too many tokens\n(unless kernel is built with DEF_SFCEVOCHECK mode).\nAsk your "
     "kernel supplier for more details.\nConfirm operation anyway?"},
    {ZAM_IDS_DLG_SFC_TOKENS_NULL,
     "Entered value is null while it must be as close as possible to the default limit (%s).\nAsk your kernel "
     "supplier for more details."},
    {ZAM_IDS_DLG_SFC_TOKENS_BELOW_PARENT,
     "WARNING:The entered value is less than the parent's limits (%s).\nThis may lead to hazardous kernel behaviour "
     "if the SFC function block has too many tokens\n(unless kernel is built with DEF_SFCEVOCHECK mode).\nAsk your "
     "kernel supplier for more details.\nConfirm operation anyway?"},
    {ZAM_IDS_DLG_ENTER_INTEGER, "Please enter an integer."},
    {ZAM_IDS_DLG_CLEAR_VSC_STATUS,
     "Warning: This only remove the VSC status icons. You must manually delete the VSC directory.\n\nAre you sure "
     "you want to continue?"},
    {ZAM_IDS_DLG_HMI_INVALID_NAME, "Invalid project name"},
    {ZAM_IDS_DLG_HMI_CREATE_OUT_OF_DATE,
     "Warning! Velscope project creation was cancelled; You need to compile the Workbench project before creating an "
     "Velscope project."},
    {ZAM_IDS_DLG_HMI_ATTACH_OUT_OF_DATE,
     "Warning! Cannot attach the selected Velscope project.  You need to compile the Workbench project before "
     "attaching any Velscope project."},
    {ZAM_IDS_DLG_HMI_BUILDER_MISSING,
     "The HMI screen builder is not installed: %s is not a program, so the Velscope project is not %s."},
};

}  // namespace

// Walks the table from the top and returns the first row with this id. For 343 that is "The name
// is empty!", for 60202 the range text with both %s still unfilled. A new text needs a row in the
// table as well as its id in the header's enum, or this lookup answers with an empty string.
std::string Zam_GetDlgTableString(uint32_t id) {
    // The rows are not sorted by id (388 stands before 389, but 390 is followed by 391 and later
    // by 287), so a binary search would miss entries; the scan also lets a new row go anywhere.
    // Ids must stay unique, since a second row with the same id would never be reached.
    for (const auto& [entry, text] : kDlgStrings)
        if (entry == id) return text;
    // No row has an empty text, so a caller can take an empty result as "not in this table".
    return std::string();
}

// Passes `flags` through as they are and hands back the message box's own answer, to be compared
// with the constants of plat::usermsg.
int Zam_DlgMessage(const std::string& text, uint32_t flags) {
    // The caption is asked for on each call rather than kept. `text` is shown as given: a %s that
    // is still in it would be seen by the user.
    return plat::usermsg::MessageBox(text, Zam_DocCaption(), flags);
}
