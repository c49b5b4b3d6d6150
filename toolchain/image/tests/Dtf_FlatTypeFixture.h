#pragma once
// Types for the tests of the type walker, the flattened type tool and the
// aggregate initial value parser: the configuration tests' type table with
// its elementary types, structures and arrays, plus function blocks with
// their instance structures and array members, a way to make types hold
// each other, and the trace lines written meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toolchain/config/tests/TypeFixture.h"
#include "platform/trace/QzCTrace.h"

namespace dtf_fixture {

struct ImageTypes : ResourceTypes {
    // A block's array member (kind A): its own bounds, the element type as
    // its type symbol.
    cls_gclb0smb* ArrayMember(const std::string& name, const std::string& element, int32_t low,
                              int32_t high) {
        cls_gclb0smb* m = types.NewSymbol(gclb::OBJ_A);
        cls_gclb0smb* e = types.FindByName(element);
        m->SetCode(gclb::OBJ_A | gclb::STO_L |
                   (e && e->GetObject() == gclb::OBJ_V ? e->GetType() : 0));
        m->put_text(name);
        m->SetTypeSymbol(e);
        m->SetCount(1);
        m->SetLowBound(0, low);
        m->SetHighBound(0, high);
        m->ComputeSize();
        return Add(types, m);
    }

    // A field of a user type, for StructureOf.
    cls_gclb0smb* UserField(const std::string& name, cls_gclb0smb* type) {
        cls_gclb0smb* f = types.NewSymbol(gclb::OBJ_V);
        f->SetCode(gclb::OBJ_V);
        f->put_text(name);
        f->SetTypeSymbol(type);
        f->ComputeSize();
        return Add(types, f);
    }

    // A structure of fields made beforehand.
    cls_gclb0smb* StructureOf(const std::string& name, const std::vector<cls_gclb0smb*>& fields) {
        cls_gclb0smb* s = types.NewSymbol(gclb::OBJ_S);
        s->SetCode(gclb::OBJ_S | gclb::GEN_T);
        s->put_text(name);
        Add(types, s);
        s->SetFieldCount(static_cast<int32_t>(fields.size()));
        for (size_t i = 0; i < fields.size(); ++i) s->AddField(static_cast<int32_t>(i), fields[i]);
        s->ComputeSize();
        return s;
    }

    // A function block (kind B) whose instance type is `instance`.
    cls_gclb0smb* Block(cls_gclb0smb* instance) {
        cls_gclb0smb* b = blocks.NewSymbol(gclb::OBJ_B);
        b->SetCode(gclb::OBJ_B);
        b->put_text(instance->GetName());
        b->SetTypeSymbol(instance);
        b->SetSize(instance->GetSize());
        return Add(blocks, b);
    }

    // Field `index` of `structure` becomes of type `type` (for types that
    // hold each other, which no declaration makes).
    static void Retype(cls_gclb0smb* structure, int32_t index, cls_gclb0smb* type) {
        structure->GetField(index)->SetTypeSymbol(type);
    }

    cls_gclb0smb* Type(const std::string& name) const { return types.FindByName(name); }

    // Types that hold themselves, which no declaration makes; each returns
    // the type to start from. S { I : INT; ME : S }
    cls_gclb0smb* SelfHolding() {
        cls_gclb0smb* s = Structure("S", {{"I", gclb::T_INT}, {"ME", gclb::T_INT}});
        Retype(s, 1, s);
        return s;
    }
    // A { I : INT; B : B }, B { A : A; J : INT }
    cls_gclb0smb* MutuallyHolding() {
        cls_gclb0smb* a = Structure("A", {{"I", gclb::T_INT}, {"B", gclb::T_INT}});
        cls_gclb0smb* b = Structure("B", {{"A", 0, a}, {"J", gclb::T_INT}});
        Retype(a, 1, b);
        return a;
    }
    // S { I : INT; L : LIST }, LIST = ARRAY [0..1] OF S
    cls_gclb0smb* HeldThroughArray() {
        cls_gclb0smb* s = Structure("S", {{"I", gclb::T_INT}, {"L", gclb::T_INT}});
        Retype(s, 1, Array("LIST", "S", 0, 1));
        return s;
    }
    // FB { I : FB } as a function block
    cls_gclb0smb* HeldThroughBlock() {
        cls_gclb0smb* fb = StructureOf("FB", {UserField("FB.I", Type("INT"))});
        Retype(fb, 0, Block(fb));
        return Block(fb);
    }
    using Maker = cls_gclb0smb* (ImageTypes::*)();

    cls_gclb0tsy blocks{&layout};
};

// The trace lines written while it lives.
class TraceCapture {
public:
    TraceCapture() : m_path(std::string(::testing::TempDir()) + "dtf_trace.txt") {
        std::filesystem::remove(m_path);
        plat::trace::SetTraceFile(m_path);
    }
    ~TraceCapture() {
        plat::trace::SetTraceFile("");
        std::filesystem::remove(m_path);
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(m_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::string m_path;
};

}  // namespace dtf_fixture
