# Included by the scripts that run a program of the build on the
# installation tree ROOT: the platform's folder variables point into it, as
# the installed programs find them.
set(ENV{VELMORA_PROGRAM_FILES} "${ROOT}/Program Files")
set(ENV{VELMORA_COMMON_DOCUMENTS} "${ROOT}/Documents")
set(ENV{VELMORA_COMMON_APPDATA} "${ROOT}/AppData")
set(ENV{VELMORA_REGISTRY_ROOT} "${ROOT}/Registry")
set(ENV{VELMORA_TAMBERL_INI} "${ROOT}/AppData/Brimstead Velmora/Velmora 5.2/Bin/Tamberl.ini")
# The checksum file a disconnection writes is not left in a project that had none.
set(checksums_before FALSE)
if(EXISTS "${PROJECT}/Compile.ic")
    set(checksums_before TRUE)
endif()
