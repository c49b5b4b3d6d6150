#pragma once
// The hierarchy data file "\Hierarchy" (dhyCDefHie) and the program
// definition data file "\DefProg.cnf" (DprCDefProg) of a resource.
//
// Takes: the counts of the resource's POUs by compiler POU kind (1 cyclic
// program before the first SFC program, 2 after it, 3 SFC program, 4 SFC
// child, 5 function, 6 function block, 7 function block written in SFC), its
// SFC POUs with their levels, and for the program definitions the POUs in
// the order of the numbers the linker gave them. Leaves: the two tagged
// record files, each written whole or not at all (DDC_WRITTEN, or a failure
// reported with the path). Needs before: the target memory model (address
// width and 32-bit item size).
#include "toolchain/config/DDC_ResourceDefinition.h"

#include <cstdint>
#include <string>
#include <vector>

class cls_gclb0ctx;

// One SFC POU of the hierarchy.
class dhyCPou {
public:
    dhyCPou(std::string name, int16_t level) : m_strName(std::move(name)), m_sLevel(level) {}
    virtual ~dhyCPou() = default;
    std::string m_strName;
    int16_t m_sLevel;
};

// The POU counts of a resource, as the hierarchy file carries them.
struct dhyCCounts {
    uint16_t cyclicBefore = 0;  // kind 1
    uint16_t cyclicAfter = 0;   // kind 2
    uint16_t sfcPrograms = 0;   // kind 3
    uint16_t sfcChildren = 0;   // kind 4
    uint16_t functionsAndBlocks = 0;  // kinds 5, 6 and 7
};

// Result of dhyCDefHie::GenerateHierarchyFile when the file fails.
inline constexpr int32_t DHY_FILE_FAILED = 2;

class dhyCDefHie {
public:
    virtual ~dhyCDefHie() = default;
    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }

    // The size of a 32-bit item of the target memory model.
    int32_t m_lClass3Size = 4;

    // `sfcPous`: the SFC programs, then the SFC children, each group in the
    // order of the resource's POU list. `addressWidth` 32 or 16. DDC_WRITTEN
    // or DHY_FILE_FAILED.
    int32_t GenerateHierarchyFile(const std::string& path, const dhyCCounts& counts,
                                  const std::vector<dhyCPou>& sfcPous, int32_t addressWidth, int32_t functions,
                                  int32_t blockNesting);

private:
    cls_gclb0ctx* m_pCtx = nullptr;
};

// An entry of a program definition list, kept by the POU's number.
class DprCElement {
public:
    virtual ~DprCElement() = default;
    virtual void SetIndex(int32_t index) = 0;
    virtual int32_t GetIndex() const = 0;
};

class DprCPrg : public DprCElement {
public:
    DprCPrg(int32_t compilerKind, int32_t level, std::string name, int32_t index);
    void SetIndex(int32_t index) override { m_lIndex = index; }
    int32_t GetIndex() const override { return m_lIndex; }

    // The target's program kind of a compiler POU kind; 0 (traced) for a kind
    // it does not know.
    static int32_t _CorresCmpTarget(int32_t compilerKind);

    int32_t m_lTargetKind;
    int32_t m_lLevel;
    std::string m_strName;
    int32_t m_lIndex;
};

class DprCDefProg {
public:
    virtual ~DprCDefProg() = default;
    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }

    // Writes the entries in list order (the caller sorts them by index):
    // DDC_WRITTEN or DDC_FILE_FAILED.
    int32_t GenerateDefProgFile(const std::string& path, const std::vector<DprCPrg>& programs);

private:
    cls_gclb0ctx* m_pCtx = nullptr;
};
