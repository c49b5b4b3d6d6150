# Sources of the build library's compiler/ stage (the POU compiler and the
# compile driver) and of its tests.
list(APPEND TOV_SOURCES
    compiler/Gctr_DefinedWords.cpp
    compiler/Gcst_Compile.cpp
    compiler/Gctr_Messages.cpp
    compiler/Gctr_FunctionInit.cpp
    compiler/Gctr_ObjectFiles.cpp
    compiler/Gctr_Listing.cpp
    compiler/Gctr_PouCompiler.cpp
    compiler/Gctr_PouCompilerScc.cpp
    compiler/Gctr_Driver.cpp
)
list(APPEND TOV_TEST_SOURCES
    compiler/tests/DefinedWordsTest.cpp
    compiler/tests/SimulatorListingTest.cpp
    compiler/tests/PouCompilerTest.cpp
    compiler/tests/StructuredCTest.cpp
    compiler/tests/ResourceBuildTest.cpp
    compiler/tests/CiModeTest.cpp
)
