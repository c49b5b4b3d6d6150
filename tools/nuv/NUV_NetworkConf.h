#pragma once
// Reader of a project's network configuration file ("NetworkConf.xws", the
// module the build writes into the project folder): its entries grouped by
// configuration name, each entry a resource number and name.
#include <cstdint>
#include <string>
#include <vector>

class NUV_CNetworkConf {
public:
    struct Entry {
        int32_t number = 0;
        std::string name;
    };
    struct Group {
        std::string name;
        std::vector<Entry> entries;  // in file order
    };

    // Reads "<folder>/NetworkConf.<extension>"; 1 when its table could be
    // read, else 0 (and no groups).
    int Load(const std::string& folder, const std::string& extension);
    const std::vector<Group>& GetGroups() const { return m_groups; }

private:
    std::string m_strFolder;
    std::string m_strExtension;
    std::vector<Group> m_groups;  // in the order of each name's first entry
};
