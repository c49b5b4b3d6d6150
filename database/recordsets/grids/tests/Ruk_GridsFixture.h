#pragma once
// The fixture database of the grid tests, and a data server double that
// answers from it.
//
//   targets    7 "TGT" (LREAL disabled, offers block 112), 8 "V3"
//              (generation 3, offers block 113)
//   configs    1 (target 7), 2 (target 8), 3 (no target)
//   resources  10 "ResA" and 11 "ResB" (config 1), 12 "ResC" (config 2),
//              13 "ResD" (config 3)
//   POUs       100 "Main" (program of 10), 101 "Fun" (function of 10),
//              102 "FB1" and 103 "SubFB" (blocks of 10; 103 is a sub-block
//              of 102), 104 "FB2" (block of 11), 110 "TON" and 111 "MYSTD"
//              (standard blocks), 112 "TgtFB", 113 "V3FB" (target blocks)
//   types      the 18 elementary types but TIME (2) and SINT (5),
//              20 "Arr" (array of BOOL, 0..7), 21 "Rec" (structure with
//              f1:BOOL and f2:DINT), 22 "RoArr" (read-only array of DINT,
//              1..2)
//   groups     1 "G1", 2 "G2" of resource 10
//   globals of 10 (order): 500 In1 BOOL input group 1 wired %IX1.1
//              [1..10,1..2] retained (1); 501 Out1 DINT output (2);
//              502 LocalEventInputX (3); 503 Ev direction 5 (4); 504 Tm
//              instance of FB1 (5)
//   locals of 100: 510 Loc1 DINT (1), 511 LocB BOOL (2)
//   global of 11: 520 Other BOOL; a binding 500 -> 520 on link 1 (10 -> 11)
//   parameters of FB1: 600 IN (BOOL, input, init "TRUE"), 601 Q (BOOL,
//              output), 602 LocalEventInput_E1 (event input), 603 Vec (DINT
//              input, [0..9]); of Fun: 610 Fun (DINT output), 611 A (DINT
//              input)
//   defines    1 MAXV = 100, 2 MINV = 0
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

inline void Ruk_FillGridsFixture(dao::Database& db) {
    db.Execute(R"SQL(
INSERT INTO [Project] ([RefProject], [Name]) VALUES (1, 'Demo');
INSERT INTO [Target] ([RefTarget], [Name], [IsVelmora3], [Features]) VALUES
    (7, 'TGT', 0, 'FeatureLReal=No,FeatureLInt=Yes,FeatureUnsigned=Yes,FeaturePassword=Yes,Feature6_1499=Yes,FeatureOptCode=Yes'),
    (8, 'V3', 1, '');
INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name], [RefTarget]) VALUES
    (1, 1, 'ConfA', 7), (2, 1, 'ConfB', 8), (3, 1, 'ConfC', 0);
INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES
    (10, 1, 'ResA', 1), (11, 1, 'ResB', 2), (12, 2, 'ResC', 3), (13, 3, 'ResD', 4);
INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [RefLocalization], [Order]) VALUES
    (100, 'Main', 10, 1, 2, 4, 1), (101, 'Fun', 10, 2, 2, 4, 2), (102, 'FB1', 10, 3, 2, 4, 3),
    (103, 'SubFB', 10, 3, 2, 4, 4), (104, 'FB2', 11, 3, 2, 4, 1),
    (110, 'TON', 0, 3, 2, 5, 0), (111, 'MYSTD', 0, 3, 2, 5, 0), (112, 'TgtFB', 0, 3, 2, 2, 0),
    (113, 'V3FB', 0, 3, 2, 2, 0);
INSERT INTO [Function blocks] ([RefPOUs], [RefFather]) VALUES
    (102, 0), (103, 102), (104, 0), (110, 0), (111, 0), (112, 0), (113, 0);
INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (7, 112), (8, 113);
INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1], [RefTypeAccess], [Order]) VALUES
    (1, 'BOOL', 1, 0, 1, 0), (3, 'DINT', 1, 0, 1, 0), (4, 'REAL', 1, 0, 1, 0), (6, 'STRING', 1, 0, 1, 0),
    (7, 'INT', 1, 0, 1, 0), (14, 'LREAL', 1, 0, 1, 0), (8, 'LINT', 1, 0, 1, 0), (9, 'USINT', 1, 0, 1, 0),
    (10, 'UINT', 1, 0, 1, 0), (11, 'UDINT', 1, 0, 1, 0), (12, 'ULINT', 1, 0, 1, 0), (13, 'DATE', 1, 0, 1, 0),
    (15, 'BYTE', 1, 0, 1, 0), (16, 'WORD', 1, 0, 1, 0), (17, 'DWORD', 1, 0, 1, 0), (18, 'LWORD', 1, 0, 1, 0),
    (20, 'Arr', 4, 1, 1, 1), (21, 'Rec', 5, 0, 1, 2), (22, 'RoArr', 4, 3, 3, 3);
INSERT INTO [Array type dimension] ([RefDefType], [RefField], [Start], [End], [Order]) VALUES
    (20, 0, 0, 7, 1), (22, 0, 1, 2, 1);
INSERT INTO [Fields] ([RefField], [RefDefType], [Name], [RefDefType1], [StringSize], [SingleTextLine], [Order]) VALUES
    (1, 21, 'f1', 1, 0, 'first', 1), (2, 21, 'f2', 3, 0, '', 2);
INSERT INTO [Group] ([RefGroup], [RefResource], [Name], [Order]) VALUES (1, 10, 'G1', 1), (2, 10, 'G2', 2);
INSERT INTO [Attributes] ([RefAttribute], [Name]) VALUES (1, 'Read'), (2, 'Write'), (3, 'Free');
INSERT INTO [Direction] ([RefDirection], [Name]) VALUES (1, 'Input'), (2, 'Output'), (3, 'Internal');
INSERT INTO [Parameter direction] ([RefParDirection], [Name], [Order]) VALUES
    (5, 'Event Input', 1), (1, 'Input', 2), (2, 'Hidden', 5), (3, 'Output', 7), (4, 'Local', 8);
INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
                       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup], [Wiring],
                       [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension], [RefLibrary], [Hook],
                       [CRCInitValueType], [CRCInitValueDim]) VALUES
    (500, 'In1', 1, 10, 1, 'first', 'al', 1, 0, 1, 1, 1, '%IX1.1', 'A1', 1, '20(FALSE)', 1, 1, 0, 7, 11, 20),
    (501, 'Out1', 1, 10, 1, '', '', 3, 0, 2, 2, 0, '', '', 0, '', 2, 0, 0, 0, 0, 0),
    (502, 'LocalEventInputX', 1, 10, 1, '', '', 1, 0, 3, 1, 0, '', '', 0, '', 3, 0, 0, 0, 0, 0),
    (503, 'Ev', 1, 10, 1, '', '', 1, 0, 3, 5, 0, '', '', 0, '', 4, 0, 0, 0, 0, 0),
    (504, 'Tm', 2, 10, 1, '', '', 102, 0, 3, 3, 0, '', '', 0, '', 5, 0, 0, 0, 0, 0),
    (510, 'Loc1', 1, 100, 2, '', '', 3, 0, 3, 3, 0, '', '', 0, '', 1, 0, 0, 0, 0, 0),
    (511, 'LocB', 1, 100, 2, '', '', 1, 0, 3, 3, 0, '', '', 0, '', 2, 0, 0, 0, 0, 0),
    (520, 'Other', 1, 11, 1, '', '', 1, 0, 2, 1, 0, '', '', 0, '', 1, 0, 0, 0, 0, 0);
INSERT INTO [Dimension] ([RefSymbols], [Start], [End], [Order]) VALUES (500, 1, 10, 1), (500, 1, 2, 2);
INSERT INTO [Resource links] ([RefResourceLink], [RefStartResource], [RefDesResource]) VALUES (1, 10, 11);
INSERT INTO [Exchange data] ([RefDataLink], [RefSymbolSrc], [RefSymbolDest], [RefResourceLink], [Order]) VALUES
    (1, 500, 520, 1, 1);
INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType],
                                           [RefParDirection], [Order], [RefParamInstance], [InitValue]) VALUES
    (600, 102, 'IN', 'IN', 1, 1, 1, 1, 'TRUE'), (601, 102, 'Q', 'Q', 1, 3, 2, 1, ''),
    (602, 102, 'LocalEventInput_E1', '', 1, 5, 3, 1, ''), (603, 102, 'Vec', 'V', 3, 1, 4, 1, ''),
    (610, 101, 'Fun', '', 3, 3, 1, 1, ''), (611, 101, 'A', '', 3, 1, 2, 1, '');
INSERT INTO [FFB parameters dimension] ([RefParameter], [Start], [End], [Order]) VALUES (603, 0, 9, 1);
INSERT INTO [Defines] ([RefDefine], [Name], [Define], [SingleTextLine], [Order]) VALUES
    (1, 'MAXV', '100', 'upper', 1), (2, 'MINV', '0', '', 2);
)SQL");
}

// A data server double that reads what the grids ask of the server from the
// fixture database, lets a test set the entered attributes of POUs, the
// library types and blocks, and make the order update fail.
class Ruk_GridsServer : public Ruk_TestDataServer {
public:
    explicit Ruk_GridsServer(dao::Database& db) : db_(db) {}

    std::map<int32_t, int32_t> pouStatus;  // entered attributes by POU
    int32_t projectStatus = 1;
    int failOrderUpdate = 0;
    std::vector<Ruk_CTDefinitionType> libraryTypes;
    std::vector<Ruk_CPOUFunctionBlocks> libraryBlocks;
    std::vector<std::string> changedVariables;  // names given to the change hook

    int DsGetTargetFromResource(Ruk_CObList& list, int32_t resource) override {
        Ruk_CTTarget reader(&db_);
        return reader.GetInfoFromSource(&list, resource, "Resources", "Get target from resource",
                                        RUK_SOURCE_QUERY);
    }
    int DsGetDimensionForParameter(Ruk_CObList& list, int32_t parameter, int32_t) override {
        Ruk_CTFFBParameterDimension reader(&db_);
        return reader.GetInfoFromSource(&list, parameter, "Parameters",
                                        "Get dimension from FFB parameters", RUK_SOURCE_QUERY);
    }
    int DsGetBindingForResource(Ruk_CObList& list, int32_t resource) override {
        Ruk_CQBindingForResource reader(&db_);
        return reader.GetInfoFromSource(&list, resource, "Resources", "Get binding for a resource",
                                        RUK_SOURCE_QUERY);
    }
    int DsGetPOUs(Ruk_CObList& list, int32_t resource, int32_t) override {
        ++calls["DsGetPOUs"];
        Ruk_CTPOU reader(&db_);
        return reader.GetInfoFromSource(&list, resource, "Resources", "DsPOUs", RUK_SOURCE_QUERY);
    }
    int DsGetAPOU(Ruk_CObList& list, int32_t pou, int32_t) override {
        Ruk_CTPOU reader(&db_);
        return reader.GetInfoFromSource(&list, pou, "POUs", "Select a POU", RUK_SOURCE_QUERY);
    }
    int DsGetTypesOfAllLibs(Ruk_CObList& list) override {
        for (const auto& t : libraryTypes) list.AddTail(std::make_unique<Ruk_CTDefinitionType>(t));
        return 1;
    }
    int DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList& list, const std::string&, int32_t) override {
        for (const auto& b : libraryBlocks)
            list.AddTail(std::make_unique<Ruk_CPOUFunctionBlocks>(b));
        return 1;
    }
    int DsUpdateOrder(const std::string& table, const std::string& key, int32_t value,
                      const std::string& column, int32_t order) override {
        ++calls["DsUpdateOrder"];
        if (failOrderUpdate) return 0;
        std::string sql;
        DsGetUpdateOrderRequest(sql, table, key, value, column, order);
        db_.Execute(sql);
        return 1;
    }
    void CallHookChangeVar(int32_t kind, const Ruk_CTSymbols& row) override {
        Ruk_TestDataServer::CallHookChangeVar(kind, row);
        changedVariables.push_back(row.m_Name);
    }
    void GetEnteredAttributes(int32_t& project, int32_t, int32_t& resource, int32_t pou,
                              int32_t& status) override {
        ++calls["GetEnteredAttributes"];
        project = projectStatus;
        resource = 1;
        auto it = pouStatus.find(pou);
        status = it == pouStatus.end() ? 1 : it->second;
    }

private:
    dao::Database& db_;
};

// A test database with the fixture.
class Ruk_GridsDatabase : public Ruk_TestDatabase {
public:
    Ruk_GridsDatabase() { Ruk_FillGridsFixture(Db()); }

    // One integer of the first record of `sql`, or -1 when there is none.
    int64_t Scalar(const std::string& sql) { return ruk_test::QueryScalar(Db(), sql); }
    // The first column of every record of `sql`, as texts joined by "|".
    std::string Texts(const std::string& sql) { return ruk_test::QueryColumn(Db(), sql, "|"); }
};

// One grid read: its columns and rows (the rows own the cells the columns
// list, so both live together). A row is found by the text of its cell
// `NameCell`.
template <int NameCell>
struct Ruk_GridRead {
    Ruk_CObList columns;
    Ruk_CObList rows;
    int result = 0;

    Ruk_CFieldInfo* Column(int i) const {
        return columns.GetAt<Ruk_CFieldInfo>(static_cast<size_t>(i));
    }
    Ruk_CRowInfo* Row(const std::string& name) const {
        for (auto* r : rows.OfType<Ruk_CRowInfo>())
            if (r->GetFieldStringValue(NameCell) == name) return r;
        return nullptr;
    }
    // Reads the grid of `rs` from stored query `source` of `db` with one
    // parameter, as the dictionary does; returns (and keeps) GetInfo's answer.
    int Read(Ruk_CGrid& rs, dao::Database& db, const std::string& source,
             const std::string& param = "", int32_t value = 0) {
        Ruk_CQueryParameter qp;
        qp.m_pDatabase = &db;
        qp.m_strSource = source;
        qp.m_cSourceKind = RUK_SOURCE_QUERY;
        qp.m_strParamName1 = param;
        qp.m_lParamValue1 = value;
        qp.m_pResultList = &columns;
        qp.m_pRowList = &rows;
        return result = rs.GetInfo(qp);
    }
};
