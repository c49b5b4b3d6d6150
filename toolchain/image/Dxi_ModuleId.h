#pragma once
// The module ID parameter of a configuration module and of a
// configuration's network module (dxi_CModuleIdParameter): 4, or 5 when the
// module carries the feature its flag stands for (SFC function block
// classes in "__DEFFBL", or the network data's last value set).
//
// Takes: the flag, set by the module's generator. Leaves: the value of the
// header's "  * Module ID parameter" field.
#include <cstdint>

class dxi_CModuleIdParameter {
public:
    void SetFlag(int32_t flag) { m_lFlag = flag; }
    int32_t GetFlag() const { return m_lFlag; }
    uint32_t Get() const { return m_lFlag != 0 ? kWithFeature : m_ulValue; }

private:
    static constexpr uint32_t kWithFeature = 5;
    uint32_t m_ulValue = 4;
    int32_t m_lFlag = 0;
};
