// The row helpers of the compiler database interface.
#include "toolchain/dbinterface/DDI_Rows.h"

#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A row is taken as a class when it is of that class or of one derived from
// it, and as no other: the same answers as dynamic_cast, whichever way the
// row is told.
TEST(DdiRowsTest, RowAsAnswersAsDynamicCastForRowsOfEachClass) {
    Ruk_CObList rows;
    const Ruk_CObject* block = rows.AddTail(std::make_unique<Ruk_CFBAndParameter>());
    const Ruk_CObject* ofLibrary = rows.AddTail(std::make_unique<Ruk_CFBAndParameterForLib>());
    const Ruk_CObject* derived = rows.AddTail(std::make_unique<Ruk_CCFBAndParameterForLib>());
    const Ruk_CObject* variable = rows.AddTail(std::make_unique<Ruk_CSymbolsAndDimension>());
    const struct {
        const char* name;
        const Ruk_CObject* row;
        bool block, ofLibrary, derived, variable;
    } cases[] = {
        {"block row", block, true, false, false, false},
        {"library block row", ofLibrary, false, true, false, false},
        {"row of a derived class", derived, false, true, true, false},
        {"variable row", variable, false, false, false, true},
        {"no row", nullptr, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* asBlock = ddi_rows::RowAs<Ruk_CFBAndParameter>(c.row);
        EXPECT_EQ(asBlock != nullptr, c.block);
        EXPECT_EQ(asBlock, dynamic_cast<const Ruk_CFBAndParameter*>(c.row));
        const auto* asLibrary = ddi_rows::RowAs<Ruk_CFBAndParameterForLib>(c.row);
        EXPECT_EQ(asLibrary != nullptr, c.ofLibrary);
        EXPECT_EQ(asLibrary, dynamic_cast<const Ruk_CFBAndParameterForLib*>(c.row));
        EXPECT_EQ(ddi_rows::RowAs<Ruk_CCFBAndParameterForLib>(c.row) != nullptr, c.derived);
        const auto* asVariable = ddi_rows::RowAs<Ruk_CSymbolsAndDimension>(c.row);
        EXPECT_EQ(asVariable != nullptr, c.variable);
        // The row object sits after another base: the pointer handed back is
        // the adjusted one dynamic_cast gives.
        EXPECT_EQ(asVariable, dynamic_cast<const Ruk_CSymbolsAndDimension*>(c.row));
    }
}

}  // namespace
