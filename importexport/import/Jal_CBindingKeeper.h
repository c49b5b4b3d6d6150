#pragma once
// Keeps the bindings of a resource that an import replaces: the resource
// links, their exchange data and the binding-error symbols the resource
// consumes are read before the old resource is deleted and rewritten to the
// new resource and its new variables afterwards, variables matched by name
// and POU name.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"

class Ruk_CDataServer;

// One variable of the replaced resource.
struct Jal_CVariableKey {
    int32_t m_lOldRef = 0;
    std::string m_strName, m_strPou;  // POU name empty for a global variable
    int32_t m_lNewRef = 0;            // 0 until the variable is made again
};

class Jal_CBindingKeeper {
public:
    explicit Jal_CBindingKeeper(Ruk_CDataServer& server) : m_Server(server) {}

    // Reads what refers to the old resource; 1 when its links were read.
    int SaveBindings(int32_t oldResource);
    void SetNewResource(int32_t newResource) { m_lNewResource = newResource; }
    void MapVariable(const std::string& name, const std::string& pou, int32_t newReference);
    // Rewrites what was read; `lost` counts the variable references that
    // found no new variable. 0 when a store failed.
    int RestoreBindings(int32_t& lost);

private:
    enum class Mapped { kNotKept, kLost, kMapped };
    Mapped Map(int32_t& reference) const;

    Ruk_CDataServer& m_Server;
    int32_t m_lOldResource = 0, m_lNewResource = 0;
    bool m_bNoLinks = false;
    Ruk_CObList m_Links, m_ExchangeData, m_ErrorSymbols;
    std::vector<Jal_CVariableKey> m_Variables;
    // The keys by old reference and by (name, POU name), in key order.
    std::unordered_map<int32_t, size_t> m_ByOldRef;
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> m_ByName;
};
