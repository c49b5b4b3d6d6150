#pragma once
// A compile context with a POU symbol table and the CI operators, CI text
// read into instruction lists, and object files read back record by record,
// for the code generation tests.
#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/tests/CoreFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>

// One record of a tagged record file.
struct CodegenRecord {
    uint16_t tag = 0;
    std::vector<uint8_t> payload;
    bool operator==(const CodegenRecord&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CodegenRecord& r) {
    out << "[" << r.tag << ":";
    if (r.tag == 10 || r.tag == 23)
        out << " \"" << std::string(r.payload.begin(), r.payload.end() - (r.payload.empty() ? 0 : 1)) << "\"";
    else
        for (uint8_t b : r.payload) out << " " << int(b);
    return out << "]";
}

// Records written by hand: a value of `bytes` bytes, little endian.
inline CodegenRecord Rec(uint16_t tag, int64_t value, int bytes) {
    CodegenRecord r{tag, {}};
    for (int i = 0; i < bytes; ++i) r.payload.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    return r;
}
inline CodegenRecord Text(uint16_t tag, const std::string& text) {
    CodegenRecord r{tag, std::vector<uint8_t>(text.begin(), text.end())};
    r.payload.push_back(0);
    return r;
}
inline CodegenRecord Empty(uint16_t tag) { return {tag, {}}; }
inline CodegenRecord Comment(const std::string& text) { return Text(23, text); }
inline CodegenRecord Short(int64_t v) { return Rec(53, v, 2); }
inline CodegenRecord Zero() { return Rec(20, 0, 1); }

// The code, symbol and number records of one address mode.
struct ModeRecords {
    int mode = 1;
    CodegenRecord Code(int64_t code) const { return Rec(24, code, mode == 2 ? 4 : 2); }
    CodegenRecord Sym(int64_t number) const { return Rec(50, number, mode == 2 ? 4 : 2); }
    CodegenRecord Num(int64_t value) const { return mode == 2 ? Rec(54, value, 4) : Rec(53, value, 2); }
};

struct CodegenFixture : CoreFixture {
    CodegenFixture() {
        ciOps.FillTable1();
        ctx.SetCiOperatorTable(&ciOps);
        ctx.SetSymbolTable(&pou);
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';
        ciPath = ::testing::TempDir() + "cg_" + test + ".ic";
        objPath = ::testing::TempDir() + "cg_" + test + ".obj";
    }

    cls_gclb0smb* Sym(uint32_t kind, const std::string& name, uint32_t code) { return Make(pou, kind, name, code); }
    cls_gclb0smb* Var(const std::string& name, uint32_t code) { return Sym(gclb::OBJ_V, name, gclb::STO_L | code); }
    int32_t N(const std::string& name) { return pou.FindByName(name)->GetNumber(); }

    // Instructions of CI text, read back as the POU compiler reads them.
    std::unique_ptr<GCOB_CiList> ReadCi(const std::string& text) {
        std::ofstream(ciPath, std::ios::binary) << text;
        auto list = std::make_unique<GCOB_CiList>();
        EXPECT_TRUE(ctx.Out().Fopen(ciPath, "r"));
        EXPECT_TRUE(cls_gclb0cin(&ctx).FileToMem(list.get()));
        ctx.Out().Close();
        return list;
    }

    cls_gclb0cin Ins(uint8_t code, int32_t a1 = -1, int32_t a2 = -1, int32_t a3 = -1, int32_t oper = -1) {
        cls_gclb0cin ci(&ctx);
        ci._m_ucCodeCi = code;
        ci._m_lArg1 = a1, ci._m_lArg2 = a2, ci._m_lArg3 = a3, ci._m_lOper = oper;
        ci.TrtCodeCi();
        return ci;
    }

    void OpenObject() { ASSERT_TRUE(ctx.Out().Fopen(objPath, "wb")); }

    std::vector<CodegenRecord> CloseAndRead() {
        ctx.Out().Close();
        std::ifstream in(objPath, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<CodegenRecord> records;
        for (size_t p = 0; p + 4 <= bytes.size();) {
            CodegenRecord r;
            r.tag = static_cast<uint16_t>(bytes[p] | bytes[p + 1] << 8);
            const size_t length = static_cast<size_t>(bytes[p + 2] | bytes[p + 3] << 8);
            r.payload.assign(bytes.begin() + static_cast<long>(p + 4), bytes.begin() + static_cast<long>(p + 4 + length));
            records.push_back(r);
            p += 4 + length;
        }
        return records;
    }

    // The records from the first one with `tag` on (the symbol part before
    // it belongs to the record writer's own tests).
    static std::vector<CodegenRecord> From(const std::vector<CodegenRecord>& records, uint16_t tag) {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].tag == tag) return {records.begin() + static_cast<long>(i), records.end()};
        return {};
    }

    int32_t Oper(const char* name) { return ciOps.OperatorNumber(name); }

    // The records from the end of the symbols on of a POU whose one plain
    // element has no code: markers, the two header offsets, one description.
    static std::vector<CodegenRecord> PlainWithoutCode(const std::string& name) {
        return {
            Empty(12), Rec(40, 0xFFFE, 2), Empty(13),
            Short(4), Comment("  * Offset -> step or non SFC description list"),
            Short(0), Comment("  * Offset -> transition description list"),
            Short(0), Short(0), Short(0), Short(0), Short(0), Short(0), Comment("  * end sequence :" + name),
            Empty(19), Empty(11),
        };
    }

    // A chart S1 -> T1 -> S2 whose elements link by name.
    struct Chart {
        std::unique_ptr<DCP_CSfcObject> s1 = DCP_NewSfcElement(DCP_KIND_STEP);
        std::unique_ptr<DCP_CSfcObject> t1 = DCP_NewSfcElement(DCP_KIND_TRANSITION);
        std::unique_ptr<DCP_CSfcObject> s2 = DCP_NewSfcElement(DCP_KIND_STEP);
        Chart() {
            s1->SetName("S1"), t1->SetName("T1"), s2->SetName("S2");
            s1->SetSuccessors({"T1"});
            t1->SetPredecessors({"S1"});
            t1->SetSuccessors({"S2"});
            s2->SetPredecessors({"T1"});
        }
        GCOB_BlockList Blocks() const { return DCP_BuildCodeBlocks({s1.get(), t1.get(), s2.get()}); }
    };

    cls_gclb0cio ciOps;
    cls_gctr0tsy pou{&layout, &ctx};
    std::string ciPath, objPath;
};
