#pragma once
// The fixture database of the project, configuration, resource and POU
// record-set tests: a new project database holding
//
//   project    1 "Demo" (status NULL, version "5.2")
//   configs    1 "ConfA" (project 1, target 7), 2 "ConfB" (project 1,
//              target 8), 3 "ConfC" (project 2, target 7, RefTarget set
//              later to NULL by the tests that need it)
//   resources  10 "ResA" (config 1, number 2, modification date NULL),
//              11 "ResB" (config 1, number 1), 12 "ResC" (config 2)
//   properties resource 10 with NULL "OnLineMemoryVariable" and
//              "FBDBehaviorMode"; resource 11 with set values
//   POUs       100 "Main" (resource 10, program, order 2), 101 "Helper"
//              (resource 10, function, order 1), 102 "TON" (standard block,
//              localization 2), 103 "MyTimer" (resource 10, block, order 0,
//              group NULL), 104 "StdFun" (localization 5), 105 "CBlock"
//              (C block, localization 2), 110 "ton" (project block of
//              resource 11, named like the standard one), 106 "SysFun"
//              (system function, localization 1)
//   programs   100 (order 1, no father)
//   targets    (7, 102), (7, 105), (8, 103), (8, 105) in "TargetPOUList"
//   look-ups   POU types 1-3, languages 1-2, reserved words "IF", "O'Brien"
//   variables  200 instance of 110 (project), 201 instance of 110 (library
//              3), 202 instance of 103, 203 ordinary BOOL variable
//   parameters 300 instance parameter of type 110 (project), 301 the same
//              from library 3, 302 typed parameter
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"

inline void Ruk_FillArchFixture(dao::Database& db) {
    db.Execute(R"SQL(
INSERT INTO [Project] ([RefProject], [Name], [SingleTextLine], [Comment], [VersionNb], [Status], [DBVersion],
                       [Password], [ReadOnly], [LegacyBindings], [VSCStatus], [VSCPath], [VSCName],
                       [VelscopeProjectName])
    VALUES (1, 'Demo', 'one line', 'comment', 3, NULL, '5.2', 'pw', 0, 0, 'N', 'vp', 'vn', 'velscope');
INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name], [RefTarget], [IsVelmora3]) VALUES
    (1, 1, 'ConfA', 7, 1), (2, 1, 'ConfB', 8, 0), (3, 2, 'ConfC', 7, 0);
INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [Address], [ResourceNb], [LastModifDate],
                         [UserName]) VALUES
    (10, 1, 'ResA', 'addrA', 2, NULL, 'anna'), (11, 1, 'ResB', 'addrB', 1, 1000, 'bob'),
    (12, 2, 'ResC', 'addrC', 1, 2000, 'carl');
INSERT INTO [Resource properties] ([RefResource], [OnLineMemoryVariable], [FBDBehaviorMode]) VALUES (10, NULL, NULL);
INSERT INTO [Resource properties] ([RefResource], [Test], [NbStErrors], [MemRetain], [OnLineMemoryVariable],
                                   [FBDBehaviorMode]) VALUES (11, 0, 4, 'retain', 1024, 3);
INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [RefLocalization], [Order],
                    [GroupName], [RefPOUGroup]) VALUES
    (100, 'Main', 10, 1, 2, 4, 2, 'g', 5), (101, 'Helper', 10, 2, 2, 4, 1, '', 0),
    (102, 'TON', 0, 3, 6, 2, 0, '', 0), (103, 'MyTimer', 10, 3, 5, 4, 0, '', NULL),
    (104, 'StdFun', 0, 2, 6, 5, 0, '', 0), (105, 'CBlock', 0, 3, 6, 2, 0, '', 0),
    (110, 'ton', 11, 3, 2, 4, 0, '', 0), (106, 'SysFun', 0, 2, 6, 1, 0, '', 0);
INSERT INTO [Programs] ([RefPOUs], [Order], [RefFather]) VALUES (100, 1, 0);
INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (7, 102), (7, 105), (8, 103), (8, 105);
INSERT INTO [POUs type] ([RefPOUType], [Name]) VALUES (1, 'Program'), (2, 'Function'), (3, 'Function block');
INSERT INTO [Languages] ([RefLanguage], [Name]) VALUES (1, 'SFC'), (2, 'ST');
INSERT INTO [Reserved words] ([RefReservedwords], [Name]) VALUES (1, 'IF'), (2, 'O''Brien');
INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType],
                       [InitialValue], [HasDimension], [RefLibrary], [Hook]) VALUES
    (200, 'Timer1', 2, 11, 1, 110, 'init', 1, 0, 7), (201, 'LibTimer', 2, 11, 1, 110, '', 0, 3, 0),
    (202, 'Timer2', 2, 10, 1, 103, '', 0, 0, 0), (203, 'Flag', 1, 10, 1, 110, '', 0, 0, 0);
INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType], [RefParDirection],
                                           [RefParamInstance], [RefLibrary]) VALUES
    (300, 103, 'Inner', 110, 4, 2, 0), (301, 103, 'LibInner', 110, 4, 2, 3), (302, 103, 'In1', 110, 1, 1, 0);
)SQL");
}

// A test database with the fixture, and the messages shown while it lives.
class Ruk_ArchDatabase : public Ruk_TestDatabase {
public:
    Ruk_ArchDatabase() { Ruk_FillArchFixture(Db()); }

    // One integer of one record, or -1 when the record is missing (0 when
    // it is null).
    int64_t Scalar(const std::string& sql) {
        return ruk_test::QueryScalar(Db(), sql, ruk_test::NullScalar::Value);
    }
    // Its first text, or "<none>".
    std::string Text(const std::string& sql) { return ruk_test::QueryText(Db(), sql); }
};
