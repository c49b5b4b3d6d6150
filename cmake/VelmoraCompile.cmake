# What a build costs: the linker, the debug information and the precompiled
# headers. Included by the top-level CMakeLists.txt after the compile options.

# The linker: mold, else lld, when the compiler takes it (the Debian packages
# "mold" and "lld"); the system's default linker otherwise.
option(VELMORA_FAST_LINKER "Link with mold or lld when one is installed" ON)
include(CheckLinkerFlag)
if(VELMORA_FAST_LINKER)
    foreach(linker mold lld)
        check_linker_flag(CXX -fuse-ld=${linker} VELMORA_LINKER_${linker})
        if(VELMORA_LINKER_${linker})
            add_link_options(-fuse-ld=${linker})
            break()
        endif()
    endforeach()
endif()

# A library's calls to its own functions go straight to them, not through
# the symbol table: one library cannot replace another's functions. The
# state of the static theme libraries linked into several libraries is
# therefore kept where every copy of their code finds the same one.
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,-Bsymbolic-functions")

# g++ collects its garbage from a small heap on: a unit of a folder's files
# spends a tenth to a quarter of its compile time there. Collected only once
# the compiler holds half a gigabyte, a unit compiles that much faster for
# some hundred megabytes more at its peak. The code is the same.
option(VELMORA_COMPILER_HEAP "Let g++ grow its heap before it collects garbage" ON)
if(VELMORA_COMPILER_HEAP AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(--param=ggc-min-expand=100 --param=ggc-min-heapsize=524288)
endif()

# Debug information of a Debug build. A sanitizer build defaults to line
# tables (-g1): its reports still name the function, file and line of every
# frame, at a good part less compile and link time. -DVELMORA_DEBUG_INFO=-g
# gives the full information a debugger shows variables with.
if(VELMORA_SANITIZE)
    set(velmora_debug_info_default -g1)
else()
    set(velmora_debug_info_default -g)
endif()
set(VELMORA_DEBUG_INFO ${velmora_debug_info_default} CACHE STRING
    "Debug information option of Debug builds (-g1: line tables, -g: full)")
foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g[0-9]?( |$)" "\\1${VELMORA_DEBUG_INFO}\\2"
           CMAKE_${lang}_FLAGS_DEBUG "${CMAKE_${lang}_FLAGS_DEBUG}")
endforeach()

# ccache and precompiled headers: the compiler reads the header's .gch, which
# ccache takes only with these sloppinesses (the PCH is a hashed input too).
if(CCACHE_PROGRAM)
    set(velmora_launcher ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${velmora_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${velmora_launcher})
endif()

# A tree that only checks that every file compiles (scripts/check-includes):
# each compile stops once the file is parsed and checked (-fsyntax-only)
# and leaves an empty object file, and each link an empty output
# (scripts/compile-syntax-only): nothing of such a tree runs.
option(VELMORA_SYNTAX_ONLY "Compile with -fsyntax-only and link nothing, leaving empty outputs (check trees)" OFF)
if(VELMORA_SYNTAX_ONLY)
    foreach(lang C CXX)
        set(CMAKE_${lang}_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/scripts/compile-syntax-only)
        set(CMAKE_${lang}_LINKER_LAUNCHER ${PROJECT_SOURCE_DIR}/scripts/compile-syntax-only)
    endforeach()
endif()

# Precompiled headers. The standard headers nearly every file includes are
# compiled once for all libraries, once more with GoogleTest for all tests,
# and with Qt Widgets for the Qt libraries and their tests. Each set is made
# by one small target the others take it from (REUSE_FROM), so it is
# compiled once per set, not once per target. A file still includes what it
# uses; a build with -DVELMORA_PCH=OFF checks that, and CI makes one on every
# run (make check-includes, scripts/check-includes: every file compiled, the
# libraries' files each alone).
option(VELMORA_PCH "Use precompiled headers" ON)
set(VELMORA_PCH_STD
    <algorithm> <array> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <functional>
    <map> <memory> <optional> <set> <sstream> <string> <string_view> <unordered_map>
    <utility> <vector>)
set(VELMORA_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)
set(VELMORA_PCH_QT <QApplication> <QDialog> <QLabel> <QLineEdit> <QMenu> <QMdiArea>
    <QMessageBox> <QPainter> <QPushButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)

# velmora_pch_donor(<name> [PROGRAM] HEADERS <headers>... [LIBS <targets>...])
# The target that compiles one set of headers, for libraries or (PROGRAM)
# for programs.
function(velmora_pch_donor name)
    cmake_parse_arguments(P "PROGRAM" "" "HEADERS;LIBS" ${ARGN})
    set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// The compile unit of the precompiled headers ${name}.\n")
    endif()
    add_library(${name} OBJECT ${source})
    target_link_libraries(${name} PRIVATE ${P_LIBS})
    # A header is only taken with the code model it was made with: libraries
    # compile position-independent code (-fPIC), programs -fPIE.
    if(P_PROGRAM)
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
        target_compile_options(${name} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
    # Tests compile with -Wno-subobject-linkage (see VelmoraTesting.cmake); a
    # warning option does not change the header, the donor keeps the defaults.
    list(TRANSFORM P_HEADERS PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM P_HEADERS APPEND ">")
    target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# velmora_test_code_options(<target>): what a test's own code compiles with
# (the test executables and the precompiled headers they take).
function(velmora_test_code_options target)
    if(VELMORA_SANITIZE AND NOT VELMORA_SANITIZE_TESTS)
        target_compile_options(${target} PRIVATE -fno-sanitize=all)
    endif()
endfunction()

# velmora_use_pch(<target> std|gtest|qt|gtest_qt)
function(velmora_use_pch target set)
    if(NOT VELMORA_PCH)
        return()
    endif()
    set(donor velmora_pch_${set})
    if(NOT TARGET ${donor})
        set(headers ${VELMORA_PCH_STD})
        set(libs)
        set(program)
        if(set MATCHES "gtest")
            set(program PROGRAM)
            list(APPEND headers ${VELMORA_PCH_GTEST})
            list(APPEND libs GTest::gtest GTest::gmock)
        endif()
        if(set MATCHES "qt")
            find_package(Qt6 REQUIRED COMPONENTS Widgets)
            list(APPEND headers ${VELMORA_PCH_QT})
            list(APPEND libs Qt6::Widgets)
        endif()
        velmora_pch_donor(${donor} ${program} HEADERS ${headers} LIBS ${libs})
        if(set MATCHES "gtest")
            velmora_test_code_options(${donor})
        endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# velmora_links_qt(<out> [CORE] <targets>...): whether one of the targets
# brings in Qt Widgets (with CORE: any Qt module), directly or through the
# libraries it offers to its users.
function(velmora_links_qt out)
    set(pattern "^Qt6::Widgets$")
    set(pending ${ARGN})
    if(pending AND "${ARGV1}" STREQUAL "CORE")
        set(pattern "^Qt6::")
        list(POP_FRONT pending)
    endif()
    set(found FALSE)
    set(seen)
    while(pending AND NOT found)
        list(POP_FRONT pending item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item MATCHES "${pattern}")
            set(found TRUE)
        elseif(TARGET ${item} AND NOT item IN_LIST seen)
            list(APPEND seen ${item})
            get_target_property(imported ${item} IMPORTED)
            if(NOT imported)
                get_target_property(deps ${item} INTERFACE_LINK_LIBRARIES)
                if(deps)
                    list(APPEND pending ${deps})
                endif()
            endif()
        endif()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
