#pragma once
// Modules the data server's tests write into a project folder.
#include <cstdint>
#include <string>
#include <vector>

#include "dataserver/server/Qip_NetworkConfig.h"

namespace qip_test_modules {

using Bytes = std::vector<uint8_t>;

// A "NetworkConf" module (least significant byte first): the header with the
// data's file offset, the data's two table offsets, then the connection
// table with its entries and their texts and blocks. With `driverTable`
// the module also has a driver table, without drivers.
inline Bytes Module(const std::vector<Qip_SConnection>& entries, bool driverTable = false) {
    Bytes m(64, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        if (m.size() < at + 4) m.resize(at + 4);
        for (int i = 0; i < 4; ++i) m[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    m[16] = 3;  // table format
    put32(48, 64);
    const uint32_t table = 72;
    put32(64, 0);
    put32(68, table);
    m.resize(table + 4 + entries.size() * 24);
    m[table] = static_cast<uint8_t>(entries.size());
    m[table + 2] = 4;
    auto text = [&](const std::string& t) {
        const auto at = static_cast<uint32_t>(m.size() - table);
        m.insert(m.end(), t.begin(), t.end());
        m.push_back(0);
        return at;
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t e = table + 4 + i * 24;
        m[e] = static_cast<uint8_t>(entries[i].resourceNumber);
        m[e + 1] = static_cast<uint8_t>(entries[i].resourceNumber >> 8);
        put32(e + 4, text(entries[i].network));
        const auto block = static_cast<uint32_t>(m.size() - table);
        m.insert(m.end(), entries[i].address.begin(), entries[i].address.end());
        put32(e + 8, block);
        put32(e + 12, static_cast<uint32_t>(entries[i].address.size()));
        put32(e + 16, text(entries[i].configuration));
        put32(e + 20, text(entries[i].resource));
    }
    if (driverTable) {
        put32(64, static_cast<uint32_t>(m.size()));
        m.insert(m.end(), {0, 0, 4, 0});  // no drivers; entries after the 4-byte head
    }
    return m;
}

}  // namespace qip_test_modules
