#pragma once
// The fixture database of the target, parameter and I/O record-set tests: a
// new project database with a small architecture (one configuration with two
// resources), three targets, the parameter definitions of two networks with
// values, and the I/O devices and instances of one resource with their
// channels and variables.
//
//   targets   1 "Simulator" (no feature text), 2 "mixedCase" (generation 3,
//             no feature text), 3 "Vm3Feat" (generation 3, LReal only)
//   config    1 (target 2) with resources 10 and 11; config 2 (target 1)
//   POUs      100 in resource 10; 101 belongs to target 3 (TargetPOUList)
//   devices   20, 21 simple (target 1); 22 complex made of 21 (order 1) and
//             20 (order 2); 23 with null channel counts and option;
//             24 of target 2
//   instances 30 (device 20, resource 10, order 2), 31 (device 22,
//             resource 10, order 1) with members 32 (device 20, order 1)
//             and 33 (device 21, order 2); 34 (device 20, resource 11)
//   channels  variables 40, 41 on instance 30 (channels 1, 0), 42 on member
//             32; variable 41 has two dimensions and array type 50 with one
//             dimension; channel 40 converts with POU 100
#include <string>

#include "database/recordsets/base/testing/Ruk_TestDatabase.h"

inline void Ruk_FillTargetsFixture(dao::Database& db) {
    db.Execute(R"SQL(
INSERT INTO [Configurations] ([RefConfiguration], [Name], [RefTarget]) VALUES (1, 'Config1', 2), (2, 'Config2', 1);
INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [ResourceNb]) VALUES
    (10, 1, 'Res10', 1), (11, 1, 'Res11', 2), (12, 2, 'Res12', 1);
INSERT INTO [Target] ([RefTarget], [Name], [IsVelmora3], [Features], [MaxParam]) VALUES
    (1, 'Simulator', 0, '', 128), (2, 'mixedCase', 1, '', 64), (3, 'Vm3Feat', 1, 'FeatureLReal=Yes', 32);
INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource]) VALUES (100, 'Prog', 10), (101, 'Conv', 0);
INSERT INTO [TargetPOUList] ([RefTarget], [RefPOU]) VALUES (3, 101);

INSERT INTO [Net parameters] ([RefNetParameters], [Name], [RefNet], [Number], [RefAccess]) VALUES
    (1, 'NP1', 5, 2, 1), (2, 'NP2', 5, 1, 2), (3, 'NP3', 6, 1, 1);
INSERT INTO [ConnectPara] ([RefConnectPara], [Name], [RefNet], [Number]) VALUES
    (1, 'CP1', 5, 2), (2, 'CP2', 5, 1), (3, 'CP3', 6, 1);
INSERT INTO [ResNetPara] ([RefResNetPara], [Name], [RefNet], [Number]) VALUES
    (1, 'RP1', 5, 2), (2, 'RP2', 5, 1), (3, 'RP3', 6, 1);
INSERT INTO [VarNetPara] ([RefVarNetPara], [Name], [RefNet], [Number]) VALUES
    (1, 'VP1', 5, 2), (2, 'VP2', 5, 1), (3, 'VP3', 6, 1);
INSERT INTO [OEM parameter] ([RefOemParameter], [Name], [RefDevice], [Number], [RefAccess]) VALUES
    (1, 'OP1', 20, 2, 1), (2, 'OP2', 20, 1, 2), (3, 'OP3', 21, 1, 1);
INSERT INTO [ResPara] ([RefPara], [Name], [RefTarget], [Number], [RefAccess]) VALUES
    (1, 'RES1', 1, 2, 1), (2, 'RES2', 1, 1, 2), (3, 'RES3', 1, 3, 3), (4, 'RES4', 2, 1, 1);
INSERT INTO [Instance of Net parameters] VALUES (7, 2, 'a'), (7, 1, 'b'), (8, 1, 'c');
INSERT INTO [Instance of ConnectPara] VALUES (9, 1, 'a', 2), (9, 1, 'b', 1), (9, 2, 'c', 0), (8, 1, 'd', 0);
INSERT INTO [Instance of ConnectPara for a resource] VALUES (10, 2, 'a'), (10, 1, 'b'), (11, 1, 'c');
INSERT INTO [Instance of ResNetPara] VALUES (10, 3, 'a'), (10, 1, 'b'), (10, 2, 'c'), (11, 1, 'd');
INSERT INTO [Instance of VarNetPara] VALUES (60, 2, 'a'), (60, 1, 'b'), (61, 1, 'c');
INSERT INTO [Instance of Exported VarNetPara] VALUES (70, 2, 1, 'a'), (70, 1, 2, 'b'), (71, 3, 1, 'c');
INSERT INTO [Instance of ResPara] VALUES (10, 2, 'a'), (10, 1, 'b'), (11, 1, 'c');
INSERT INTO [Instance of Oem parameters] VALUES (30, 2, 'a'), (30, 1, 'b'), (32, 1, 'c');
INSERT INTO [ResTGDNet] VALUES (10, 5), (11, 6), (12, 5);

INSERT INTO [I/O device] ([RefDevice], [Name], [RefDefType], [RefDirection], [NbMinChannel], [NbMaxChannel],
                          [IsSimple], [ComplexOption], [RefTarget], [DriverName], [PackageName]) VALUES
    (20, 'DI8', 1, 1, 1, 8, 1, 1, 1, 'drv', 'pkg'),
    (21, 'DO8', 1, 2, 1, 8, 1, 1, 1, 'drv', 'pkg'),
    (22, 'Board', 1, 1, 2, 2, 0, 2, 1, 'drv', 'pkg'),
    (23, 'Nulls', 1, 1, NULL, NULL, 1, NULL, 1, '', ''),
    (24, 'Other', 3, 2, 1, 1, 1, 1, 2, '', '');
INSERT INTO [BoardList] VALUES (22, 20, 2), (22, 21, 1);
INSERT INTO [Instance of device] ([RefInstance], [RefDevice], [RefResource], [Index], [NbOfChannels], [Virtual], [Order]) VALUES
    (30, 20, 10, 0, 2, 0, 2), (31, 22, 10, 1, 2, 1, 1), (32, 20, 10, 1, 1, 0, 3), (33, 21, 10, 1, 0, 0, 4),
    (34, 20, 11, 0, 1, 0, 1);
INSERT INTO [ComplexInstanceList] VALUES (31, 33, 2), (31, 32, 1);

INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType],
                       [RefDirection], [Wiring], [IsRetain], [Order], [HasDimension], [RefLibrary], [Hook]) VALUES
    (40, '_IO_IX0_1', 4, 10, 1, 1, 1, '%IX0.1', 1, 7, 0, NULL, NULL),
    (41, 'Wired', 1, 10, 1, 50, 1, '%IX0.0', 0, 3, 1, 0, 9),
    (42, '_IO_IX1_1_0', 4, 10, 1, 1, 1, '%IX1.1.0', 0, 8, 0, 0, 0);
INSERT INTO [Dimension] ([RefSymbols], [Start], [End], [Order]) VALUES (41, 0, 3, 2), (41, 1, 5, 1);
INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1]) VALUES (50, 'Arr', 4, 1);
INSERT INTO [Array type dimension] ([RefDefType], [RefField], [Start], [End], [Order]) VALUES (50, 0, 1, 10, 1);
INSERT INTO [I/O Symbols] VALUES
    (40, 2, 3, 4, 100, 30, 1, 20, 1.5, 2.5, 0.5, 1),
    (41, 1, 1, 0, 0, 30, 0, 20, 1.0, 1.0, 0.0, 5),
    (42, NULL, NULL, NULL, 0, 32, 0, 20, NULL, NULL, NULL, 0);
)SQL");
}

// A fresh project database filled with the fixture, with the messages of the
// record sets collected.
class Ruk_TargetsFixtureDb : public Ruk_TestDatabase {
public:
    Ruk_TargetsFixtureDb() { Ruk_FillTargetsFixture(Db()); }
};
