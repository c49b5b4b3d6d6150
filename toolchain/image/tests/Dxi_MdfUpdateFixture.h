#pragma once
// What the tests of the on-line modification module share: the linker's
// block type records of a change, which the class maps borrow.
#include <memory>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_Records.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

namespace mdf_update_fixture {

struct Instance {
    std::string name;
    uint32_t va;
};

class BlockTypes {
public:
    // A standard block class entered in `map`; `listFlag` 1 lists its
    // instances.
    void Add(dxi_BlockTypeMap& map, const std::string& name, int32_t number,
             const std::vector<Instance>& instances = {}, int16_t listFlag = 1) {
        auto record = std::make_unique<Dlk_CBlockType>();
        record->m_strName = name;
        record->m_lNumber = number;
        record->m_sKind = listFlag;
        for (const Instance& i : instances) {
            auto instance = std::make_unique<Dlk_CInstance>();
            instance->m_strName = i.name;
            instance->m_lOffset = static_cast<int32_t>(i.va);
            record->m_instances.push_back(std::move(instance));
        }
        map[name] = record.get();
        m_records.push_back(std::move(record));
    }
    void Clear() { m_records.clear(); }

private:
    std::vector<std::unique_ptr<Dlk_CBlockType>> m_records;
};

}  // namespace mdf_update_fixture
