#pragma once
// Texts of the architecture document's commands (string ids of the
// program's table; Zam_GetDocString gives the built-in English text when
// the table has none) and the helpers that fill them.
#include <cstdint>
#include <string>
#include <vector>

class Zam_CProjectElement;

enum : uint32_t {
    ZAM_IDS_ADD_CHILD_SFC = 300,
    ZAM_IDS_ADD = 301,
    ZAM_IDS_RENAME = 302,
    ZAM_IDS_KIND_FUNCTION = 303,
    ZAM_IDS_KIND_FUNCTION_BLOCK = 304,
    ZAM_IDS_PROJECT_EXISTS = 305,
    ZAM_IDS_KIND_CONFIGURATION = 306,
    ZAM_IDS_PROJECT_NAME_EMPTY = 307,
    ZAM_IDS_ADD_FC_SUBPROGRAM = 308,
    ZAM_IDS_KIND_PROGRAM = 310,
    ZAM_IDS_KIND_NETWORK = 312,
    ZAM_IDS_LAST_CONFIGURATION = 313,
    ZAM_IDS_CONNECTION_INVALID = 327,
    ZAM_IDS_IO_WIRING = 349,
    ZAM_IDS_PROJECT_FOLDER_EXISTS = 351,
    ZAM_IDS_COPY = 354,
    ZAM_IDS_PASTE = 355,
    ZAM_IDS_CUT = 356,
    ZAM_IDS_CLOSE_BEFORE_RENAME = 369,
    ZAM_IDS_DELETE = 375,
    ZAM_IDS_OPEN = 376,
    ZAM_IDS_LOCKED_BY_OTHER = 409,
    ZAM_IDS_UNLOCK_QUESTION = 387,
    ZAM_IDS_PROJECT_DESCRIPTION = 432,
    ZAM_IDS_CONFIGURATION_DESCRIPTION = 433,
    ZAM_IDS_RESOURCE_DESCRIPTION = 434,
    ZAM_IDS_POU_DESCRIPTION = 435,
    ZAM_IDS_NO_FB_INSTANCE = 399,
    ZAM_IDS_UNLOCK_RESOURCE = 402,
    ZAM_IDS_SAVE_CLOSE_DICTIONARY = 421,
    ZAM_IDS_DELETE_GROUP = 441,
    ZAM_IDS_PROPERTIES = 442,
    ZAM_IDS_KIND_CONNECTION = 443,
    ZAM_IDS_KIND_RESOURCE = 444,
    ZAM_IDS_KIND_VARIABLE_GROUP = 445,
    ZAM_IDS_NO_IO_DEVICE = 350,
    ZAM_IDS_DOCUMENT_OPEN = 450,
    ZAM_IDS_DEFINED_WORDS = 452,
    ZAM_IDS_RELOADING = 7046,
    ZAM_IDS_KIND_PROGRAM_GROUP = 7221,
    ZAM_IDS_RESELECT_INSTANCES = 61226,
    // Save As.
    ZAM_IDS_SAVE_AS_TITLE = 60101,
    ZAM_IDS_SAVE_AS_BAD_FOLDER = 60102,
    ZAM_IDS_SAVE_AS_COPY_FAILED = 60103,
    ZAM_IDS_SAVE_AS_OPEN_FAILED = 60104,
    // Property pages that other dialogs will fill.
    ZAM_IDS_USE_BITMAP = 60106,
    ZAM_IDS_SUPPORT_61850 = 60107,
    ZAM_IDS_PAGE_GENERAL = 60108,
};

// The dictionary window's scope kinds the document opens it on.
enum : int {
    ZAM_DIC_SCOPE_VARIABLES = 1,
    ZAM_DIC_SCOPE_PARAMETERS = 2,
    ZAM_DIC_SCOPE_TYPES = 3,
    ZAM_DIC_SCOPE_DEFINED_WORDS = 4,
};
// How the dictionary's scope names a resource: "<resource> (<configuration>)".
std::string Zam_DictionaryResourceLabel(const Zam_CProjectElement& resource);

// The caption of the document's message boxes (the product's trademark).
std::string Zam_DocCaption();
// The text of `id` with its "%s" markers replaced in order.
std::string Zam_FormatDocString(uint32_t id, const std::vector<std::string>& values);

// Appends the containers whose version-control statuses a command keeps for
// an element: for a configuration the project; for a resource its
// configuration and the project; for a variable group or a program its
// parents below the section title, its resource, its configuration and the
// project.
void Zam_AppendContainers(Zam_CProjectElement* element, std::vector<Zam_CProjectElement*>& containers);
