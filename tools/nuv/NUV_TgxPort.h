#pragma once
// The exchange layer (VmoTGX) as the exchange client reaches it.
#include "platform/Zgx/Zgx.h"

// The table over the exchange layer; install it with zgxPortSet.
const zgxPort* NUV_TgxPort();
