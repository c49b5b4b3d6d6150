# Sources of the build library's compiler/ stage (the POU compiler and the
# compile driver) and of its tests.
list(APPEND TOV_SOURCES
    compiler/Gctr_DefinedWords.cpp
)
list(APPEND TOV_TEST_SOURCES
    compiler/tests/DefinedWordsTest.cpp
)
