/*
 * Holds one help object for the whole program; it is never deleted here, so its owner must outlive
 * its use.
 */
#include "iowiring/Hux_CHelpInterface.h"

namespace {

Hux_IHelp* g_pHelp = nullptr;

}  // namespace

void Hux_SetHelp(Hux_IHelp* help) { g_pHelp = help; }

Hux_IHelp* Hux_GetHelp() { return g_pHelp; }

void Hux_ShowSpecificHelp(QWidget* owner, const std::string& help, const std::string& comment) {
    if (g_pHelp) g_pHelp->ShowSpecificHelp(owner, comment.empty() ? help : std::string(), comment);
}
