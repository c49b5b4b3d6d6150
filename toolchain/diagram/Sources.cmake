# Sources of the build library's diagram/ stage (FBD and LD diagrams to ST) and of its tests.
list(APPEND TOV_SOURCES
    diagram/Dft_Element.cpp
    diagram/Dft_Network.cpp
    diagram/Dft_Diagram.cpp
    diagram/Dft_Messages.cpp
    diagram/Dft_Operators.cpp
    diagram/Dft_StWriter.cpp
    diagram/Dft_NetworkPass.cpp
    diagram/Dft_LinkHandlers.cpp
    diagram/Dft_Feedback.cpp
    diagram/Dft_PinRules.cpp
    diagram/Dft_OperatorRules.cpp
    diagram/Dft_SyntaxCheck.cpp
    diagram/Dft_Translator.cpp
    diagram/Dft_CompilerNames.cpp
)
list(APPEND TOV_TEST_SOURCES
    diagram/tests/DiagramReaderTest.cpp
    diagram/tests/DiagramTreeTest.cpp
    diagram/tests/OperatorTableTest.cpp
    diagram/tests/SyntaxCheckTest.cpp
    diagram/tests/TranslationTest.cpp
    diagram/tests/TranslationCompileTest.cpp
    diagram/tests/BlockMembersTest.cpp
)
