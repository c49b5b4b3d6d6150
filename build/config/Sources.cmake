# Sources of the build library's config/ stage and of its tests.
list(APPEND TOV_SOURCES
    config/DDM_MemoryModel.cpp
)
list(APPEND TOV_TEST_SOURCES
    config/tests/MemoryModelTest.cpp
)
