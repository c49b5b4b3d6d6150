# The architecture document and its template.
list(APPEND ZAM_SOURCES
    views/Zam_CDocArchitecture.cpp views/Zam_CDocArchitecture.h
    views/Zam_CMultiDocTemplate.cpp views/Zam_CMultiDocTemplate.h
)
list(APPEND ZAM_TEST_SOURCES
    tests/DocArchitectureTest.cpp
)
