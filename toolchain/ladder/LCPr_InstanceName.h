#pragma once
// The name of the instance that the LD compiler makes for a function block
// called without one: "__LCFB", the diagram name of the compile (the owner
// of level-2 code; none for an LD POU), the block's type name in capitals,
// then the block's number as the LD text gives it in place of an instance,
// or the compiler's running number in four hexadecimal digits when the text
// gives none. The editors name such a call the same way when they debug it,
// from the number of the block: one rule on both sides.
#include <string>

#include "platform/text/Text.h"

inline std::string LCPr_ImplicitInstanceName(const std::string& diagram, const std::string& type,
                                             const std::string& number) {
    return "__LCFB" + diagram + plat::text::ToUpperAscii(type) + number;
}

// The number of the block as the LD text carries it and the editors take it.
inline std::string LCPr_ImplicitInstanceName(const std::string& diagram, const std::string& type, int number) {
    return LCPr_ImplicitInstanceName(diagram, type, std::to_string(number));
}
