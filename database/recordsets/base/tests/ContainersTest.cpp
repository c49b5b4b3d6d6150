// Grid columns, rows, cells and choices, and the initial-value codec.
#include <gtest/gtest.h>

#include <thread>

#include "database/recordsets/base/Ruk_GridContainers.h"

namespace {

using Values = std::vector<std::string>;

Values Decode(const std::string& text, int32_t max = RUK_MAX_INITIAL_VALUES, int* result = nullptr,
              std::string* error = nullptr) {
    Values out;
    const int r = Ruk_CRowInfo::_DecodeInitialValueString(text, out, max, error);
    if (result) *result = r;
    return out;
}

std::string Encode(const Values& values) {
    std::string out = "garbage";
    Ruk_CRowInfo::_EncodeInitialValueString(values, out);
    return out;
}

// A variables-grid row: the sixth cell holds the initial value, the seventh
// the dimension.
std::unique_ptr<Ruk_CRowInfo> GridRow(const std::string& initial, const std::string& dimension) {
    auto row = std::make_unique<Ruk_CRowInfo>();
    for (int i = 0; i < 8; ++i) row->AddCell(std::make_unique<Ruk_CFieldValue>());
    row->GetCell(5)->m_strValue = initial;
    row->GetCell(6)->m_strValue = dimension;
    return row;
}

}  // namespace

TEST(RukInitialValues, DecodesRepeatsQuotesAndParentheses) {
    const struct {
        const char* text;
        Values values;
    } cases[] = {
        {"3(0),1", {"0", "0", "0", "1"}},
        {"2(1,2)", {"1,2", "1,2"}},
        {"'a,b',c", {"'a,b'", "c"}},
        {"'it$'s,x',y", {"'it$'s,x'", "y"}},     // $' does not close the quotes
        {"2('(',x)", {"'(',x", "'(',x"}},
        {"", {""}},
        {"1,,2", {"1", "", "2"}},
        {"'open,1", {}},                        // ends inside quotes
        {"1,2(3", {"1"}},                       // ends inside parentheses
        {"0(5),1", {"1"}},                      // a count of 0 gives nothing
        {"-2(5),1", {"1"}},
        {"x(5)", {}},                           // a count that is no number reads 0
        {"1,2)", {"1", "2"}},                   // a stray closing parenthesis is dropped
        {"2(2(1))", {"2(1)", "2(1)"}},          // inner parentheses kept in the element
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.text), c.values) << c.text;
}

TEST(RukInitialValues, EncodesRunsAndRoundTrips) {
    EXPECT_EQ(Encode({"0", "0", "0", "1"}), "3(0),1");
    EXPECT_EQ(Encode({"x", "y", "y"}), "x,2(y)");
    EXPECT_EQ(Encode({"a"}), "a");
    EXPECT_EQ(Encode({}), "");
    EXPECT_EQ(Encode({"A", "a"}), "A,a");  // exact comparison
    EXPECT_EQ(Decode(Encode({"0", "0", "0", "1"})), (Values{"0", "0", "0", "1"}));
    // An empty first element keeps its place.
    EXPECT_EQ(Encode({"", "5"}), ",5");
    EXPECT_EQ(Decode(Encode({"", "5", "5"})), (Values{"", "5", "5"}));
}

TEST(RukInitialValues, RepeatCountsBeyondTheVariableAreRefused) {
    int result = -1;
    std::string error;
    // Far beyond any variable: refused without building the list.
    Values v = Decode("1000000000(0)", RUK_MAX_INITIAL_VALUES, &result, &error);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(v.size(), static_cast<size_t>(RUK_MAX_INITIAL_VALUES));
    EXPECT_NE(error.find("1000000000"), std::string::npos);
    // Against the variable's own size; the counts add up.
    v = Decode("2(1),4(2)", 5, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(v, (Values{"1", "1", "2", "2", "2"}));
    v = Decode("2(1),3(2)", 5, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(v.size(), 5u);
    v = Decode("99999999999999999999(1)", 3, &result);  // beyond 64 bits
    EXPECT_EQ(result, 0);
    EXPECT_EQ(v.size(), 3u);
}

TEST(RukRowInfo, ResetFieldInfoCutsToTheFirstRange) {
    const struct {
        const char* initial;
        const char* dimension;
        const char* after;
    } cases[] = {
        {"1,2,3", "[1..2]", "1,2"},
        {"1,2,3", "", "1,2,3"},              // no dimension: kept
        {"1,2", "[1..5]", "1,2"},            // fewer values: kept as written
        {"1000000000(7)", "[1..3]", "3(7)"},
        {"4(0)", "[0..2,1..9]", "2(0)"},     // the upper bound of the first range
        {"1,2,3", "[]", "1,2,3"},            // no digit: nothing to cut to
        {",5,6", "[1..2]", ",5"},            // the empty first value stays first
    };
    for (const auto& c : cases) {
        auto row = GridRow(c.initial, c.dimension);
        row->ResetFieldInfo();
        EXPECT_EQ(row->GetFieldStringValue(5), c.after) << c.initial << " " << c.dimension;
    }
    Ruk_CRowInfo shortRow;  // six cells or fewer: nothing to do
    for (int i = 0; i < 6; ++i) shortRow.AddCell(std::make_unique<Ruk_CFieldValue>());
    shortRow.ResetFieldInfo();
}

TEST(RukRowInfo, RetrieveDimensionReadsTheFirstRange) {
    int32_t low = -1, high = -1;
    EXPECT_EQ(Ruk_CRowInfo::RetrieveDimension("", low, high), 0);
    EXPECT_EQ(Ruk_CRowInfo::RetrieveDimension("[1..10]", low, high), 1);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 10);
    EXPECT_EQ(Ruk_CRowInfo::RetrieveDimension("[-5..3]", low, high), 1);  // signs are skipped
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 3);
    EXPECT_EQ(Ruk_CRowInfo::RetrieveDimension("[7..]", low, high), 1);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(Ruk_CRowInfo::RetrieveDimension("[7", low, high), 1);  // short text: no overrun
    EXPECT_EQ(Ruk_CRowInfo::RetrieveDimension("[x]", low, high), 0);
    EXPECT_EQ(Ruk_CRowInfo::RetrieveDimension("[1..99999999999]", low, high), 1);
    EXPECT_EQ(high, INT32_MAX);
}

TEST(RukRowInfo, ReadOnlyStateOfCells) {
    Ruk_CRowInfo row;
    EXPECT_EQ(row.m_cEditState, RUK_ROW_UNCHANGED);
    EXPECT_EQ(row.m_bInitValueConsistent, 1);
    for (int i = 0; i < 3; ++i) row.AddCell(std::make_unique<Ruk_CFieldValue>());
    row.GetCell(1)->m_bEditable = 0;
    EXPECT_EQ(row.IsAllFieldsReadOnly(), 0);
    row.SetAllFieldsReadOnly(1);
    EXPECT_EQ(row.m_lRowState, 2);
    EXPECT_EQ(row.GetCell(1)->m_bLocked, 0);  // non-editable cells untouched
    EXPECT_EQ(row.IsAllFieldsReadOnly(), 1);
    EXPECT_EQ(row.IsFieldReadOnly(0), 1);
    EXPECT_EQ(row.IsFieldReadOnly(1), 0);
    EXPECT_EQ(row.IsFieldReadOnly(-1), 1);
    EXPECT_EQ(row.IsFieldReadOnly(7), 0);
    row.GetCell(2)->m_bLocked = 0;
    EXPECT_EQ(row.IsAllFieldsReadOnly(), 0);
    row.SetAllFieldsReadOnly(0);
    EXPECT_EQ(row.m_lRowState, 0);
    EXPECT_EQ(row.IsFieldReadOnly(0), 0);
    EXPECT_EQ(row.GetFieldStringValue(-1), "");
    EXPECT_EQ(row.GetFieldStringValue(3), "");
}

TEST(RukFieldInfo, ChoicesAreFoundByIdentifierNameAndLibrary) {
    Ruk_CFieldInfo column;
    EXPECT_EQ(column.m_bVisible, 1);
    EXPECT_EQ(column.GetParameter("x"), nullptr);
    const struct {
        int32_t id;
        const char* name;
        int32_t ref, lib;
    } choices[] = {{1, "BOOL", 1, 0}, {19, "MyType", 40, 0}, {20, "MyType", 40, 7}, {21, "Other", 41, 7}};
    for (const auto& c : choices) {
        auto p = std::make_unique<Ruk_CParameter>();
        p->m_lIdentifier = c.id;
        p->m_strName = c.name;
        p->m_lReference = c.ref;
        p->m_lRefLibrary = c.lib;
        column.m_Choices.AddTail(std::move(p));
    }
    EXPECT_EQ(column.GetParameterName(20), "MyType");
    EXPECT_EQ(column.GetParameterName(99), "");
    EXPECT_EQ(column.GetParameterNameWithLibrary(41, 7), "Other");
    EXPECT_EQ(column.GetParameterNameWithLibrary(41, 0), "");
    EXPECT_EQ(column.GetParameterReference("mytype"), 19);  // first match, case-blind
    EXPECT_EQ(column.GetParameterReference("none"), 0);
    int32_t ref = -1, lib = -1;
    column.GetParameterRefAndRefLibrary("OTHER", ref, lib);
    EXPECT_EQ(ref, 41);
    EXPECT_EQ(lib, 7);
    column.GetParameterRefAndRefLibrary("none", ref, lib);
    EXPECT_EQ(ref, 0);
    EXPECT_EQ(lib, 0);
}

TEST(RukParameter, AssignmentLeavesTheEventBlockFlag) {
    Ruk_CParameter a;
    a.m_lIdentifier = 3;
    a.m_strName = "TON";
    a.m_strSource = "Function blocks for a project";
    a.m_lReference = 9;
    a.m_cBlockOrigin = RUK_BLOCK_TARGET;
    a.m_lRefLibrary = 2;
    a.m_bFromLibrary = 1;
    a.m_bElementary = 1;
    a.m_bEventBlock = 1;
    Ruk_CParameter b;
    b = a;
    EXPECT_EQ(b.m_strName, "TON");
    EXPECT_EQ(b.m_strSource, a.m_strSource);
    EXPECT_EQ(b.m_cBlockOrigin, RUK_BLOCK_TARGET);
    EXPECT_EQ(b.m_lRefLibrary, 2);
    EXPECT_EQ(b.m_bElementary, 1);
    EXPECT_EQ(b.m_bEventBlock, 0);
    Ruk_CLibraryEntry entry;
    EXPECT_EQ(entry.m_lStatus, 0);
    EXPECT_EQ(entry.m_lRefLibrary, 0);
}

// Cells made while a block lives lie in it, one after the other; the block
// goes with the last of them, whichever order they go in and whether the
// block's scope ends before or after. Each cell keeps only its own values,
// and a cell made beyond the block's room, or on another thread, is made alone.
TEST(RukFieldValue, CellsOfABlockLieTogetherAndEachGoesOnItsOwn) {
    struct Case {
        const char* name;
        std::vector<int> order;  // of the deletes (cell 4 is the one beyond the room)
        bool scopeEndsFirst;
    };
    const Case cases[] = {
        {"forwards", {0, 1, 2, 3, 4}, true},
        {"backwards", {4, 3, 2, 1, 0}, false},
        {"middle first", {2, 0, 4, 1, 3}, true},
        {"the block's cells before the scope ends", {0, 1, 2, 3, 4}, false},
    };
    auto text = [](int i) { return "cell number " + std::to_string(i) + " with a text of its own"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Ruk_CFieldValue>> cells;
        std::unique_ptr<Ruk_CFieldValue> otherThread;
        auto block = std::make_unique<Ruk_CFieldValue::Block>(4);
        for (int i = 0; i < 5; ++i) {
            cells.push_back(std::make_unique<Ruk_CFieldValue>());
            cells.back()->m_strValue = text(i);
            cells.back()->m_lValue = i;
            if (i == 1) std::thread([&] { otherThread = std::make_unique<Ruk_CFieldValue>(); }).join();
        }
        auto at = [&](int i) { return reinterpret_cast<const char*>(cells[static_cast<size_t>(i)].get()); };
        const std::ptrdiff_t step = at(1) - at(0);
        EXPECT_GE(step, static_cast<std::ptrdiff_t>(sizeof(Ruk_CFieldValue)));
        EXPECT_LT(step, static_cast<std::ptrdiff_t>(2 * sizeof(Ruk_CFieldValue)));
        for (int i = 2; i < 4; ++i) EXPECT_EQ(at(i) - at(i - 1), step);
        auto inBlock = [&](const void* cell) {
            const std::ptrdiff_t offset = static_cast<const char*>(cell) - at(0);
            return offset >= 0 && offset < 4 * step;
        };
        EXPECT_FALSE(inBlock(cells[4].get()));
        EXPECT_FALSE(inBlock(otherThread.get()));
        EXPECT_EQ(otherThread->m_strValue, "");
        EXPECT_EQ(otherThread->m_bEditable, 1);
        if (!c.scopeEndsFirst)
            for (int i : c.order)
                if (i != 4) cells[static_cast<size_t>(i)].reset();
        block.reset();
        for (int i : c.order) {
            auto& cell = cells[static_cast<size_t>(i)];
            if (!cell) continue;
            EXPECT_EQ(cell->m_lValue, i);
            EXPECT_EQ(cell->m_strValue, text(i));
            cell.reset();
        }
        // Through the base class, as the object lists delete.
        std::unique_ptr<Ruk_CObject> object;
        {
            Ruk_CFieldValue::Block one(1);
            object = std::make_unique<Ruk_CFieldValue>();
        }
        object.reset();
    }
}

// The IEC 61131-3 forms of array and structure initial values are given in
// the dictionary's form, which the decoder and the build split into the
// elements; the dictionary's own form passes unchanged.
TEST(InitialValueForms, IecArraysAndStructuresBecomeTheDictionarysForm) {
    const std::vector<std::string> fields = {"X", "K", "S"};
    struct Case {
        std::string text;
        std::string form;
        Values values;  // the decoder's elements of the form
    };
    const std::vector<Case> cases = {
        {"[10, 2(20), 30]", "10,2(20),30", {"10", "20", "20", "30"}},
        {"10,2(20),30", "10,2(20),30", {"10", "20", "20", "30"}},
        {"(X := 4.25, K := 3)", "4.25,3", {"4.25", "3"}},
        {"(k := 3, x := 4.25)", "4.25,3", {"4.25", "3"}},
        {"(K := 3)", ",3", {"", "3"}},
        {"(S := 'a, b', X := 1.0)", "1.0,,'a, b'", {"1.0", "", "'a, b'"}},
        {"[[1, 2], 2([3, 4])]", "(1,2),2((3,4))", {"1,2", "(3,4)", "(3,4)"}},
        {"['x]', '(y)']", "'x]','(y)'", {"'x]'", "'(y)'"}},
        {"4.25", "4.25", {"4.25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string form, error;
        ASSERT_EQ(Ruk_CRowInfo::IecInitialValueToDictionaryForm(c.text, &fields, form, &error), 1)
            << error;
        EXPECT_EQ(form, c.form);
        EXPECT_EQ(Decode(form), c.values);
    }
    // Refused, with the accepted form shown.
    // Nesting deeper than the dictionary holds is refused too.
    const std::string deep = std::string(40, '[') + "1" + std::string(40, ']');
    for (const std::string& text :
         {std::string("(Y := 1, K := 2)"), std::string("[(X := 1, K := 2)]"), std::string("[1, 2"),
          std::string("(X := (1, 2)"), deep}) {
        SCOPED_TRACE(text);
        std::string form, error;
        EXPECT_EQ(Ruk_CRowInfo::IecInitialValueToDictionaryForm(text, &fields, form, &error), 0);
        EXPECT_NE(error.find("4.25,3"), std::string::npos) << error;
    }
    std::string form, error;
    EXPECT_EQ(Ruk_CRowInfo::IecInitialValueToDictionaryForm("(X := 1)", nullptr, form, &error), 0);
}
