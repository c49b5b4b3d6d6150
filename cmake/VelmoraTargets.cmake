# velmora_add_library(<name> STATIC|SHARED|OBJECT
#     SOURCES <files>...
#     [HEADERS <folders>...]           folders of this directory whose headers the library
#                                      offers (default: this directory itself)
#     [DEPENDS <targets>...]           libraries its users need too (headers or symbols)
#     [PRIVATE_DEPENDS <targets>...])  libraries only its own sources use
#
# Project headers are included by their path from the repository root
# ("database/recordsets/base/Ruk_CGrid.h"). A library offers only its own
# folders: each is linked into out/include/<name>/<path> and that root is the
# library's public include folder, so a file can only include headers of the
# libraries its target links.
function(velmora_offer_headers name)
    set(stage ${CMAKE_BINARY_DIR}/include/${name})
    file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(folder IN LISTS ARGN)
        if(folder STREQUAL ".")
            set(rel ${here})
        else()
            set(rel ${here}/${folder})
        endif()
        if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${rel})
            message(FATAL_ERROR "${name}: no folder ${rel}")
        endif()
        get_filename_component(parent ${stage}/${rel} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${rel} ${stage}/${rel} SYMBOLIC)
    endforeach()
    get_target_property(kind ${name} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${name} INTERFACE ${stage})
    else()
        target_include_directories(${name} PUBLIC ${stage})
    endif()
endfunction()

# velmora_unity_groups(<target> <sources>...): the target's files are compiled
# together, VELMORA_UNITY_SIZE to a unit and never across folders, so a
# folder's file-local names meet only their neighbours. -DVELMORA_UNITY=OFF
# compiles each file alone (and checks that each stands on its own).
# -DVELMORA_UNITY_SIZE=0 compiles each folder of a target as one unit: the
# cheapest cold build (CI's), at the price of a whole folder recompiled for
# one changed file.
option(VELMORA_UNITY "Compile the files of a folder together" ON)
set(VELMORA_UNITY_SIZE 8 CACHE STRING "Files of one folder compiled together (0: the whole folder)")
set(VELMORA_UNITY_FOLDERS ".*" CACHE STRING
    "Regular expression of the folders (from the root) whose libraries are compiled in units")
function(velmora_unity_groups target)
    if(NOT VELMORA_UNITY)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    foreach(src IN LISTS ARGN)
        if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        get_filename_component(dir ${src} ABSOLUTE)
        get_filename_component(dir ${dir} DIRECTORY)
        file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
        if(NOT "${dir}/" MATCHES "^(${VELMORA_UNITY_FOLDERS})")
            set_source_files_properties(${src} TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            continue()
        endif()
        string(MAKE_C_IDENTIFIER "x${dir}" key)
        if(NOT DEFINED count_${key})
            set(count_${key} 0)
        endif()
        if(VELMORA_UNITY_SIZE GREATER 0)
            math(EXPR chunk "${count_${key}} / ${VELMORA_UNITY_SIZE}")
        else()
            set(chunk 0)
        endif()
        math(EXPR count_${key} "${count_${key}} + 1")
        set_source_files_properties(${src} TARGET_DIRECTORY ${target}
            PROPERTIES UNITY_GROUP "${target}_${key}_${chunk}")
    endforeach()
endfunction()

function(velmora_add_library name kind)
    cmake_parse_arguments(L "" "" "SOURCES;HEADERS;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    if(L_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "velmora_add_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
    endif()
    add_library(${name} ${kind} ${L_SOURCES})
    if(NOT kind STREQUAL "INTERFACE")
        velmora_unity_groups(${name} ${L_SOURCES})
    endif()
    if(NOT L_HEADERS)
        set(L_HEADERS .)
    endif()
    velmora_offer_headers(${name} ${L_HEADERS})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS} PRIVATE ${L_PRIVATE_DEPENDS})
    if(NOT kind STREQUAL "INTERFACE")
        velmora_links_qt(qt ${L_DEPENDS} ${L_PRIVATE_DEPENDS})
        if(qt)
            velmora_use_pch(${name} qt)
        else()
            velmora_use_pch(${name} std)
        endif()
    endif()
endfunction()
