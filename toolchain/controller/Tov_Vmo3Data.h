#pragma once
// The database rows a generation-3 build reads for its resource while the
// project is open (the check), kept by the build object until the
// generation-3 writers have run.
#include "database/recordsets/base/Ruk_Object.h"
#include "toolchain/gen3/Vmo3GenCProject.h"

struct Tov_CVmo3Lists {
    Ruk_CObList pous;             // POUs of the resource (Ruk_CTPOU)
    Ruk_CObList targets;          // the resource's target (Ruk_CTTarget)
    Ruk_CObList targetPous;       // POUs of the target (Ruk_CTPOU)
    Ruk_CObList deviceInstances;  // Ruk_CTInstanceOfDevice
    Ruk_CObList complexMembers;   // Ruk_CTComplexInstList
    Ruk_CObList bindings;
    // What the writers read, its lists pointing into the rows above and
    // into the build's own lists.
    Vmo3_ProjectData data;
};

// What the make tool is asked to make of a library project: its functions,
// its function blocks.
inline constexpr const char* kLibraryFunctions = "@LIBF";
inline constexpr const char* kLibraryBlocks = "@LIBB";
// The kinds of a library's POU entries made as functions, as function blocks.
inline constexpr uint8_t kLibraryFunctionKind = 5, kLibraryBlockKind = 6;
