# Sources of the build library's frontend/ stage and of its tests.
list(APPEND TOV_SOURCES
    frontend/Iec_Literals.cpp
    frontend/Iec_PositionPragmas.cpp
    frontend/Iec_Calls.cpp
    frontend/DSI_PouReader.cpp
    frontend/Gcst_Lexer.cpp
    frontend/Gcst_Literal.cpp
    frontend/Gcst_Messages.cpp
    frontend/Gcst_Emit.cpp
    frontend/Gcst_Expr.cpp
    frontend/Gcst_VarRef.cpp
    frontend/Gcst_Calls.cpp
    frontend/Gcst_Assign.cpp
    frontend/Gcst_Statements.cpp
    frontend/Gcst_StatementList.cpp
    frontend/Gcil_Messages.cpp
    frontend/Gcil_Scanner.cpp
    frontend/Gcil_Accumulators.cpp
    frontend/Gcil_Operands.cpp
    frontend/Gcil_Operations.cpp
    frontend/Gcil_Special.cpp
    frontend/Gcil_Line.cpp
    frontend/Gcil_Compile.cpp
)
list(APPEND TOV_TEST_SOURCES
    frontend/tests/LiteralTest.cpp
    frontend/tests/PouReaderTest.cpp
    frontend/tests/StLexerTest.cpp
    frontend/tests/StExpressionTest.cpp
    frontend/tests/StStandardFunctionTest.cpp
    frontend/tests/StCompileTest.cpp
    frontend/tests/StThreadTest.cpp
    frontend/tests/IlScannerTest.cpp
    frontend/tests/IlCompilerTest.cpp
)
