#pragma once
// The conversion function data file "\CnvFct" (DCV_CFctCnvCompiler): the
// table __DEFFCNV of the target, one entry per conversion function that the
// resource's I/O channels use (its number and the offset of its name), a
// terminator entry and the names.
//
// Takes: the conversion functions registered by the build controller (once
// per number: it asks HasConversionFunction first), the target's 16-bit size,
// quantum and alignment number, and the memory model. Leaves: the tagged
// record file, written whole or not at all (a failure is reported with the
// path). Needs before: the target memory model.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class cls_gclb0ctx;
class DDM_CMemoryModel;

class DCV_CFctCnvCompiler {
public:
    struct Entry {
        int32_t number;
        std::string name;
        int32_t nameOffset = 0;
    };

    DCV_CFctCnvCompiler() = default;
    virtual ~DCV_CFctCnvCompiler() = default;

    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }
    // The target's UINT16Size, Quantum (0 or less counts as 1) and
    // AlignNumber.
    void SetTargetSizes(int32_t size16, int32_t quantum, int32_t alignNumber);
    void SetMemoryModel(const DDM_CMemoryModel* model) { m_pModel = model; }

    void AddConversionFunction(int32_t number, const std::string& name) {
        m_entries.push_back({number, name});
        m_numbers.insert(number);
    }
    bool HasConversionFunction(int32_t number) const;

    // Lays the table out and writes the file: 0 written, 1 the file cannot be
    // created or written whole.
    int32_t GenerateFile(const std::string& path);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    int32_t GetHeadSize() const { return m_lHeadSize; }
    int32_t GetEntryAlignment() const { return m_lEntryAlign; }

private:
    void ComputeLayout();
    int32_t Place16(int32_t offset) const;
    bool _GenerateFile(const std::string& path);

    cls_gclb0ctx* m_pCtx = nullptr;
    const DDM_CMemoryModel* m_pModel = nullptr;
    std::vector<Entry> m_entries;
    std::unordered_set<int32_t> m_numbers;  // the numbers of m_entries
    int32_t m_lSize16 = 2;
    int32_t m_lQuantum = 1;
    int32_t m_lAlignNumber = 4;
    int32_t m_lAlign8 = 1;
    int32_t m_lAlign16 = 2;
    int32_t m_lEntryAlign = 4;
    int32_t m_lHeadSize = 0;
};
