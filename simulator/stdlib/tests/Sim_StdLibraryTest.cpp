// The simulator's function and block tables against the installation's
// standard library (numbers, names, parameters, member order and types),
// and the instance layout against the build's own structure layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "simulator/stdlib/Sim_CStdBlocks.h"
#include "simulator/stdlib/Sim_CStdFunctions.h"

namespace sim_std_library_test {

// ReadLibrary fills this by position from fields 1 to 6 of a parameter row, so the members must
// stay in that order. A nonzero extend marks an input that can repeat, up to maxExtend arguments.
struct Parameter {
    std::string name;
    int32_t type = 0;
    int32_t direction = 0;
    int32_t order = 0;
    int32_t extend = 0;
    int32_t maxExtend = 0;
};

// ReadLibrary assembles one of these from several statements that share a key; block stays false
// unless a function block row sets it.
struct Pou {
    std::string name;
    int32_t number = 0;  // IdentifierNb
    bool block = false;
    std::vector<Parameter> parameters;
};

// The fields of a row of values from its first "(": numbers and quoted
// names, as text without quotes. Only the leading fields are used, which
// hold no commas.
std::vector<std::string> Fields(const std::string& line, size_t from) {
    std::vector<std::string> fields;
    // A start position of npos, or a line without a parenthesis, gives an empty list.
    const size_t open = line.find('(', from);
    if (open == std::string::npos) return fields;
    std::string field;
    // The scan ends at the first closing parenthesis, so "(12, 'ABC', 3)" gives "12", "ABC" and
    // "3".
    for (size_t k = open + 1; k < line.size() && line[k] != ')'; ++k) {
        if (line[k] == ',') {
            fields.push_back(field);
            field.clear();
        } else if (line[k] != '\'' && line[k] != ' ') {
            field += line[k];
        }
    }
    // No comma follows the last field, so it is added here; "()" therefore gives one empty field,
    // not none.
    fields.push_back(field);
    return fields;
}

// Text that does not start with a number, such as NULL, becomes 0.
int32_t Number(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// The POUs of the standard library by their keys.
std::map<int32_t, Pou> ReadLibrary() {
    // Rows reach their POU through operator[], which creates a missing entry, so the result does
    // not depend on which statement of a POU comes first.
    std::map<int32_t, Pou> pous;
    std::ifstream in(std::string(VELMORA_SOURCE_ROOT) + "/database/content/stdlib/blocks.sql");
    EXPECT_TRUE(in.good());
    std::string line;
    while (std::getline(in, line)) {
        // Fields starts its search here so that it skips the parenthesised column list ahead of
        // the values.
        const size_t values = line.find("VALUES");
        if (line.rfind("INSERT INTO \"POUs\"", 0) == 0) {
            const auto f = Fields(line, values);
            pous[Number(f[0])].name = f[1];
        } else if (line.rfind("INSERT INTO \"Function blocks\"", 0) == 0) {
            const auto f = Fields(line, values);
            pous[Number(f[0])].number = Number(f[1]);
            pous[Number(f[0])].block = true;
        } else if (line.rfind("INSERT INTO \"Functions\"", 0) == 0) {
            const auto f = Fields(line, values);
            // A function row holds its number in the third field, a function block row in the
            // second.
            pous[Number(f[0])].number = Number(f[2]);
        } else if (line.rfind("    (", 0) == 0) {
            // An indented row belongs to a statement with many rows and has no "VALUES" of its
            // own, so the search starts at 0. Its first field is the key of the owning POU, and
            // file order becomes parameter order.
            const auto f = Fields(line, 0);
            pous[Number(f[0])].parameters.push_back(
                {f[1], Number(f[2]), Number(f[3]), Number(f[4]), Number(f[5]), Number(f[6])});
        }
    }
    return pous;
}

// The library's type keys of the block members.
Sim_TicType TypeOfKey(int32_t key) {
    switch (key) {
    case 1: return SIM_TIC_BOOL;
    case 3: return SIM_TIC_DINT;
    case 5: return SIM_TIC_TIME;
    case 7: return SIM_TIC_INT;
    // An unknown key fails the test but still returns a type, so the remaining members are
    // compared too.
    default: ADD_FAILURE() << "type key " << key; return SIM_TIC_BOOL;
    }
}

// The direction values the tests tell apart; the argument counts take only inputs.
constexpr int32_t kInput = 1, kOutput = 3;

TEST(Sim_StdLibraryTest, FunctionsHaveTheLibrarysNumbersNamesAndArgumentCounts) {
    size_t functions = 0;
    for (const auto& [key, pou] : ReadLibrary()) {
        if (pou.block) continue;
        SCOPED_TRACE(pou.name);
        ++functions;
        const Sim_StdFunctionInfo* f = Sim_CStdFunctions::Find(pou.number);
        // The assertion leaves the test here, before f is dereferenced below.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name, pou.name);
        int32_t fixed = 0, extended = 0;
        // A plain input adds 1 and an extensible one its maxExtend. With one plain input and one
        // extensible up to 15, the most is 1 + 15 = 16, while the least counts each input once and
        // is 2.
        for (const Parameter& p : pou.parameters)
            if (p.direction == kInput) (p.extend ? extended : fixed) += p.extend ? p.maxExtend : 1;
        const int32_t least = static_cast<int32_t>(
            std::count_if(pou.parameters.begin(), pou.parameters.end(), [](const Parameter& p) {
                return p.direction == kInput;
            }));
        EXPECT_EQ(f->minArgs, least);
        EXPECT_EQ(f->maxArgs, fixed + extended);
    }
    // The loop only proves that library functions are in the simulator's table; equal counts also
    // reveal an entry that the library lacks.
    EXPECT_EQ(functions, Sim_CStdFunctions::All().size());
}

TEST(Sim_StdLibraryTest, BlocksHaveTheLibrarysMembersInLayoutOrder) {
    size_t blocks = 0;
    // The POU is taken by value because its parameters are sorted below.
    for (auto [key, pou] : ReadLibrary()) {
        if (!pou.block) continue;
        SCOPED_TRACE(pou.name);
        ++blocks;
        const Sim_StdBlockInfo* b = Sim_CStdBlocks::Find(pou.number);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name, pou.name);
        // The build lays the members out inputs first, then outputs, each
        // by its order.
        std::stable_sort(pou.parameters.begin(), pou.parameters.end(), [](const Parameter& x, const Parameter& y) {
            return x.direction != y.direction ? x.direction == kInput : x.order < y.order;
        });
        // The loop indexes both lists with the same k, so a difference in length must end the test
        // first.
        ASSERT_EQ(b->members.size(), pou.parameters.size());
        for (size_t k = 0; k < pou.parameters.size(); ++k) {
            EXPECT_EQ(b->members[k].name, pou.parameters[k].name);
            EXPECT_EQ(b->members[k].type, TypeOfKey(pou.parameters[k].type));
            EXPECT_EQ(b->members[k].output, pou.parameters[k].direction == kOutput);
        }
    }
    EXPECT_EQ(blocks, Sim_CStdBlocks::All().size());
}

// The build's code of each member type.
uint32_t BuildTypeCode(Sim_TicType type) {
    // The default covers DINT, so a new member type needs its own case here or it is laid out as a
    // DINT.
    switch (type) {
    case SIM_TIC_BOOL: return gclb::T_BOOL;
    case SIM_TIC_INT: return gclb::T_INT;
    case SIM_TIC_TIME: return gclb::T_TIME;
    default: return gclb::T_DINT;
    }
}

// Each block is rebuilt as a structure symbol in the build's type table, and the offsets computed
// there are compared with the simulator's, for four alignments in both strict modes.
TEST(Sim_StdLibraryTest, OffsetsMatchTheBuildsLayoutOfTheBlockStructures) {
    for (int32_t maxAlign : {1, 2, 4, 8}) {
        for (bool strict : {false, true}) {
            SCOPED_TRACE("largest alignment " + std::to_string(maxAlign) + (strict ? " strict" : ""));
            // The simulator target's memory model: the target row's sizes
            // and its alignment number.
            DDM_CMemoryModel model;
            model.m_lMaxAlign = maxAlign;
            model.m_lSizePointer = 4;
            model.SetAddressSize(32);
            gclb::TargetLayout layout;
            DDM_SetCompilerLayout(model, strict, layout);
            cls_gctr0typ types(&layout, nullptr);
            // Members find their type symbol by name below, so the elementary types must be
            // declared first; names the table already has are left alone.
            for (const gclb::ElementaryType& t : gclb::ElementaryTypes())
                if (!types.FindByName(t.lookupName)) types.DeclareSimpleType(t.code, t.lookupName, types.GetCount());
            // The simulator's layout takes no strict flag, so the same offsets must hold for both
            // modes of the build.
            const Sim_CStdBlocks blocks({static_cast<uint32_t>(maxAlign), Sim_ByteOrder::Little});
            for (const Sim_StdBlockInfo& b : Sim_CStdBlocks::All()) {
                SCOPED_TRACE(b.name);
                cls_gclb0smb* s = types.NewSymbol(gclb::OBJ_S);
                s->SetCode(gclb::OBJ_S | gclb::GEN_T);
                // The suffix gives each combination its own name, such as "_S4" for strict with
                // alignment 4.
                s->put_text(std::string(b.name) + (strict ? "_S" : "_A") + std::to_string(maxAlign));
                s->SetNumber(types.GetCount());
                types.Add(s);
                for (size_t k = 0; k < b.members.size(); ++k) {
                    const uint32_t code = BuildTypeCode(b.members[k].type);
                    cls_gclb0smb* m = types.NewSymbol(gclb::OBJ_V);
                    m->SetCode(gclb::OBJ_V | code);
                    m->put_text(s->GetName() + "." + b.members[k].name);
                    m->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(code)));
                    m->SetNumber(types.GetCount());
                    // The member's size is computed once its type is set, and the structure's only
                    // after the fields and their count are in place.
                    m->ComputeSize();
                    types.Add(m);
                    s->AddField(static_cast<int32_t>(k), m);
                }
                s->SetFieldCount(static_cast<int32_t>(b.members.size()));
                s->ComputeSize();
                std::vector<uint32_t> offsets;
                // GetFieldOffset is asked from 1 to the field count, although AddField above takes
                // positions from 0.
                for (int32_t i = 1; i <= s->GetFieldCount(); ++i)
                    offsets.push_back(static_cast<uint32_t>(static_cast<const cls_gclb0str*>(s)->GetFieldOffset(i)));
                EXPECT_EQ(blocks.Offsets(b), offsets);
                // Only the offsets are compared in strict mode; the total size is checked for the
                // other mode alone.
                if (!strict) {
                    EXPECT_EQ(blocks.InstanceSize(b), static_cast<uint32_t>(s->GetSize()));
                }
            }
        }
    }
}

}  // namespace sim_std_library_test
