/*
 * Keeps one program-wide help handler in a function-local static, empty until the setter fills it.
 */
#include "editors/sfc/Lyrsf_Help.h"

#include <utility>

namespace {
Lyrsf_HelpHandler& Handler() {
    static Lyrsf_HelpHandler handler;
    return handler;
}
}  // namespace

void Lyrsf_SetHelp(Lyrsf_HelpHandler handler) { Handler() = std::move(handler); }

const Lyrsf_HelpHandler& Lyrsf_GetHelp() { return Handler(); }
