# Sources of the build library's image/ stage (the resource image generator)
# and of its tests. Each group keeps its own block.

# Module base: byte emission, binary tables, module header, POU code tables.
list(APPEND TOV_SOURCES
    image/Dxi_Code.cpp
    image/Dxi_Encode.cpp
    image/Dxi_BinTable.cpp
    image/Dxi_ModuleGenerator.cpp
    image/Dxi_ModuleHeader.cpp
    image/Dxi_PouCodeTable.cpp
    image/Dxi_KeptTables.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/ByteEmissionTest.cpp
    image/tests/BinaryTableTest.cpp
    image/tests/ModuleHeaderTest.cpp
    image/tests/GenerationThreadTest.cpp
    image/tests/PouCodeTableTest.cpp
)

# Initial values: aggregate values, flattened types.
list(APPEND TOV_SOURCES
    image/Dtf_FlatType.cpp
    image/Dxi_LookingType.cpp
    image/Dxi_AggregateInit.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/Dtf_FlatTypeTest.cpp
    image/tests/Dxi_LookingTypeTest.cpp
    image/tests/Dxi_AggregateInitTest.cpp
)

# Code module tables and class tables.
list(APPEND TOV_SOURCES
    image/Dxi_CodeModuleTables.cpp
    image/Dxi_ClassTables.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/CodeModuleTablesTest.cpp
    image/tests/ClassTablesTest.cpp
)

# Initial value tables and their collection.
list(APPEND TOV_SOURCES
    image/Dxi_InitValues.cpp
    image/Dxi_InitFlatTool.cpp
    image/Dxi_InitCollector.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/Dxi_InitValuesTest.cpp
    image/tests/Dxi_InitCollectorTest.cpp
)

# Symbols files.
list(APPEND TOV_SOURCES
    image/Dxi_Symbols.cpp
    image/Dxi_SymbolsSections.cpp
    image/Dxi_KeptSymbols.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/Dxi_SymbolsTest.cpp
)

# Resource definition tables.
list(APPEND TOV_SOURCES
    image/Dxi_ResDefItems.cpp
    image/Dxi_ResDefTables.cpp
    image/Dxi_ResDefLists.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/Dxi_ResDefTablesTest.cpp
    image/tests/Dxi_ResDefListsTest.cpp
)

# Module generators: POU code, download order and network configuration modules.
list(APPEND TOV_SOURCES
    image/Dxi_ExecCode.cpp
    image/Dxi_ExecPou.cpp
    image/Dxi_DwlOrder.cpp
    image/Dxi_NetworkConf.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/ModuleGeneratorsTest.cpp
)

# Configuration and constants modules.
list(APPEND TOV_SOURCES
    image/Dxi_ConstantsModule.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/Dxi_ConfModuleTest.cpp
)

# On-line modification module.
list(APPEND TOV_SOURCES
    image/Dxi_MdfUpdateTables.cpp
    image/Dxi_MdfUpdate.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/Dxi_MdfUpdateTablesTest.cpp
    image/tests/Dxi_MdfUpdateTest.cpp
)

# The image driver: the generator the resource build calls.
list(APPEND TOV_SOURCES
    image/Dxi_ImageDriver.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/Dxi_ImageDriverTest.cpp
)

# C sources of a resource for Structured-C targets.
list(APPEND TOV_SOURCES
    image/Dxi_CTypes.cpp
    image/Dxi_Appli.cpp
)
list(APPEND TOV_TEST_SOURCES
    image/tests/Dxi_AppliTest.cpp
)
