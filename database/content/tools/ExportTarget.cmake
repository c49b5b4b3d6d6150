# cmake -D MAVI=<program> -D ROOT=<installation root> -D PROJECT=<folder>
#       -D TARGET=<name> -D OUTPUT=<file> -P ExportTarget.cmake
# Writes the definition of one target of a project of the installation with
# the target definition tool's own export, which must end cleanly (exit
# code 1), so that a user has a definition file to import where the tool's
# file chooser opens. The backup of the database the export makes first,
# and the checksum file its disconnection writes, are not left in the
# project.
include(${CMAKE_CURRENT_LIST_DIR}/InstallationEnv.cmake)
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${MAVI}" -E -D "${PROJECT}" -F "${OUTPUT}" -R "${TARGET}"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
file(REMOVE "${PROJECT}/Prjlibrary.bak")
if(NOT checksums_before)
    file(REMOVE "${PROJECT}/Compile.ic")
endif()
if(NOT result EQUAL 1 OR NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "Exporting the target ${TARGET} of ${PROJECT} ended with ${result}:\n${errors}")
endif()
