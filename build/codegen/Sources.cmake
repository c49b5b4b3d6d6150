# Sources of the build library's codegen/ stage and of its tests.
list(APPEND TOV_SOURCES
    codegen/Gcob_CiReader.cpp
)
