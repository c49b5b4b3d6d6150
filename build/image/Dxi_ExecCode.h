#pragma once
// The configuration module of a resource (dxi_CExecCode). For now only its
// first step: the split of the resource's I/O data into the device types
// and the devices that the symbols files describe ("[DEVTYP]" and
// "[DEVICE]" and what follows each), the rest staying for "__DEFIO".
//
// Takes: the I/O data item list of the resource (borrowed, may be absent:
// it loses the two sections). Leaves: the two lists, each headed by its
// section text, and the two counts. Needs before: the I/O data set.
#include <cstdint>

#include "build/image/Dxi_ModuleGenerator.h"

class dxi_CExecCode : public dxi_CModuleGenerator {
public:
    void SetIoData(dri_CItemList* items) { m_pIoData = items; }
    dri_CItemList* GetIoData() const { return m_pIoData; }

    // Moves the device types and the devices of the I/O data to the ends of
    // the two lists and gives their counts (0 without them). The size of the
    // I/O tables that ends the I/O data stays there.
    void SplitDevices(dri_CItemList& deviceTypes, dri_CItemList& devices, int32_t& deviceTypeCount,
                      int32_t& deviceCount);

private:
    dri_CItemList* m_pIoData = nullptr;
};
