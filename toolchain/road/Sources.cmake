# The whole compile-and-run road on small programs: projects made through
# the database server's operations, built by the build controller,
# downloaded to the simulator target through the exchange layer, run cycle
# by cycle and read by name (TOV_ROAD_TEST_SOURCES, the test TovRoad_tests).
list(APPEND TOV_ROAD_TEST_SOURCES
    road/tests/SemanticsCases.cpp
    road/tests/SemanticsText.cpp
    road/tests/SemanticsRoadTest.cpp
)
