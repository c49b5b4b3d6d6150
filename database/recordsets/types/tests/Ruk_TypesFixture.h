#pragma once
// The fixture database of the type and block record-set tests: a new
// project database holding (check values in brackets)
//
//   types   1 BOOL, 3 DINT (access NULL), 39 FOO (elementary, unknown name),
//           30 S (11), 31 T (12, field of type S), 32 A (13, array of T,
//           0..9), 33 D (14, zOrder NULL, CRC NULL), 34 P (15) and 35 Q (16)
//           (fields of each other's type), 36 LA (17, array of T from
//           library 9, 1..2 x 1..3), 38 ArrS (18, array of S, no
//           dimension), 40 LS (19, holds the library field of type S)
//   fields  1 T.f1:S, 2 P.q:Q, 3 Q.p:P, 4 LS.lib:S (library 9), 5 D.x:BOOL
//           (order 3, comment "c")
//   POUs    resource 10: 200 F, 201 G, 202 H, 203 K (blocks), 220 Fn
//           (function), 221 Prog (program); resource 11: 210 FA, 211 FB2,
//           212 FC, 213 FD, 214 FX, 215 FY (blocks)
//   blocks  200 (21), 201 (22), 202 (23, SFCFactor NULL), 203 (24),
//           211 (31), 212 (32), 213 (33), 214 (34), 215 (35); no row for 210
//   params  700 F.inT:T (bounds 0..9, 1..3), 705 F.out:BOOL, 703 F.libp:S
//           (library 9, event input), 701 G.f instance of F, 702 H.x:BOOL,
//           706 H.hid:DINT and 707 H.hidInst instance of FD (hidden),
//           704 K.sp:S, 710 FB2.a instance of FA, 711 FC.b instance of FB2,
//           712 FX.y instance of FY, 713 FY.x instance of FX, 720 Fn.in
//           (init "5"), 721 Prog.p
//   vars    800 of type S, 801 of type S from library 9
//   I/O     two channels of instance 50 (resource 10, project 1), one of
//           instance 51 (resource 12, project 2)
#include <cstdint>
#include <string>

#include "database/recordsets/base/testing/Ruk_TestDatabase.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"

inline void Ruk_FillTypesFixture(dao::Database& db) {
    db.Execute(R"SQL(
INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name]) VALUES (1, 1, 'C1'), (2, 2, 'C2');
INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name]) VALUES (10, 1, 'R10'), (11, 1, 'R11'),
    (12, 2, 'R12');
INSERT INTO [Instance of device] ([RefInstance], [RefResource]) VALUES (50, 10), (51, 12);
INSERT INTO [I/O Symbols] ([RefSymbols], [RefInstance]) VALUES (900, 50), (901, 50), (902, 51);
INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1], [RefTypeAccess], [RefLibrary],
                               [CRC], [strCRC], [zOrderOfFieldToDisplay]) VALUES
    (1, 'BOOL', 1, 0, 1, 0, 0, '', 1), (3, 'DINT', 1, 0, NULL, 0, 0, '', 1), (39, 'FOO', 1, 0, 1, 0, 0, '', 1),
    (30, 'S', 5, 0, 1, 0, 11, '11', 1), (31, 'T', 5, 0, 1, 0, 12, '12', 1), (32, 'A', 4, 31, 1, 0, 13, '13', 1),
    (33, 'D', 5, 0, 1, 0, NULL, '14', NULL), (34, 'P', 5, 0, 1, 0, 15, '15', 1), (35, 'Q', 5, 0, 1, 0, 16, '16', 1),
    (36, 'LA', 4, 31, 1, 9, 17, '17', 1), (38, 'ArrS', 4, 30, 1, 0, 18, '18', 1), (40, 'LS', 5, 0, 1, 0, 19, '19', 1);
INSERT INTO [Array type dimension] ([RefDefType], [Start], [End], [Order]) VALUES
    (32, 0, 9, 1), (36, 1, 2, 1), (36, 1, 3, 2);
INSERT INTO [Fields] ([RefField], [RefDefType], [Name], [RefDefType1], [StringSize], [SingleTextLine], [Order],
                      [RefLibrary]) VALUES
    (1, 31, 'f1', 30, 0, '', 1, 0), (2, 34, 'q', 35, 0, '', 1, 0), (3, 35, 'p', 34, 0, '', 1, 0),
    (4, 40, 'lib', 30, 0, '', 1, 9), (5, 33, 'x', 1, 0, 'c', 3, 0);
INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage], [RefLocalization], [Is1499]) VALUES
    (200, 'F', 10, 3, 2, 4, 0), (201, 'G', 10, 3, 2, 4, 0), (202, 'H', 10, 3, 2, 4, 1), (203, 'K', 10, 3, 2, 4, 0),
    (220, 'Fn', 10, 2, 2, 4, 0), (221, 'Prog', 10, 1, 2, 4, 0),
    (210, 'FA', 11, 3, 2, 4, 0), (211, 'FB2', 11, 3, 2, 4, 0), (212, 'FC', 11, 3, 2, 4, 0),
    (213, 'FD', 11, 3, 2, 4, 0), (214, 'FX', 11, 3, 2, 4, 0), (215, 'FY', 11, 3, 2, 4, 0);
INSERT INTO [Function blocks] ([RefPOUs], [IdentifierNb], [Help], [CRC], [strCRC], [SFCFactor]) VALUES
    (200, 1, 'hF', 21, '21', 32), (201, 2, '', 22, '22', 32), (202, 3, '', 23, '23', NULL), (203, 4, '', 24, '24', 32),
    (211, 5, '', 31, '31', 32), (212, 6, '', 32, '32', 32), (213, 7, '', 33, '33', 32), (214, 8, '', 34, '34', 32),
    (215, 9, '', 35, '35', 32);
INSERT INTO [Functions] ([RefPOUs], [RefDefType], [IdentifierNb], [Help], [Keyword], [ConvDirection]) VALUES
    (220, 1, 5, 'h', 'k', NULL);
INSERT INTO [Functions and FB Parameters] ([RefParameter], [RefPOUs], [Name], [RefDefType], [RefParDirection],
                                           [Order], [RefParamInstance], [RefLibrary], [InitValue]) VALUES
    (700, 200, 'inT', 31, 1, 1, 1, 0, ''), (705, 200, 'out', 1, 3, 2, 1, 0, ''),
    (703, 200, 'libp', 30, 5, 3, 1, 9, ''), (701, 201, 'f', 200, 1, 1, 2, 0, ''),
    (702, 202, 'x', 1, 1, 1, 1, 0, ''), (706, 202, 'hid', 3, 2, 2, 1, 0, ''),
    (707, 202, 'hidInst', 213, 2, 3, 2, 0, ''), (704, 203, 'sp', 30, 1, 1, 1, 0, ''),
    (710, 211, 'a', 210, 4, 1, 2, 0, ''), (711, 212, 'b', 211, 4, 1, 2, 0, ''),
    (712, 214, 'y', 215, 4, 1, 2, 0, ''), (713, 215, 'x', 214, 4, 1, 2, 0, ''),
    (720, 220, 'in', 1, 1, 1, 1, 0, '5'), (721, 221, 'p', 1, 4, 1, 1, 0, '');
INSERT INTO [FFB parameters dimension] ([RefParameter], [Start], [End], [Order]) VALUES (700, 0, 9, 1), (700, 1, 3, 2);
INSERT INTO [Symbols] ([RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType],
                       [RefLibrary], [Order]) VALUES
    (800, 'vs', 1, 10, 1, 30, 0, 1), (801, 'vl', 1, 10, 1, 30, 9, 2);
INSERT INTO [Parameter direction] ([RefParDirection], [Name], [Order]) VALUES
    (1, 'Input', 2), (2, 'Hidden', 5), (3, 'Output', 3), (4, 'Local', 4), (5, 'Event Input', 1);
)SQL");
}

// A test database with the fixture, and the messages shown while it lives.
class Ruk_TypesDatabase : public Ruk_TestDatabase {
public:
    Ruk_TypesDatabase() { Ruk_FillTypesFixture(Db()); }

    // One integer of the first record of `sql`, or -1 when there is none or
    // it is null.
    int64_t Scalar(const std::string& sql) { return ruk_test::QueryScalar(Db(), sql); }
    int64_t TypeCRC(int32_t type) {
        return Scalar("SELECT [CRC] FROM [Definition type] WHERE [RefDefType] = " +
                      std::to_string(type));
    }
    int64_t BlockCRC(int32_t pou) {
        return Scalar("SELECT [CRC] FROM [Function blocks] WHERE [RefPOUs] = " +
                      std::to_string(pou));
    }
};
