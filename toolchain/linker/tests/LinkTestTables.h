#pragma once
// Hand-built compiler tables for the link data's tests: a type table with
// the elementary types a resource uses, block tables and symbol tables of a
// global file and of POUs, built symbol by symbol.
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/linker/Dlk_LinkData.h"
#include "toolchain/linker/tests/RecordBytes.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace link_tables {

using namespace gclb;

// Type numbers of the type table.
enum : int32_t {
    TY_BOOL = 1,
    TY_DINT = 2,
    TY_STRING = 3,
    TY_SINT = 4,
    TY_STEP = 5,
    TY_TRANS = 6,
    TY_NIL = 7,
    TY_TYPVA = 8,
    TY_REC = 9,
    TY_TAB = 10,
    TY_TON = 11,
    TY_USER = 12,  // a type no code stands for
    TY_NEXT = 20,  // the first number the tests give their own types
};

inline cls_gclb0smb* Put(cls_gclb0tsy& table, uint32_t object, uint32_t bits, const std::string& name, int32_t number,
                         int32_t size = 0) {
    cls_gclb0smb* s = table.NewSymbol(object);
    s->SetCode(object | bits);
    s->put_text(name);
    s->SetNumber(number);
    s->SetSize(size);
    table.Add(s);
    return s;
}

inline void FillTypes(cls_gclb0tsy& types) {
    Put(types, OBJ_V, T_BOOL, "BOOL", TY_BOOL, 1);
    Put(types, OBJ_V, T_DINT, "DINT", TY_DINT, 4);
    Put(types, OBJ_V, T_STRING, "STRING", TY_STRING, 255);
    Put(types, OBJ_V, T_SINT, "SINT", TY_SINT, 1);
    Put(types, OBJ_S, 0, "_STEP_TYPE", TY_STEP, 4);
    Put(types, OBJ_S, 0, "_TRANSITION_TYPE", TY_TRANS, 4);
    Put(types, OBJ_V, T_NIL, "NIL", TY_NIL, 4);
    Put(types, OBJ_V, T_TYPVA, "__TYPVA", TY_TYPVA, 8);
    Put(types, OBJ_S, 0, "REC", TY_REC, 8);
    cls_gclb0smb* tab = Put(types, OBJ_A, 0, "TAB", TY_TAB, 40);
    tab->SetTypeSymbol(types.GetAt(TY_DINT));
    Put(types, OBJ_S, 0, "TON", TY_TON, 16);
    Put(types, OBJ_V, 0, "ODD", TY_USER, 2);
}

// A resource's I/O data file, the BOOL IN1 (attribute code `attribute`)
// alone in the first group, and its global variable file with LEVEL (DINT).
inline void WriteIoAndGlobalFiles(const std::string& folder, const std::string& extension, uint16_t attribute = 0) {
    WriteFile(folder + "/IO" + extension,
              Cat({R(10, Sz("IO")), R(14), VarRecord(31, TY_BOOL, 1, 0, attribute, "IN1"), R(16), R(12),
                   R(53, Le16(0)), R(50, Le32(0)), R(54, Le32(1)), R(54, Le32(0)), R(54, Le32(0)), R(20, {1}),
                   R(13), R(11)}));
    WriteFile(folder + "/GlobalVariable" + extension,
              Cat({R(10, Sz("GV")), VarRecord(31, TY_DINT, 4, 1, 0, "LEVEL"), R(12), R(11)}));
}

// A variable of the storage and type; `code` is the elementary type field.
inline cls_gclb0smb* Var(cls_gclb0tsy& table, const std::string& name, int32_t number, uint32_t storage,
                         int32_t type, uint32_t code = 0, int32_t size = 4, uint32_t object = OBJ_V) {
    cls_gclb0smb* s = Put(table, object, storage | code | ACC_F | ATT_INTERN, name, number, size);
    s->SetStoredTypeNumber(type);
    return s;
}

// The tables of a resource and its link data: the type table filled, the
// block table serving as the function block type table too.
class TablesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FillTypes(types);
        link.SetTypeTable(&types);
        link.SetBlockTable(&blocks);
        link.SetFbTypeTable(&blocks);
    }

    cls_gclb0tsy types, blocks, globals, main, other;
    Dlk_CLinkData link;
};

// A resource's build folder, "Res1" below `tag` in the test folder, with
// the type table filled, a block table, the message file and a memory
// model of 1028 bytes of system memory and a reserve of 100.
class ResourceFolderTest : public ::testing::Test {
protected:
    void MakeFolder(const std::string& tag) {
        folder = std::filesystem::path(::testing::TempDir()) / tag / "Res1";
        std::filesystem::remove_all(folder.parent_path());
        std::filesystem::create_directories(folder);
        FillTypes(types);
        errors.SetErrorFilePath(kMessageFile);
        model.m_lSM = 1028;
        model.m_lOnLineMemoryVariable = 100;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder.parent_path(), ignored);
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    static std::string Read(const std::string& path) {
        const Bytes b = ReadFile(path);
        return {b.begin(), b.end()};
    }
    // The object file of the POU `name` with a local COUNT (DINT), and its
    // entry of the resource POU list.
    Drb_CResourcePou WritePouFile(const std::string& name, int32_t number) const {
        WriteFile(Path(name + ".xtc"),
                  Cat({R(10, Sz(name)), VarRecord(32, TY_DINT, 4, 0, 0, "COUNT"), R(12), R(13), R(19), R(11)}));
        Drb_CResourcePou pou;
        pou.m_strName = name;
        pou.m_strPath = Path(name + ".xtc");
        pou.m_lNumber = number;
        return pou;
    }

    std::filesystem::path folder;
    cls_gclb0tsy types, blocks;
    DDM_CMemoryModel model;
    ERR_CError errors;
    Tov_CCollectingSink sink;
};

}  // namespace link_tables
