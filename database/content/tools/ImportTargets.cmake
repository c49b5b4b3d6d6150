# cmake -D MAVI=<program> -D ROOT=<installation root> -D PROJECT=<folder>
#       -D DEFINITION=<file> -D STAMP=<file> -P ImportTargets.cmake
# Imports a target definition file into a project of the installation with
# the target definition tool, which must end cleanly (exit code 1); its
# backup of the database and the checksum file its disconnection writes
# are not left in the project.
include(${CMAKE_CURRENT_LIST_DIR}/InstallationEnv.cmake)
execute_process(COMMAND "${MAVI}" -I -D "${PROJECT}" -F "${DEFINITION}"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
file(REMOVE "${PROJECT}/Prjlibrary.bak")
if(NOT checksums_before)
    file(REMOVE "${PROJECT}/Compile.ic")
endif()
if(NOT result EQUAL 1)
    set(log "${ROOT}/AppData/Brimstead Velmora/Velmora 5.2/Bin/MAVI.LOG")
    set(text "")
    if(EXISTS "${log}")
        file(READ "${log}" text)
    endif()
    message(FATAL_ERROR "Importing ${DEFINITION} into ${PROJECT} ended with ${result}:\n${errors}\n${text}")
endif()
file(TOUCH "${STAMP}")
