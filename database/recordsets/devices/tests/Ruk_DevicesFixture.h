#pragma once
// The fixture database of the device-instance, binding and type-code tests:
// a new project database holding
//
//   resources  10 (configuration 1), 11 (configuration 1), 12 (configuration 2)
//   types      elementary 1 BOOL, 2 SINT, 3 DINT, 4 REAL, 5 TIME, 6 STRING,
//              7 INT, 14 LREAL, 30 "WORD" (a key above the fixed ones),
//              31 "DINT_ALIAS" (elementary, a name of no elementary type),
//              50 "Rec" (structure)
//   variables  of resource 10: 500 "Existing" (order 1), 501 "Other" (order 4)
//   devices    20 DI8 (BOOL input, 8 max), 21 AO4 (REAL output, 4 max),
//              22 STR (Rec input), 23 DW (WORD output, 2 max),
//              24 TIM (TIME, direction 3), 25 BOARD (complex, option 2:
//              20 at board order 0, 21 at 1, 23 at 2),
//              26 BOARD3 (complex, option 3: 21 at order 0, 23 at order 1)
//   values     device parameter values of instance 900 (see the tests)
//
// and a data server double whose type conversion maps the elementary types
// to their standard numbers.
#include <cstdint>
#include <map>
#include <string>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/testing/Ruk_TestDataServer.h"
#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"

inline void Ruk_FillDevicesFixture(dao::Database& db) {
    db.Execute(R"SQL(
INSERT INTO [Configurations] ([RefConfiguration], [Name]) VALUES (1, 'C1'), (2, 'C2');
INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name]) VALUES (10, 1, 'R10'), (11, 1, 'R11'), (12, 2, 'R12');
INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType]) VALUES
    (1, 'BOOL', 1), (2, 'SINT', 1), (3, 'DINT', 1), (4, 'REAL', 1), (5, 'TIME', 1), (6, 'STRING', 1),
    (7, 'INT', 1), (14, 'LREAL', 1), (30, 'WORD', 1), (31, 'DINT_ALIAS', 1), (50, 'Rec', 5);
INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType], [Order]) VALUES
    (500, 'Existing', 1, 10, 1, 1, 1), (501, 'Other', 1, 10, 1, 3, 4);
INSERT INTO [I/O device] ([RefDevice], [Name], [RefDefType], [RefDirection], [NbMinChannel], [NbMaxChannel],
                          [IsSimple], [ComplexOption], [RefTarget]) VALUES
    (20, 'DI8', 1, 1, 1, 8, 1, 1, 1),
    (21, 'AO4', 4, 2, 1, 4, 1, 1, 1),
    (22, 'STR', 50, 1, 1, 2, 1, 1, 1),
    (23, 'DW', 30, 2, 1, 2, 1, 1, 1),
    (24, 'TIM', 5, 3, 1, 2, 1, 1, 1),
    (25, 'BOARD', 1, 1, 1, 8, 0, 2, 1),
    (26, 'BOARD3', 1, 1, 1, 8, 0, 3, 1);
INSERT INTO [BoardList] ([RefCpxDevice], [RefSpeDevice], [Order]) VALUES
    (25, 21, 1), (25, 20, 0), (25, 23, 2), (26, 21, 0), (26, 23, 1);
)SQL");
}

// A data server whose type conversion does what the real one does.
class Ruk_DevicesDataServer : public Ruk_TestDataServer {
public:
    int DsGetTypesConversionToRuk_STD(Ruk_CObList& types, std::map<int32_t, int32_t>& map) override {
        ++calls["DsGetTypesConversionToRuk_STD"];
        for (const auto* t : types.OfType<Ruk_CTDefinitionType>()) {
            if (t->m_RefDataType != 1) continue;
            int32_t standard = t->m_RefDefType;
            if (standard > 6) Ruk_IDataServerServices::GetElementaryReferenceFromName(t->m_Name, standard);
            if (standard != 0) map[t->m_RefDefType] = standard;
        }
        return 1;
    }
};

class Ruk_DevicesFixtureDb : public Ruk_TestDatabase {
public:
    Ruk_DevicesFixtureDb() { Ruk_FillDevicesFixture(Db()); }

    // Number of rows of `table` that `filter` selects.
    int32_t Count(const std::string& table, const std::string& filter = "") {
        return ruk_test::TableCount(Db(), table, filter);
    }
    // One value of the first row of an SQL query ("" when none).
    std::string Value(const std::string& sql) { return ruk_test::QueryText(Db(), sql, ""); }
};
