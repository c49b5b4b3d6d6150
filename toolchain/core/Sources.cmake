# Sources of the build library's core/ stage and of its tests.
list(APPEND TOV_SOURCES
    core/Gclb_Types.cpp
    core/Gclb_Symbol.cpp
    core/Gclb_Symbols.cpp
    core/Gclb_Listing.cpp
    core/Gclb_Table.cpp
    core/Gclb_Keywords.cpp
    core/Gclb_Context.cpp
    core/Tov_Messages.cpp
    core/Gclb_Temp.cpp
    core/Gctr_TypeTable.cpp
    core/Gctr_SymbolTable.cpp
    core/Gclb_CiForms.cpp
    core/Gclb_Instruction.cpp
    core/Gclb_Operand.cpp
)
list(APPEND TOV_TEST_SOURCES
    core/tests/SymbolTest.cpp
    core/tests/TableTest.cpp
    core/tests/LayoutTest.cpp
    core/tests/InstructionTest.cpp
    core/tests/MessageTest.cpp
    core/tests/PouTableTest.cpp
    core/tests/ListingTest.cpp
)
