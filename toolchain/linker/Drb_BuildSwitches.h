#pragma once
// The small records that travel with one resource build: the switches the
// build controller sets on the resource build driver and that the linker
// reads, the entries of the resource POU list, and the driver's own POU
// entries of the image's symbols files.
//
// Takes: nothing. Leaves: plain records; their owners (the build controller
// for the POU list, the driver for the image entries) delete them.
#include <cstdint>
#include <string>

// POU kinds of the resource POU list and of the image entries.
enum : uint8_t {
    DRB_POU_PROGRAM = 0,
    DRB_POU_FUNCTION = 1,
    DRB_POU_FUNCTION_BLOCK = 2,
};

class Drb_CBuildSwitches {
public:
    virtual ~Drb_CBuildSwitches() = default;

    int32_t m_lSymbols = 0;         // regenerate the symbols files; the map file too
    int32_t m_lPouCode = 0;         // regenerate the POU code modules
    int32_t m_lConfiguration = 0;   // regenerate the configuration modules
    int32_t m_lRebuildAll = 0;      // everything is rebuilt
    int16_t m_sGeneration = 1;      // never changed; read by the variable groups
    int32_t m_lSystemVariables = 0; // the "SysVar" option
    int32_t m_lIoVariables = 0;     // the "IOVarNotW" option
    int32_t m_lTargetValue = 0;     // handed on to the image
};

// One POU of the resource, as the build controller lists it.
class Drb_CResourcePou {
public:
    std::string m_strName;
    std::string m_strPath;  // build folder, the name and the data-file suffix
    uint8_t m_ucKind = DRB_POU_PROGRAM;
    uint8_t m_ucLanguage = 0;  // 0 to 5
    uint8_t m_ucFurther = 0;   // 3 or 4
    int32_t m_lNumber = 0;     // 1, 2, 3 ... in list order
};

// A POU entry of the image's symbols files.
class Drb_CImagePou {
public:
    int32_t m_lPosition = 0;  // given by the symbols-file generator
    std::string m_strName;
    uint8_t m_ucKind = DRB_POU_PROGRAM;
    uint8_t m_ucLanguage = 0;
    uint8_t m_ucFurther = 0;
    int32_t m_lNumber = 0;  // the number kept across builds
};
