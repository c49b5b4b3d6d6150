// Wiring of variables to the channels of device instances, and the lists of
// wirable variables.
#include <memory>
#include <string>
#include <vector>

#include "database/server/tests/Ruk_DsIOFixture.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimensionAndType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace {

class Ruk_DsWiringTest : public Ruk_DsIOTest {
protected:
    void SetUp() override {
        Ruk_DsIOTest::SetUp();
        if (HasFatalFailure()) return;
        instance_ = AddInstance(50, 1, 4);  // channels _IO_IX1_0 to _IO_IX1_3
        start_ = AddVariable("Start");
        stop_ = AddVariable("Stop");
        messages_.Clear();
    }

    int32_t instance_ = 0;
    int32_t start_ = 0;
    int32_t stop_ = 0;
};

TEST_F(Ruk_DsWiringTest, WiringAndUnwiringMovesTheChannelAndRecreatesTheFreeChannelSymbol) {
    ASSERT_EQ(Count("FROM [Symbols] WHERE [Name] LIKE '\\_IO\\_%' ESCAPE '\\'"), 4);
    ASSERT_EQ(Server().DsCountNbIOInProject(1), 4);
    const int64_t placeholder = SymbolKey("_IO_IX1_2");
    ASSERT_GT(placeholder, 0);
    EXPECT_EQ(Wiring(placeholder), "%IX1.2");

    ASSERT_EQ(Server().DsWireVariable(start_, static_cast<int32_t>(placeholder)), 1);
    EXPECT_EQ(Wiring(start_), "%IX1.2");
    EXPECT_EQ(SymbolKey("_IO_IX1_2"), -1);
    EXPECT_EQ(OnChannel(instance_, 2), start_);
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefSymbols] = " + std::to_string(placeholder)), 0);
    EXPECT_EQ(Server().DsCountNbIOInProject(1), 4);

    const int32_t created = Server().DsUnWireVariable(start_, 1);
    ASSERT_GT(created, 0);
    EXPECT_EQ(Text("SELECT [Name] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(created)), "_IO_IX1_2");
    EXPECT_EQ(Scalar("SELECT [RefVarInstance] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(created)), 4);
    EXPECT_EQ(Wiring(created), "%IX1.2");
    EXPECT_EQ(Wiring(start_), "");  // the variable stays, unwired
    EXPECT_EQ(OnChannel(instance_, 2), created);
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefSymbols] = " + std::to_string(start_)), 0);

    // A free-channel symbol cannot be unwired; an unwired variable neither.
    EXPECT_EQ(Server().DsUnWireVariable(created, 1), 0);
    EXPECT_EQ(Server().DsUnWireVariable(start_, 1), 0);
    EXPECT_EQ(OnChannel(instance_, 2), created);
    EXPECT_EQ(Count("FROM [Symbols] WHERE [Name] LIKE '\\_IO\\_%' ESCAPE '\\'"), 4);
}

TEST_F(Ruk_DsWiringTest, RewiringAChannelHeldByAUserVariableKeepsThatVariableUnwired) {
    ASSERT_EQ(Server().DsWireVariable(start_, static_cast<int32_t>(SymbolKey("_IO_IX1_1"))), 1);
    // The wiring window passes the variable now on the channel.
    ASSERT_EQ(Server().DsWireVariable(stop_, start_), 1);
    EXPECT_EQ(SymbolKey("Start"), start_);
    EXPECT_EQ(Wiring(start_), "");
    EXPECT_EQ(Wiring(stop_), "%IX1.1");
    EXPECT_EQ(OnChannel(instance_, 1), stop_);
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefSymbols] = " + std::to_string(start_)), 0);
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(instance_)), 4);
}

TEST_F(Ruk_DsWiringTest, WiringAWiredVariableElsewhereFreesItsOldChannel) {
    ASSERT_EQ(Server().DsWireVariable(start_, static_cast<int32_t>(SymbolKey("_IO_IX1_0"))), 1);
    ASSERT_EQ(Server().DsWireVariable(start_, static_cast<int32_t>(SymbolKey("_IO_IX1_3"))), 1);
    EXPECT_EQ(Wiring(start_), "%IX1.3");
    EXPECT_EQ(OnChannel(instance_, 3), start_);
    EXPECT_EQ(OnChannel(instance_, 0), SymbolKey("_IO_IX1_0"));
    EXPECT_EQ(Wiring(SymbolKey("_IO_IX1_0")), "%IX1.0");
    EXPECT_EQ(Count("FROM [I/O Symbols] WHERE [RefSymbols] = " + std::to_string(start_)), 1);
}

TEST_F(Ruk_DsWiringTest, AFailedWiringChangesNothing) {
    const int32_t placeholder = static_cast<int32_t>(SymbolKey("_IO_IX1_2"));
    EXPECT_EQ(Server().DsWireVariable(9999, placeholder), 0);
    EXPECT_EQ(Server().DsWireVariable(start_, 9999), 0);
    EXPECT_EQ(Wiring(start_), "");

    // A write refused half-way through leaves the database as it was.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON [I/O Symbols] BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(Server().DsWireVariable(start_, placeholder), 0);
    EXPECT_EQ(Wiring(start_), "");
    EXPECT_EQ(SymbolKey("_IO_IX1_2"), placeholder);
    EXPECT_EQ(OnChannel(instance_, 2), placeholder);
}

TEST_F(Ruk_DsWiringTest, UnwiredVariableListsLeaveOutVariablesOfMoreThanOneDimension) {
    // Array types of BOOL with one and with two dimensions.
    Sql("INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1]) "
        "VALUES (200, 'ARR1', 4, 1), (201, 'ARR2', 4, 1)");
    Sql("INSERT INTO [Array type dimension] ([RefDefType], [Start], [End], [Order]) "
        "VALUES (200, 0, 7, 1), (201, 0, 3, 1), (201, 0, 3, 2)");
    AddVariable("A1", 200);
    AddVariable("A2", 201);
    const int32_t flat = AddVariable("Flat", 1, 1, 1);
    const int32_t grid = AddVariable("Grid", 1, 1, 1);
    Sql("INSERT INTO [Dimension] ([RefSymbols], [Start], [End], [Order]) VALUES (" + std::to_string(flat) +
        ", 1, 4, 1), (" + std::to_string(grid) + ", 1, 2, 1), (" + std::to_string(grid) + ", 1, 2, 2)");
    AddVariable("Output", 1, 2);
    ASSERT_EQ(Server().DsWireVariable(stop_, static_cast<int32_t>(SymbolKey("_IO_IX1_0"))), 1);

    Ruk_CObList list;
    list.AddTail(std::make_unique<Ruk_CTSymbols>());  // the caller's rows stay
    ASSERT_EQ(Server().DsGetUnWiredVariables(list, 1, 1, 1), 1);
    std::vector<std::string> names;
    for (const auto* row : list.OfType<Ruk_CSymbolsAndDimension>()) names.push_back(row->m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "Flat", "A1"}));
    EXPECT_NE(list.GetAt<Ruk_CTSymbols>(0), nullptr);

    Ruk_CObList all;
    ASSERT_EQ(Server().DsGetUnWiredVariablesForResource(all, 1), 1);
    names.clear();
    for (const auto* row : all.OfType<Ruk_CSymbolsAndDimensionAndType>()) {
        names.push_back(row->m_Name);
        if (row->m_Name == "A1") {
            EXPECT_EQ(row->m_ArrayTypeDimensionEnd, 7);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "A1", "Flat", "Output"}));
}

TEST_F(Ruk_DsWiringTest, ResourceListOffersTheLocalsOfItsPousAgainOnceUnwired) {
    Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype]) VALUES "
        "(940, 'Main', 1, 1), (941, 'Other', 2, 1)");
    auto local = [&](const std::string& name, int32_t pou) {
        Sql("INSERT INTO [Symbols] ([Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType], "
            "[RefAttribute], [RefDirection], [Wiring], [HasDimension], [Order]) VALUES ('" +
            name + "', 1, " + std::to_string(pou) + ", 2, 1, 1, 1, '', 0, 100)");
        return static_cast<int32_t>(Scalar("SELECT MAX([RefSymbols]) FROM [Symbols]"));
    };
    const int32_t t = local("T", 940);
    local("Elsewhere", 941);  // a local of a POU of another resource
    auto listed = [&] {
        Ruk_CObList rows;
        EXPECT_EQ(Server().DsGetUnWiredVariablesForResource(rows, 1), 1);
        std::vector<std::string> names;
        for (const auto* row : rows.OfType<Ruk_CSymbolsAndDimensionAndType>())
            names.push_back(row->m_Name + (row->m_RefScope == 2 ? "@" + std::to_string(row->m_RefResourcePOU) : ""));
        return names;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"Start", "Stop", "T@940"}));
    ASSERT_EQ(Server().DsWireVariable(t, static_cast<int32_t>(SymbolKey("_IO_IX1_0"))), 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Start", "Stop"}));
    ASSERT_GT(Server().DsUnWireVariable(t, 1), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Start", "Stop", "T@940"}));
}

TEST_F(Ruk_DsWiringTest, CheckOfUnwiredInputsAndOutputsListsEachWithTheCallersTexts) {
    std::vector<std::string> out;
    EXPECT_EQ(Server().DsCheckInputOutputWired(1, "Resource1", "1", &out), 105);
    EXPECT_EQ(out, (std::vector<std::string>{"Resource1", "1", "Start", "Resource1", "1", "Stop"}));
    ASSERT_EQ(Server().DsWireVariable(start_, static_cast<int32_t>(SymbolKey("_IO_IX1_0"))), 1);
    ASSERT_EQ(Server().DsWireVariable(stop_, static_cast<int32_t>(SymbolKey("_IO_IX1_1"))), 1);
    out.clear();
    EXPECT_EQ(Server().DsCheckInputOutputWired(1, "Resource1", "1", &out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(Ruk_DsWiringTest, DictionaryUnwiringTakesTheResourceNodeAndTheRowsFirstCell) {
    EXPECT_EQ(Server().DsUnWireVariableFromDico(nullptr, nullptr), 0);
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text,
              "Ruk_CDataServer::DsUnWireVariableFromDico: parameter pSelectNode or pRowList = NULL is null");

    ASSERT_EQ(Server().DsWireVariable(start_, static_cast<int32_t>(SymbolKey("_IO_IX1_2"))), 1);
    Ruk_CNodeTree resource;
    resource.m_strClass = "Resources";
    resource.m_lReference = 1;
    Ruk_CNodeTree group;
    group.m_strClass = "Group";
    group.m_pParent = &resource;
    Ruk_CObList row;
    auto cell = std::make_unique<Ruk_CFieldValue>();
    cell->m_strValue = std::to_string(start_);
    row.AddTail(std::move(cell));
    EXPECT_EQ(Server().DsUnWireVariableFromDico(&group, &row), 1);
    EXPECT_EQ(Wiring(start_), "");
    EXPECT_EQ(Scalar("SELECT [RefResourcePOU] FROM [Symbols] WHERE [Name] = '_IO_IX1_2'"), 1);
}

TEST_F(Ruk_DsWiringTest, UnwiredVariablesOfLibraryTypesTakeTheLibrarysTypeColumns) {
    // The types of an attached library (reference 7), as the server keeps them.
    auto type = [&](int32_t key, int32_t kind, int32_t element) {
        auto row = std::make_unique<Ruk_CTDefinitionType>();
        row->m_RefDefType = key;
        row->m_RefDataType = kind;
        row->m_RefDefType1 = element;
        row->m_RefLibrary = 7;
        Server().m_AllLibsTypes.AddTail(std::move(row));
    };
    auto dimension = [&](int32_t key, int32_t end, int32_t order) {
        auto row = std::make_unique<Ruk_CTArrayDimension>();
        row->m_RefDefType = key;
        row->m_End = end;
        row->m_Order = order;
        Server().m_AllLibsArrayDimensions.AddTail(std::move(row));
    };
    type(300, 1, 0);
    type(301, 4, 1);
    type(302, 4, 1);
    dimension(301, 3, 1);
    dimension(301, 3, 2);
    dimension(302, 15, 1);
    Server().m_bAllLibsTypesFilled = 1;
    Server().m_bAllLibsArrayDimensionsFilled = 1;
    AddVariable("Elem", 300);
    AddVariable("Grid", 301);
    AddVariable("Line", 302);
    Sql("UPDATE [Symbols] SET [RefLibrary] = 7 WHERE [Name] IN ('Elem', 'Grid', 'Line')");

    Ruk_CObList rows;
    ASSERT_EQ(Server().DsGetUnWiredVariablesForResource(rows, 1), 1);
    std::vector<std::string> names;
    for (const auto* row : rows.OfType<Ruk_CSymbolsAndDimensionAndType>()) {
        names.push_back(row->m_Name);
        if (row->m_Name == "Elem") {
            EXPECT_EQ(row->m_RefDataType, 1);
        } else if (row->m_Name == "Line") {
            EXPECT_EQ(row->m_RefDataType, 4);
            EXPECT_EQ(row->m_RefDefType1, 1);
            EXPECT_EQ(row->m_ArrayTypeDimensionEnd, 15);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "Stop", "Elem", "Line"}));
}

}  // namespace
