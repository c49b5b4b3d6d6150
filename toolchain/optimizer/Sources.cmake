# Sources of the build library's optimizer/ stage and of its tests.
list(APPEND TOV_SOURCES
    optimizer/Gclb_Node.cpp
    optimizer/Gclb_Operators.cpp
    optimizer/Gclb_Decision.cpp
    optimizer/Gclb_Dag.cpp
    optimizer/Gclb_Block.cpp
    optimizer/Gclb_BlockSets.cpp
    optimizer/Gclb_Fold.cpp
    optimizer/Gclb_Optimizer.cpp
    optimizer/Gclb_Patterns.cpp
)
list(APPEND TOV_TEST_SOURCES
    optimizer/tests/NodeGraphTest.cpp
    optimizer/tests/FlowGraphTest.cpp
    optimizer/tests/DagTest.cpp
    optimizer/tests/FoldTest.cpp
    optimizer/tests/PatternTest.cpp
    optimizer/tests/OptimizerTest.cpp
)
