#pragma once
// Texts of the workbench's property pages and dialogs (string ids of the
// program's table), and the message box the pages show them in.
#include <cstdint>
#include <string>

#include "platform/usermsg/UserMessages.h"

enum : uint32_t {
    ZAM_IDS_DLG_SELECT_POU = 287,
    ZAM_IDS_DLG_NAME_EMPTY = 343,
    ZAM_IDS_DLG_COMPILER_OPTIONS = 352,
    ZAM_IDS_DLG_SFC_LIMITS_LOW = 353,
    ZAM_IDS_DLG_COLUMN_VALUE = 368,
    ZAM_IDS_DLG_SFC_LIMITS_NULL = 383,
    ZAM_IDS_DLG_PARAMETER_FORMAT = 393,
    ZAM_IDS_DLG_COLUMN_NAME = 408,
    ZAM_IDS_DLG_COLUMN_COMMENT = 412,
    ZAM_IDS_DLG_DICTIONARY_OPEN = 389,
    ZAM_IDS_DLG_CLOSE_DOCUMENTS = 388,
    ZAM_IDS_DLG_CHANGE_CONF_PASSWORD = 390,
    ZAM_IDS_DLG_CONFIRM_ELEMENT_PASSWORD = 391,
    ZAM_IDS_DLG_CONFIRM_PROJECT_PASSWORD = 392,
    ZAM_IDS_DLG_CONFIRM_RESOURCE_PASSWORD = 400,
    ZAM_IDS_DLG_INCORRECT_PASSWORD = 407,
    ZAM_IDS_DLG_PASSWORD_CHARACTERS = 468,
    ZAM_IDS_DLG_MEMORY_SIZE_RANGE = 478,
    ZAM_IDS_DLG_NOT_ENABLED = 7047,
    ZAM_IDS_DLG_DELETE_BITMAP = 7065,
    ZAM_IDS_DLG_ENABLE_BITMAPS_TIP = 7104,
    ZAM_IDS_DLG_BITMAP_FILTER = 7066,
    ZAM_IDS_DLG_EDIT_HOOK_RELOAD = 61238,
    ZAM_IDS_DLG_SFC_TOKENS_LOW = 381,
    ZAM_IDS_DLG_SFC_TOKENS_NULL = 382,
    ZAM_IDS_DLG_SFC_TOKENS_BELOW_PARENT = 384,
    ZAM_IDS_DLG_CLEAR_VSC_STATUS = 7129,
    ZAM_IDS_DLG_HMI_INVALID_NAME = 61276,
    ZAM_IDS_DLG_HMI_CREATE_OUT_OF_DATE = 61277,
    ZAM_IDS_DLG_HMI_ATTACH_OUT_OF_DATE = 61280,
    // The workbench's own.
    ZAM_IDS_DLG_SAVE_FAILED = 60201,
    ZAM_IDS_DLG_INTEGER_RANGE = 60202,
    ZAM_IDS_DLG_BITMAPS_DISABLED_LABEL = 60203,
    ZAM_IDS_DLG_ENTER_INTEGER = 60204,
    ZAM_IDS_DLG_HMI_BUILDER_MISSING = 60205,
};

// The built-in text of `id` ("" when it is none of these); the program's
// table and the formatting are those of Zam_GetDocString and
// Zam_FormatDocString, which fall back to this one.
std::string Zam_GetDlgTableString(uint32_t id);
// Shows `text` captioned with the application's name; the answer.
int Zam_DlgMessage(const std::string& text, uint32_t flags);
