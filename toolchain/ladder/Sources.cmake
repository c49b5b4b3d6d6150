# Sources of the build library's ladder/ stage (the compiler of the textual
# LD form into ST) and of its tests.
list(APPEND TOV_SOURCES
    ladder/LCPr_RungStack.cpp
    ladder/LCPr_Messages.cpp
    ladder/LCPr_Rule.cpp
    ladder/LCPr_Operators.cpp
    ladder/LCPr_Names.cpp
    ladder/LCPr_ClassName.cpp
    ladder/LCPr_Terminal.cpp
    ladder/LCPr_Rules.cpp
    ladder/LCPr_Contacts.cpp
    ladder/LCPr_Block.cpp
    ladder/LCPr_PinTypes.cpp
    ladder/LCPr_EltName.cpp
    ladder/LCPr_BlockElement.cpp
    ladder/LCPr_Elements.cpp
    ladder/LCPr_Program.cpp
    ladder/DSI_PouTextCompiler.cpp
)
list(APPEND TOV_TEST_SOURCES
    ladder/tests/ProgramTest.cpp
    ladder/tests/ElementsTest.cpp
    ladder/tests/RungStackTest.cpp
    ladder/tests/NamesTest.cpp
    ladder/tests/PinsTest.cpp
    ladder/tests/BlockMembersTest.cpp
    ladder/tests/EditorSourceTest.cpp
)
