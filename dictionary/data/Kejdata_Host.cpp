/*
 * Keeps the process-wide host and dialog factory as plain pointers, so an installed object must be
 * unset before it is destroyed.
 */
#include "dictionary/data/Kejdata_Host.h"

namespace {

Kejdata_IHost g_defaultHost;
Kejdata_IHost* g_host = nullptr;
Kejdata_IDialogs* g_dialogs = nullptr;

}  // namespace

std::string Kejdata_IHost::GetString(int32_t id) {
    switch (id) {
        case KEJDATA_STR_YES: return "Yes";
        case KEJDATA_STR_NO: return "No";
        case KEJDATA_STR_ALL_VARIABLES: return "All variables";
        case KEJDATA_STR_ALIAS: return "Alias";
        case KEJDATA_STR_COMMENT: return "Comment";
        default: return std::string();
    }
}

void Kejdata_SetHost(Kejdata_IHost* host) { g_host = host; }
// Chosen anew at each call, so a reference taken before a change still names the previous host.
Kejdata_IHost& Kejdata_Host() { return g_host ? *g_host : g_defaultHost; }
void Kejdata_SetDialogs(Kejdata_IDialogs* dialogs) { g_dialogs = dialogs; }
Kejdata_IDialogs* Kejdata_Dialogs() { return g_dialogs; }
