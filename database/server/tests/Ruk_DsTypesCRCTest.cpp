// Check values of types and function blocks: the canonical texts, the
// rebuild after a change, and the initial-value check of variables.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "database/server/tests/Ruk_DsTypesFixture.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "platform/testsupport/LinearGrowth.h"
#include "shared/checks/CRC_Accumulator.h"
#include "shared/compilestate/CompileState.h"
#include "database/recordsets/types/Ruk_CTFields.h"

namespace {

int32_t Crc(const std::string& text) {
    CRC_CAccumulator accumulator;
    return static_cast<int32_t>(accumulator.AddString(text));
}

}  // namespace

class Ruk_DsTypesCRCTest : public Ruk_DsTypesTest {
protected:
    void SetUp() override {
        Ruk_DsTypesTest::SetUp();
        // Elementary types with stored texts, so that the golden texts read
        // as short as in the examples: REAL is A, DINT is B, TIME is E.
        Sql("UPDATE \"Definition type\" SET strCRC = 'A' WHERE RefDefType = 4");
        Sql("UPDATE \"Definition type\" SET strCRC = 'B' WHERE RefDefType = 3");
        Sql("UPDATE \"Definition type\" SET strCRC = 'E' WHERE RefDefType = 5");
    }

    std::string StoredText(int32_t type) {
        return Text("SELECT strCRC FROM \"Definition type\" WHERE RefDefType = " + std::to_string(type));
    }
    int64_t StoredCrc(int32_t type) {
        return Scalar("SELECT CRC FROM \"Definition type\" WHERE RefDefType = " + std::to_string(type));
    }
    // A function block of resource 1 with its parameters; returns its POU.
    int32_t AddBlock(const std::string& name) {
        Sql("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLanguage, RefLocalization) VALUES ('" + name +
            "', 1, 3, 2, 1)");
        const auto pou = static_cast<int32_t>(Db().LastInsertedKey());
        Sql("INSERT INTO \"Function blocks\" (RefPOUs, IdentifierNb) VALUES (" + std::to_string(pou) + ", 0)");
        return pou;
    }
    int32_t AddParameter(int32_t pou, const std::string& name, int32_t type, int32_t kind, int32_t order) {
        Sql("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, \"Order\", "
            "RefParamInstance) VALUES (" +
            std::to_string(pou) + ", '" + name + "', " + std::to_string(type) + ", 1, " + std::to_string(order) +
            ", " + std::to_string(kind) + ")");
        return static_cast<int32_t>(Db().LastInsertedKey());
    }
};

TEST_F(Ruk_DsTypesCRCTest, CanonicalTextsOfArraysStructuresAndBlocks) {
    const int32_t t = AddType("T", 4, 5);
    AddArrayBounds(t, 0, 9, 1);
    const int32_t s = AddType("S", 5);
    AddField(s, "b", 3, 2);
    AddField(s, "a", 4, 1);
    const int32_t u = AddType("U", 4, s);  // declared before what it holds is known
    AddArrayBounds(u, 1, 2, 1);
    AddArrayBounds(u, 0, 3, 2);
    const int32_t t2 = AddType("T2", 4, 5);
    AddArrayBounds(t2, 0, 9, 1);
    const int32_t f = AddBlock("F");
    AddParameter(f, "x", 4, 1, 1);
    const int32_t y = AddParameter(f, "y", 3, 1, 2);
    Sql("INSERT INTO \"FFB parameters dimension\" (RefParameter, Start, \"End\", \"Order\") VALUES (" +
        std::to_string(y) + ", 1, 3, 1)");
    const int32_t g = AddBlock("G");
    AddParameter(g, "inner", f, 2, 1);

    ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(1), 1);

    EXPECT_EQ(StoredText(t), "T=[0..9](E)");
    EXPECT_EQ(StoredText(s), "S=(a=(A))+(b=(B))");
    EXPECT_EQ(StoredText(u), "U=[1..2][0..3](S=(a=(A))+(b=(B)))");
    EXPECT_EQ(Text("SELECT strCRC FROM \"Function blocks\" WHERE RefPOUs = " + std::to_string(f)),
              "F=(x=(A))+(y=[1..3](B))");
    EXPECT_EQ(Text("SELECT strCRC FROM \"Function blocks\" WHERE RefPOUs = " + std::to_string(g)),
              "G=(inner=(F=(x=(A))+(y=[1..3](B))))");

    // The value is the checksum of the text, and the server answers it.
    EXPECT_EQ(StoredCrc(s), Crc("S=(a=(A))+(b=(B))"));
    EXPECT_EQ(Server().GetCRCOfATypeOrFB(s, 0, 1), Crc("S=(a=(A))+(b=(B))"));
    EXPECT_EQ(Server().GetCRCOfATypeOrFB(f, 0, 2), Crc("F=(x=(A))+(y=[1..3](B))"));
    EXPECT_EQ(Server().GetCRCOfATypeOrFB(f, 0, 4), 0);
    // The name is part of the text.
    EXPECT_NE(StoredCrc(t), StoredCrc(t2));
    // An elementary type answers what is stored with it (its text here).
    EXPECT_EQ(Server().GetCRCOfATypeOrFB(4, 0, 1), Crc("A"));
}

// A full rebuild grows with the types: each array finds its bounds
// without reading the bounds of every array again.
TEST_F(Ruk_DsTypesCRCTest, RebuildGrowsWithTheArrays) {
    constexpr int kArrays = 2000;
    Sql(ruk_test::InsertRows("\"Definition type\" (RefDefType, Name, RefDataType, RefDefType1, RefLibrary)", kArrays,
             [](int i) { return std::to_string(5000 + i) + ", 'A" + std::to_string(i) + "', 4, 3, 0"; }) +
        ruk_test::InsertRows("\"Array type dimension\" (RefDefType, Start, \"End\", \"Order\")", kArrays,
             [](int i) { return std::to_string(5000 + i) + ", 0, " + std::to_string(i % 50) + ", 1"; }));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(1), 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(StoredText(5000), "A0=[0..0](B)");
    EXPECT_EQ(StoredText(5000 + kArrays - 1), "A1999=[0..49](B)");
    EXPECT_LT(elapsed, std::chrono::seconds(3))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

// Each computed value marks the whole project for recompiling; a rebuild
// makes that mark once, not once per value (each mark rewrites the state
// of every resource built). Types and built resources grow together.
TEST_F(Ruk_DsTypesCRCTest, ARebuildMarksTheProjectOnceForAllItsValues) {
    // The first rebuild reads what the later ones find known.
    ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(1), 1);
    int round = 0;
    plat::testsupport::ExpectLinearGrowth(
        [&](int arrays) {
            const int32_t first = 20000 + 10000 * round++;
            Sql("DELETE FROM \"Definition type\" WHERE RefDefType >= 20000");
            Sql(ruk_test::InsertRows("\"Definition type\" (RefDefType, Name, RefDataType, RefDefType1, RefLibrary)",
                                     arrays, [&](int i) {
                                         return std::to_string(first + i) + ", 'A" + std::to_string(i) + "', 4, 3, 0";
                                     }));
            INC_CCompileState state;
            state.SetProjectPath(project_);
            std::filesystem::remove_all(project_ + "/Built");
            for (int r = 0; r < arrays / 2; ++r) {
                const std::string resource = "R" + std::to_string(r);
                std::filesystem::create_directories(project_ + "/Built/" + resource);
                EXPECT_EQ(state.SetResourceCompiled("Built", resource, 0, 0), 1);
            }
            EXPECT_EQ(state.SetProjectCompiled(), 1);
            const double seconds = plat::testsupport::SecondsOf([&] { ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(1), 1); });
            EXPECT_EQ(StoredText(first + arrays - 1), "A" + std::to_string(arrays - 1) + "=(B)");
            EXPECT_EQ(state.IsProjectToBuild(), 1);
            std::time_t time = 0;
            EXPECT_EQ(state.IsResourceCompiled("Built", "R0", 0, time, 0), 0);
            EXPECT_EQ(state.IsResourceCompiled("Built", "R" + std::to_string(arrays / 2 - 1), 0, time, 0), 0);
            return seconds;
        },
        100);
}

// Structures nested in one another and listed outermost first take one
// pass each; each structure's fields are read once for all the passes.
TEST_F(Ruk_DsTypesCRCTest, RebuildReadsEachStructuresFieldsOnce) {
    constexpr int kDepth = 400;
    // S0 holds S1, which holds S2 ... the last holds a DINT (text B).
    Sql(ruk_test::InsertRows("\"Definition type\" (RefDefType, Name, RefDataType, RefDefType1, RefLibrary)", kDepth,
             [](int i) { return std::to_string(8000 + i) + ", 'S" + std::to_string(i) + "', 5, 0, 0"; }) +
        ruk_test::InsertRows("Fields (RefDefType, Name, RefDefType1, \"Order\")", kDepth, [](int i) {
            return std::to_string(8000 + i) + ", 'f', " + (i + 1 < kDepth ? std::to_string(8001 + i) : "3") + ", 1";
        }));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(1), 1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(StoredText(8000 + kDepth - 1), "S" + std::to_string(kDepth - 1) + "=(f=(B))");
    EXPECT_EQ(StoredText(8000 + kDepth - 2),
              "S" + std::to_string(kDepth - 2) + "=(f=(S" + std::to_string(kDepth - 1) + "=(f=(B))))");
    EXPECT_NE(StoredCrc(8000), 0);
    EXPECT_LT(elapsed, std::chrono::seconds(4))
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
}

TEST_F(Ruk_DsTypesCRCTest, InitialValueCheckFailsOnceTheTypeOrTheBoundsChange) {
    const int32_t s = AddType("S", 5);
    const int32_t field = AddField(s, "a", 4, 1);
    const int32_t arrayOfS = AddType("AS", 4, s);
    AddArrayBounds(arrayOfS, 0, 1, 1);
    const int32_t other = AddType("O", 4, 3);
    AddArrayBounds(other, 0, 1, 1);
    Server().DsUpdateTypesAndFBCRC(1);
    const std::string otherText = StoredText(other);

    // A variable of S with an initial value recorded against S's value.
    Sql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, InitialValue) "
        "VALUES ('v', 1, 1, 1, " + std::to_string(s) + ", '1.5')");
    const auto v = static_cast<int32_t>(Db().LastInsertedKey());
    const int32_t recorded = Server().GetCRCOfATypeOrFB(s, 0, 1);
    ASSERT_NE(recorded, 0);
    EXPECT_EQ(Server().DsIsOKInitValueCRC(v, s, 0, 1, "1.5", recorded, 1), 1);
    EXPECT_EQ(Server().DsIsOKInitValueCRC(v, s, 0, 1, "", 12345, 7), 1);  // no value: nothing to check

    // The field changes type: S and the array of S lose their value and get
    // a new one; the unrelated array keeps its own.
    Ruk_CTFields row;
    row.m_RefField = field;
    row.m_RefDefType = s;
    row.m_Name = "a";
    row.m_RefDefType1 = 3;
    row.m_Order = 1;
    ASSERT_EQ(Server().DsAddOrPutField(row), 1);
    EXPECT_EQ(StoredCrc(s), 0);
    EXPECT_EQ(StoredCrc(arrayOfS), 0);
    EXPECT_EQ(Server().DsIsOKInitValueCRC(v, s, 0, 1, "1.5", recorded, 1), 0);
    EXPECT_EQ(StoredText(s), "S=(a=(B))");
    EXPECT_EQ(StoredText(arrayOfS), "AS=[0..1](S=(a=(B)))");
    EXPECT_EQ(StoredText(other), otherText);

    // Recorded again: fine, until the variable's own bounds widen.
    const int32_t again = Server().GetCRCOfATypeOrFB(s, 0, 1);
    EXPECT_EQ(Server().DsIsOKInitValueCRC(v, s, 0, 1, "1.5", again, 1), 1);
    Sql("INSERT INTO Dimension (RefSymbols, Start, \"End\", \"Order\") VALUES (" + std::to_string(v) + ", 0, 4, 1)");
    EXPECT_EQ(Server().DsIsOKInitValueCRC(v, s, 0, 1, "1.5", again, 1), 0);
    EXPECT_EQ(Server().DsIsOKInitValueCRC(v, s, 0, 1, "1.5", again, 5), 1);
    // An unknown type cannot vouch for a value.
    EXPECT_EQ(Server().DsIsOKInitValueCRC(v, 9999, 0, 1, "1.5", again, 5), 0);
}

TEST_F(Ruk_DsTypesCRCTest, ChangedArrayBoundsChangeTheArraysValue) {
    const int32_t t = AddType("T", 4, 4);
    Server().DsPutArrayDimensionFromString("[1..10,0..3]", t);
    EXPECT_EQ(Column("SELECT Start || '..' || \"End\" || '/' || \"Order\" FROM \"Array type dimension\" WHERE "
                     "RefDefType = " + std::to_string(t) + " ORDER BY \"Order\""),
              "1..10/1,0..3/2");
    const int32_t before = Server().GetCRCOfATypeOrFB(t, 0, 1);
    EXPECT_EQ(StoredText(t), "T=[1..10][0..3](A)");
    Server().DsDeleteDimensionsForArray(t);
    Server().DsPutArrayDimensionFromString("[1..11]", t);
    EXPECT_NE(Server().GetCRCOfATypeOrFB(t, 0, 1), before);
    EXPECT_EQ(StoredText(t), "T=[1..11](A)");
}

TEST_F(Ruk_DsTypesCRCTest, WhatContainsItselfNeverGetsAValue) {
    const int32_t s = AddType("S", 5);
    AddField(s, "self", s, 1);
    const int32_t fine = AddType("Fine", 4, 4);
    AddArrayBounds(fine, 0, 1, 1);
    Server().DsUpdateTypesAndFBCRC(1);
    EXPECT_EQ(StoredCrc(s), 0);
    EXPECT_EQ(StoredText(s), "");
    EXPECT_EQ(StoredText(fine), "Fine=[0..1](A)");
    EXPECT_EQ(Ruk_CDataServerInternal(Server())._CalculateTypesCRC(1), 0);
    EXPECT_EQ(Server().GetCRCOfATypeOrFB(s, 0, 1), 0);
}

TEST_F(Ruk_DsTypesCRCTest, EachBlockTakesItsOwnParametersAndBoundsInTheirOrder) {
    // Rows of several blocks entered interleaved, and bounds entered out of
    // their order: each block's text still lists its own parameters by
    // order, each parameter its own bounds by order.
    const int32_t f = AddBlock("F");
    const int32_t g = AddBlock("G");
    const int32_t h = AddBlock("H");
    const int32_t k = AddBlock("K");
    const int32_t y = AddParameter(f, "y", 3, 1, 2);
    AddParameter(g, "inner", f, 2, 1);
    const int32_t m = AddParameter(h, "m", 5, 1, 1);
    AddParameter(f, "x", 4, 1, 1);
    AddParameter(g, "z", 4, 1, 0);
    const auto bound = [&](int32_t parameter, int start, int end, int order) {
        Sql("INSERT INTO \"FFB parameters dimension\" (RefParameter, Start, \"End\", \"Order\") VALUES (" +
            std::to_string(parameter) + ", " + std::to_string(start) + ", " + std::to_string(end) + ", " +
            std::to_string(order) + ")");
    };
    bound(y, 0, 1, 2);
    bound(m, 5, 6, 1);
    bound(y, 1, 3, 1);

    ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(1), 1);

    const struct {
        int32_t block;
        const char* text;
    } expected[] = {
        {f, "F=(x=(A))+(y=[1..3][0..1](B))"},
        {g, "G=(z=(A))+(inner=(F=(x=(A))+(y=[1..3][0..1](B))))"},
        {h, "H=(m=[5..6](E))"},
        {k, "K="},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Text("SELECT strCRC FROM \"Function blocks\" WHERE RefPOUs = " + std::to_string(row.block)),
                  row.text);
        EXPECT_EQ(Server().GetCRCOfATypeOrFB(row.block, 0, 2), Crc(row.text));
    }
}

TEST_F(Ruk_DsTypesCRCTest, ARefreshKeepsStoredBlockValuesAndComputesOnlyTheMissingOnes) {
    // Numbered (standard) blocks: one with a stored value, one without,
    // whose text is then the name of its POU.
    const int32_t stored = AddBlock("STDKEPT");
    Sql("UPDATE \"Function blocks\" SET IdentifierNb = 5, CRC = 77, strCRC = 'X' WHERE RefPOUs = " +
        std::to_string(stored));
    const int32_t named = AddBlock("STDNAMED");
    Sql("UPDATE \"Function blocks\" SET IdentifierNb = 6 WHERE RefPOUs = " + std::to_string(named));
    const int32_t f = AddBlock("F");
    AddParameter(f, "x", 4, 1, 1);
    const int32_t g = AddBlock("G");
    AddParameter(g, "y", 3, 1, 1);
    ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(1), 1);
    ASSERT_EQ(Server().GetCRCOfATypeOrFB(f, 0, 2), Crc("F=(x=(A))"));

    // F's value is cleared and G's replaced behind the server's back: a
    // refresh that computes only what is missing gives F its value again and
    // keeps G's as stored; a full one computes both.
    Sql("UPDATE \"Function blocks\" SET CRC = 0, strCRC = '' WHERE RefPOUs = " + std::to_string(f));
    Sql("UPDATE \"Function blocks\" SET CRC = 1234, strCRC = 'kept' WHERE RefPOUs = " +
        std::to_string(g));
    ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(0), 1);
    const struct {
        int32_t block;
        int32_t crc;
    } missingOnly[] = {{stored, 77}, {named, Crc("STDNAMED")}, {f, Crc("F=(x=(A))")}, {g, 1234}};
    for (const auto& row : missingOnly) {
        SCOPED_TRACE(row.block);
        EXPECT_EQ(Server().GetCRCOfATypeOrFB(row.block, 0, 2), row.crc);
    }
    EXPECT_EQ(Text("SELECT strCRC FROM \"Function blocks\" WHERE RefPOUs = " + std::to_string(f)),
              "F=(x=(A))");

    ASSERT_EQ(Server().DsUpdateTypesAndFBCRC(1), 1);
    EXPECT_EQ(Server().GetCRCOfATypeOrFB(g, 0, 2), Crc("G=(y=(B))"));
    EXPECT_EQ(Server().GetCRCOfATypeOrFB(stored, 0, 2), 77);
}
