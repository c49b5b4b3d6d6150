#pragma once
// The name of the instance that the LD compiler makes for a function block
// called without one: "__LCFB", the diagram name of the compile (the owner
// of level-2 code; none for an LD POU), the block's type name in capitals,
// then the block's number as the LD text gives it in place of an instance,
// or the compiler's running number in four hexadecimal digits when the text
// gives none. The editors name such a call from the blocks of the text
// (LCPr_ImplicitInstanceOf) when they debug it: one rule on both sides.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/Text.h"

inline std::string LCPr_ImplicitInstanceName(const std::string& diagram, const std::string& type,
                                             const std::string& number) {
    return "__LCFB" + diagram + plat::text::ToUpperAscii(type) + number;
}

// The same with the block's number as the editors count it.
inline std::string LCPr_ImplicitInstanceName(const std::string& diagram, const std::string& type, int number) {
    return LCPr_ImplicitInstanceName(diagram, type, std::to_string(number));
}

// The running number of the `count`-th function block call (from 1) of a
// compile that gives no instance: four hexadecimal digits.
inline std::string LCPr_RunningInstanceNumber(int32_t count) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(count));
    return digits;
}

// An instance text of digits only: the number of a block in place of an
// instance.
inline bool LCPr_IsInstanceNumber(const std::string& instance) {
    if (instance.empty()) return false;
    for (char c : instance)
        if (c < '0' || c > '9') return false;
    return true;
}

// A block element of an LD text: its type, the instance text it gives
// ("" for none) and whether its type is a function block.
struct LCPr_SBlockCall {
    std::string type;
    std::string instance;
    bool functionBlock = false;
};

// The instance the compiler makes for block `index` (from 0) of `calls`, the
// blocks of one compile in the order of its text: with a number in place of
// an instance, that number; with none, the running number, which counts the
// function block calls without an instance up to this one. Empty for a
// block that names its instance or calls no function block.
inline std::string LCPr_ImplicitInstanceOf(const std::string& diagram,
                                           const std::vector<LCPr_SBlockCall>& calls,
                                           size_t index) {
    if (index >= calls.size() || !calls[index].functionBlock) return "";
    const LCPr_SBlockCall& call = calls[index];
    if (LCPr_IsInstanceNumber(call.instance))
        return plat::text::ToUpperAscii(
            LCPr_ImplicitInstanceName(diagram, call.type, call.instance));
    if (!call.instance.empty()) return "";
    int32_t count = 0;
    for (size_t i = 0; i <= index; ++i)
        if (calls[i].functionBlock && calls[i].instance.empty()) ++count;
    return plat::text::ToUpperAscii(
        LCPr_ImplicitInstanceName(diagram, call.type, LCPr_RunningInstanceNumber(count)));
}
