#pragma once
// The generated POUs of the build benchmark, which a road test builds too:
// ST function blocks and programs of 50 lines each over the globals of
// their resource, each program with an instance of a block of its resource.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolchain/dbinterface/tests/DDI_Fixture.h"

namespace tov_generated {

constexpr int kPouLines = 50;
constexpr int kBlocksPerFive = 1;  // one POU in five is a function block
constexpr int kGlobals = 8;        // DINT V0..V7, besides the BOOL FLAG

// One generated POU: its resource (0 or 1), whether it is a block, and the
// blocks of its resource it has an instance of.
struct Pou {
    std::string name;
    int resource = 0;
    bool block = false;
    std::vector<std::string> uses;
};

// ST statements, one a line, over the resource's globals V0..V7 and FLAG
// and the DINT member VALUE of the POU's first instance.
// `declarations` stand after the first line.
inline std::string Source(const Pou& pou, const std::string& declarations = {}) {
    const char* keyword = pou.block ? "FUNCTION_BLOCK" : "PROGRAM";
    std::string text = std::string(keyword) + " " + pou.name + "\n" + declarations;
    for (int n = 0; n < kPouLines - 2; ++n) {
        const std::string a = "V" + std::to_string(n % kGlobals),
                          b = "V" + std::to_string((n + 3) % kGlobals), k = std::to_string(n % 100);
        switch (n % 6) {
            case 0:
                text += "(* step " + k + " *)\n";
                break;
            case 1:
                text += a + " := " + b + " + " + k + ";\n";
                break;
            case 2:
                text += "IF " + a + " > " + k + " THEN " + a + " := " + a + " - 1; END_IF;\n";
                break;
            case 3:
                text += "FLAG := " + a + " < " + b + ";\n";
                break;
            case 4:
                text += pou.uses.empty() ? a + " := " + a + " * 2;\n"
                                         : a + " := I0.VALUE + " + b + ";\n";
                break;
            default:
                text += b + " := " + b + " - " + a + ";\n";
                break;
        }
    }
    return text + "END_" + keyword + "\n";
}

// The POUs of a project of `count`: in each resource its blocks first, an
// odd block with an instance of the block before it, each program with an
// instance of one block and every third program of a second one.
inline std::vector<Pou> MakePous(int count, int resources) {
    std::vector<Pou> pous;
    for (int r = 0; r < resources; ++r) {
        const int total = count / resources + (r < count % resources ? 1 : 0);
        const int blocks = std::max(1, total * kBlocksPerFive / 5);
        auto blockName = [&](int b) {
            return "R" + std::to_string(r + 1) + "_FB" + std::to_string(b);
        };
        for (int b = 0; b < blocks; ++b) {
            Pou pou{blockName(b), r, true, {}};
            if (b % 2 == 1) pou.uses.push_back(blockName(b - 1));
            pous.push_back(pou);
        }
        for (int p = 0; p < total - blocks; ++p) {
            Pou pou{"R" + std::to_string(r + 1) + "_P" + std::to_string(p),
                    r,
                    false,
                    {blockName(p % blocks)}};
            if (p % 3 == 0 && (p * 7 + 3) % blocks != p % blocks)
                pou.uses.push_back(blockName((p * 7 + 3) % blocks));
            pous.push_back(pou);
        }
    }
    return pous;
}

// The rows of the POUs in a project database (`resources`: the reference
// of each resource of the POUs): the globals of each resource, each block
// with its DINT output VALUE, each POU's instances I0, I1... of the blocks
// it uses; and the sources, at `sourcePath`.
inline void AddToProject(const DDI_Sql& sql, const std::vector<Pou>& pous,
                         const std::vector<int32_t>& resources,
                         const std::function<std::string(const Pou&)>& sourcePath) {
    constexpr int32_t kProgramType = 1, kBlockType = 3, kStLanguage = 2;
    constexpr int32_t kGlobalScope = 1, kLocalScope = 2, kDintType = 3, kBoolType = 1;
    constexpr int32_t kOutputParameter = 3, kInternal = 3, kInstance = 2;
    for (const int32_t resource : resources) {
        for (int g = 0; g < kGlobals; ++g)
            sql.AddVariable("V" + std::to_string(g), resource, kGlobalScope, kDintType);
        sql.AddVariable("FLAG", resource, kGlobalScope, kBoolType);
    }
    int32_t order = 0;
    std::map<std::string, int32_t> blocks;
    for (const Pou& pou : pous) {
        const int32_t ref = sql.AddPou(resources.at(static_cast<size_t>(pou.resource)), pou.name,
                                       pou.block ? kBlockType : kProgramType, kStLanguage, ++order);
        if (pou.block) {
            sql.AddParameter(ref, "VALUE", kDintType, kOutputParameter, 1);
            blocks[pou.name] = ref;
        }
        for (size_t i = 0; i < pou.uses.size(); ++i)
            sql.AddVariable("I" + std::to_string(i), ref, kLocalScope, blocks.at(pou.uses[i]),
                            kInternal, kInstance);
        std::ofstream(sourcePath(pou)) << Source(pou);
    }
}

}  // namespace tov_generated
