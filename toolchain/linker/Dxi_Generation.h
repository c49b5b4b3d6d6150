#pragma once
// What the tables and module headers of one image generation read
// throughout (dxi_CGeneration): the image's memory model (borrowed,
// dxi_CCode::SetMemoryModel), the generation sizes taken from it
// (dxi_CBinTable::InitSizes) and the resource check sum the module headers
// carry. The build owns one and binds it to its thread while it runs
// (dxi_CGenerationScope), so builds on two threads generate their images
// apart; without one bound, the thread's own serves. The images of one
// build are generated one after the other, each setting it at its start.
#include <cstdint>

#include "toolchain/core/Tov_Binding.h"

class DDM_CMemoryModel;

struct dxi_CGeneration {
    const DDM_CMemoryModel* model = nullptr;
    int32_t shortBytes = 2, longBytes = 4, longLongBytes = 8, byteBytes = 1;
    int32_t addressBytes = 2, addressWidth = 16, unitFactor = 1;
    uint32_t resourceCheckSum = 0;
};

using dxi_CGenerationScope = Tov_CBinding<dxi_CGeneration>;
