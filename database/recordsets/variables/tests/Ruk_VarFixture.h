#pragma once
// The fixture database of the variable record-set tests: a new project
// database holding
//
//   project    1; configurations 1 (project 1, target 7), 2 (project 1)
//   resources  10 "ResA" (config 1), 11 "ResB" (config 1), 12 "ResC"
//              (config 2, no variables)
//   POUs       100 "Main" (resource 10, program), 101 "~~~~~Fun" (resource
//              10, function), 102 "FB1" (resource 10, block), 105 "CBlock"
//              (C block of target 7), 106 "CFun" (C function of target 7)
//   group      1 "G1" of resource 10
//   types      1 BOOL, 3 DINT, 20 "Arr" (array of BOOL, 0..7), 21 "Rec"
//              (structure), 22 "Arr2" (array of DINT, 0..1 x 0..2)
//   globals of resource 10 (order in brackets):
//     500 In1   BOOL, input, wired %IX1.2, group 1, address "A1",
//               one dimension row 0..0 (1)
//     501 Out1  BOOL, output, address "a1" (2)
//     502 ArrV  type Arr, input (3)
//     503 Tm    instance of FB1 (4)
//     504 Vec   BOOL, input, dimension 0..3 (5)
//     505 Mat   DINT, output, dimensions 1..2 and 1..3, RefLibrary and
//               Hook NULL (7)
//     506 St    type Rec, internal (6)
//     507 CInst instance of CBlock (8)
//   locals of POU 100: 510 Loc1 DINT (1), 511 LocArr type Arr (2), 512 LocTm
//               instance of FB1 (3), 513 LocIn BOOL wired %QX2.1 (4)
//   global of resource 11: 520 Other BOOL output wired %QX1.0 (1)
//   I/O        channels of 500 (instance 40, device 30, order 2, gains 1.5,
//              2.5, 0.5) and 520 (instance 41); 513 has none; instance 40
//              (device 30 "DIN", index 1) sits at board position 3 of the
//              complex instance 42 (device 32 "Board", index 2)
//   exchange   500 -> 520 on network 60 "Net1"; imported binding to 501;
//              exported binding of 504
//   parameters 600 "IN" and 601 "Q" of FB1, 602 "Sub" (instance of CBlock,
//              in FB1)
//   look-ups   "Format" 1 "Int", 2 "Hex"; parameter directions 1 Input
//              (order 2), 3 Output (order 3), 5 Event Input (order 1)
#include <cstdint>
#include <string>

#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"

inline void Ruk_FillVarFixture(dao::Database& db) {
    db.Execute(R"SQL(
INSERT INTO [Project] ([RefProject], [Name]) VALUES (1, 'Demo');
INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name], [RefTarget]) VALUES
    (1, 1, 'ConfA', 7), (2, 1, 'ConfB', 8);
INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES
    (10, 1, 'ResA', 3), (11, 1, 'ResB', 4), (12, 2, 'ResC', 5);
INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLocalization]) VALUES
    (100, 'Main', 10, 1, 4), (101, '~~~~~Fun', 10, 2, 4), (102, 'FB1', 10, 3, 4),
    (105, 'CBlock', 0, 3, 2), (106, 'CFun', 0, 2, 2);
INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (7, 105), (7, 106), (8, 102);
INSERT INTO [Group] ([RefGroup], [RefResource], [Name]) VALUES (1, 10, 'G1');
INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1]) VALUES
    (1, 'BOOL', 1, 0), (3, 'DINT', 1, 0), (20, 'Arr', 4, 1), (21, 'Rec', 5, 0), (22, 'Arr2', 4, 3);
INSERT INTO [Array type dimension] ([RefDefType], [Start], [End], [Order]) VALUES
    (20, 0, 7, 1), (22, 0, 1, 1), (22, 0, 2, 2);
INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
                       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup], [Wiring],
                       [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension], [RefLibrary], [Hook],
                       [CRCInitValueType], [CRCInitValueDim]) VALUES
    (500, 'In1', 1, 10, 1, 'first', 'al', 1, 0, 1, 1, 1, '%IX1.2', 'A1', 1, 'TRUE', 1, 0, 0, 5, 11, 12),
    (501, 'Out1', 1, 10, 1, '', '', 1, 0, 2, 2, 0, '', 'a1', 0, '', 2, 0, 0, 0, 0, 0),
    (502, 'ArrV', 1, 10, 1, '', '', 20, 0, 3, 1, 0, '', '', 0, '', 3, 0, 0, 0, 0, 0),
    (503, 'Tm', 2, 10, 1, '', '', 102, 0, 3, 3, 0, '', '', 0, '', 4, 0, 0, 0, 0, 0),
    (504, 'Vec', 1, 10, 1, '', '', 1, 0, 1, 1, 0, '', '', 0, '', 5, 1, 0, 0, 0, 0),
    (505, 'Mat', 1, 10, 1, '', '', 3, 0, 3, 2, 0, '', '', 0, '', 7, 1, NULL, NULL, 0, 0),
    (506, 'St', 1, 10, 1, '', '', 21, 0, 3, 3, 0, '', '', 0, '', 6, 0, 0, 0, 0, 0),
    (507, 'CInst', 2, 10, 1, '', '', 105, 0, 3, 3, 0, '', '', 0, '', 8, 0, 0, 0, 0, 0),
    (510, 'Loc1', 1, 100, 2, '', '', 3, 0, 3, 3, 0, '', '', 0, '', 1, 0, 0, 0, 0, 0),
    (511, 'LocArr', 1, 100, 2, '', '', 20, 0, 3, 3, 0, '', '', 0, '', 2, 0, 0, 0, 0, 0),
    (512, 'LocTm', 2, 100, 2, '', '', 102, 0, 3, 3, 0, '', '', 0, '', 3, 0, 0, 0, 0, 0),
    (513, 'LocIn', 1, 100, 2, '', '', 1, 0, 3, 2, 0, '%QX2.1', '', 0, '', 4, 0, 0, 0, 0, 0),
    (520, 'Other', 1, 11, 1, '', '', 1, 0, 2, 2, 0, '%QX1.0', '', 0, '', 1, 0, 0, 0, 0, 0);
INSERT INTO [Dimension] ([RefSymbols], [Start], [End], [Order]) VALUES
    (500, 0, 0, 1), (504, 0, 3, 1), (505, 1, 2, 1), (505, 1, 3, 2);
INSERT INTO [I/O device] ([RefDevice], [Name]) VALUES (30, 'DIN'), (32, 'Board');
INSERT INTO [Instance of device] ([RefInstance], [RefDevice], [RefResource], [Index]) VALUES
    (40, 30, 10, 1), (41, 30, 11, 1), (42, 32, 10, 2);
INSERT INTO [ComplexInstanceList] ([RefCpxInstance], [RefSpleInstance], [Order]) VALUES (42, 40, 3);
INSERT INTO [I/O Symbols] ([RefSymbols], [Gaina], [Gainb], [Offset], [RefConvFunction], [RefInstance], [Order],
                           [RefDevice], [Gainaf], [Gainbf], [Offsetf], [PhysicalOrder]) VALUES
    (500, 1, 2, 3, 0, 40, 2, 30, 1.5, 2.5, 0.5, 2), (520, 1, 1, 0, 0, 41, 0, 30, 1.0, 1.0, 0.0, 0);
INSERT INTO [Network] ([RefNet], [Name]) VALUES (60, 'Net1');
INSERT INTO [Exchange data] ([RefDataLink], [RefSymbolSrc], [RefSymbolDest], [RefNet], [RefResourceLink], [Order])
    VALUES (1, 500, 520, 60, 70, 1);
INSERT INTO [ImportedBindingVars] ([RefImportedBindingVar], [RefSymbolVarTo]) VALUES (1, 501);
INSERT INTO [ExportedBindingVars] ([RefExportedBindingVar], [RefSymbol]) VALUES (1, 504);
INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType], [RefParDirection],
                                           [Order], [RefParamInstance], [InitValue]) VALUES
    (600, 102, 'IN', 1, 1, 1, 1, ''), (601, 102, 'Q', 1, 3, 2, 1, ''), (602, 102, 'Sub', 105, 4, 3, 2, 'x');
INSERT INTO [Format] ([RefFormat], [Name]) VALUES (1, 'Int'), (2, 'Hex');
INSERT INTO [Parameter direction] ([RefParDirection], [Name], [Order]) VALUES
    (1, 'Input', 2), (3, 'Output', 3), (5, 'Event Input', 1);
)SQL");
}

// A test database with the fixture, and the messages shown while it lives.
class Ruk_VarDatabase : public Ruk_TestDatabase {
public:
    Ruk_VarDatabase() { Ruk_FillVarFixture(Db()); }

    // One integer of the first record of `sql`, or -1 when there is none.
    int64_t Scalar(const std::string& sql) { return ruk_test::QueryScalar(Db(), sql); }
    // Its first text, or "<none>".
    std::string Text(const std::string& sql) { return ruk_test::QueryText(Db(), sql); }
};
