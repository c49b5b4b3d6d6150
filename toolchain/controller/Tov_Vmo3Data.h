#pragma once
// The database rows a generation-3 build reads for its resource, kept by the
// build object while the generation-3 writers run.
#include "database/recordsets/base/Ruk_Object.h"

struct Tov_CVmo3Lists {
    Ruk_CObList pous;             // POUs of the resource (Ruk_CTPOU)
    Ruk_CObList targets;          // the resource's target (Ruk_CTTarget)
    Ruk_CObList targetPous;       // POUs of the target (Ruk_CTPOU)
    Ruk_CObList deviceInstances;  // Ruk_CTInstanceOfDevice
    Ruk_CObList complexMembers;   // Ruk_CTComplexInstList
    Ruk_CObList bindings;
};
