/*
 * Builds small type and variable tables in memory, so that a test can name the types it needs
 * instead of loading them. The constructor fills the target layout from the memory model and
 * declares the elementary types. Structures and arrays are then added to the type table, and
 * variables, which look their type up by name, to a second table. A type must therefore be added
 * before anything that refers to it.
 */
#pragma once
// A consumer's type table with the elementary types, structures and arrays,
// and the resource symbol table of its variables, for the configuration
// compiler tests.
#include <gtest/gtest.h>

#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/core/Gctr_TypeTable.h"

struct ResourceTypes {
    explicit ResourceTypes(const DDM_CMemoryModel& m = DDM_CMemoryModel()) : model(m) {
        // The tables were already constructed with the address of the layout; it is filled here,
        // before the first type is declared.
        DDM_SetCompilerLayout(model, false, layout);
        for (const gclb::ElementaryType& t : gclb::ElementaryTypes())
            if (!types.FindByName(t.lookupName))
                types.DeclareSimpleType(t.code, t.lookupName, types.GetCount());
    }

    struct FieldDef {
        const char* name;
        uint32_t type;  // elementary, or 0 with `user`
        cls_gclb0smb* user = nullptr;
        int32_t length = 1;
    };

    cls_gclb0smb* Add(cls_gclb0tsy& table, cls_gclb0smb* s) {
        // The count is taken before the symbol goes in, so the number is its zero-based place: the
        // first symbol of an empty table gets 0.
        s->SetNumber(table.GetCount());
        table.Add(s);
        return s;
    }

    cls_gclb0smb* Structure(const std::string& name, const std::vector<FieldDef>& fields) {
        cls_gclb0smb* s = types.NewSymbol(gclb::OBJ_S);
        s->SetCode(gclb::OBJ_S | gclb::T_NIL);
        s->put_text(name);
        // The structure goes in ahead of its fields: if it gets number 7, its first two fields get
        // 8 and 9.
        Add(types, s);
        s->SetFieldCount(static_cast<int32_t>(fields.size()));
        for (size_t i = 0; i < fields.size(); ++i) {
            cls_gclb0smb* f = types.NewSymbol(gclb::OBJ_V);
            f->SetCode(gclb::OBJ_V | fields[i].type);
            f->put_text(name + "." + fields[i].name);
            f->SetTypeSymbol(fields[i].user
                                 ? fields[i].user
                                 : types.FindByName(cls_gclb0smb::TypeName(fields[i].type)));
            f->SetLength(fields[i].length);
            f->ComputeSize();
            Add(types, f);
            s->AddField(static_cast<int32_t>(i), f);
        }
        // Comes last, when the fields have their types, lengths and sizes.
        s->ComputeSize();
        return s;
    }

    cls_gclb0smb* Array(const std::string& name, const std::string& element, int32_t low,
                        int32_t high) {
        cls_gclb0smb* a = types.NewSymbol(gclb::OBJ_A);
        cls_gclb0smb* e = types.FindByName(element);
        // Only an elementary element puts its type into the array's code; for a structure, an
        // array or an unknown name that part is 0.
        a->SetCode(gclb::OBJ_A | (e && e->GetObject() == gclb::OBJ_V ? e->GetType() : 0));
        a->put_text(name);
        a->SetTypeSymbol(e);
        a->SetCount(1);
        a->SetLowBound(0, low);
        a->SetHighBound(0, high);
        a->ComputeSize();
        return Add(types, a);
    }

    // A global variable of the resource of an elementary or a named type.
    cls_gclb0smb* Variable(const std::string& name, const std::string& typeName,
                           int32_t length = 1) {
        cls_gclb0smb* t = types.FindByName(typeName);
        cls_gclb0smb* v = vars.NewSymbol(gclb::OBJ_V);
        const bool elementary = t && t->GetObject() == gclb::OBJ_V;
        v->SetCode(gclb::OBJ_V | gclb::STO_G | gclb::ATT_INTERN | gclb::ACC_F |
                   (elementary ? t->GetType() : 0));
        v->put_text(name);
        v->SetTypeSymbol(t);
        // With an unknown type name the variable is still added, but without a stored type number.
        if (t) v->SetStoredTypeNumber(t->GetNumber());
        v->SetLength(length);
        v->ComputeSize();
        return Add(vars, v);
    }

    DDM_CMemoryModel model;
    gclb::TargetLayout layout;
    // Declared after the layout because members are constructed in this order and both tables take
    // its address.
    cls_gctr0typ types{&layout};
    cls_gclb0tsy vars{&layout};
};

struct TypeFixture : ::testing::Test, ResourceTypes {};
