/*
 * Supplies value sizes, resource records and physical I/O addresses for generation-3 applications.
 * The free functions work from type tables, an open symbol table and "appli.avn". Qip_CPhysicalIo
 * parses "appli.cnx" once into entries such as "%IX1.0_1", a name and its running number; each
 * lookup then searches that list and turns the number into a VA. The list is stored only after the
 * whole file has parsed, so a failed load leaves nothing half-built.
 */
#include "dataserver/server/Qip_CacheSymbols.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>

#include "dataserver/core/Qip_Trace.h"

#include "platform/VmoSys/VmoSys.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace qip_cache_symbols {

constexpr size_t kLineChars = 199;
constexpr uint32_t kInputBase = 0x10000000, kOutputBase = 0x20000000;
constexpr uint32_t kUnknownTypeError = 0x2000050f;
constexpr uint32_t kEightHours = 28800;
constexpr size_t kRecordChecksum = 2, kModuleChecksum = 3, kCompileDate = 5, kCompileVersion = 6;

// The whole text has to be a number that fits: "12" and "-3" pass, while "", "+3", "12a" and
// overflowing values give no result.
std::optional<int32_t> Decimal(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty fields are kept, since the caller addresses them by position: "R:A::1" gives four, and a
// line without a colon gives one.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t at = line.find(':'); at != std::string::npos; at = line.find(':', from)) {
        fields.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    fields.push_back(line.substr(from));
    return fields;
}

}  // namespace qip_cache_symbols

using namespace qip_cache_symbols;

uint32_t Vmo3TypeSize(uint32_t type) {
    // Only the low byte counts, so 0x103 is sized as type 3. Type 6 takes 258 bytes here but 260
    // in Qip_CompleteSymbolInfo, so the two tables are not interchangeable.
    switch (type & 0xFF) {
    case 1: case 2: case 7: case 8: case 253: case 254: return 1;
    case 3: case 4: case 5: case 11: case 14: return 4;
    case 6: return 258;
    case 9: case 10: return 2;
    case 12: case 13: case 15: return 8;
    default: dsysFctErrnoSet(kUnknownTypeError); return 0;
    }
}

bool Vmo3TypeCarried(uint32_t type) {
    switch (type) {
    case 1: case 3: case 4: case 5: case 6: case 253: case 254: return true;
    default: return false;
    }
}

int32_t Qip_CompleteSymbolInfo(uint32_t va, uint32_t type, uint32_t& count, uint32_t& size) {
    if (va == 0) return -1;
    // This comes before the early return, so the count is corrected even when the size is already
    // set; a set size also skips the type check. Otherwise type 3 with count 10 gives 40.
    if (count == 0) count = 1;
    if (size != 0) return 0;
    uint32_t one = 0;
    switch (type) {
    case 1: case 2: case 7: case 8: one = 1; break;
    case 3: case 4: case 5: case 11: case 14: one = 4; break;
    case 6: one = 260; break;
    case 9: case 10: one = 2; break;
    case 12: case 13: case 15: one = 8; break;
    default: return QIP_ERR_UNKNOWN_TYPE;
    }
    size = count * one;
    return 0;
}

uint32_t Vmo3CompileDate(uint32_t date) {
    if (std::getenv("TZ")) return date;
    // tzset() has to run before `timezone` is read. One hour east of UTC it is -3600, and the
    // unsigned sum wraps to the right result: 100000 becomes 100000 - 3600 - 28800 = 67600.
    tzset();
    // `timezone` is the local zone's distance west of UTC in seconds.
    return date + static_cast<uint32_t>(timezone) - kEightHours;
}

int32_t GetVmo3ResInfo(HPLC_HANDLE handle, const std::string& folder, strTgxResInfo& record) {
    // Cleared first and filled only after the last read has succeeded, so a failure leaves no
    // partial record.
    record = {};
    if (!handle) return -1;
    Qor34_ResDesc description{};
    char resource[QOR34_NAME_SIZE] = {};
    if (!asGetResDescription(handle, &description) ||
        !asGetResNameFromSymbolTable(handle, resource, static_cast<int32_t>(sizeof resource)))
        return -1;
    std::ifstream in(plat::paths::Join(plat::paths::ToNative(folder), "appli.avn"), std::ios::binary);
    unsigned char avn[6] = {};
    if (!in || !in.read(reinterpret_cast<char*>(avn), sizeof avn)) return -1;
    // Both numbers are put together low byte first, whatever the host's order: 02 01 gives 258.
    // The cast keeps a top byte of 0x80 or more out of the sign bit of int.
    const uint32_t version = avn[0] | avn[1] << 8;
    const uint32_t date = avn[2] | avn[3] << 8 | avn[4] << 16 | static_cast<uint32_t>(avn[5]) << 24;
    const std::string name =
        std::string(description.szApplication) + "\\" + description.szConfiguration + "\\" + resource;
    std::snprintf(record.szName, sizeof record.szName, "%s", name.c_str());
    record.ulValue[kRecordChecksum] = record.ulValue[kModuleChecksum] = hplcGetResCRC(handle);
    record.ulValue[kCompileDate] = Vmo3CompileDate(date);
    record.ulValue[kCompileVersion] = version;
    Trace(QIP_TRACE_TGX_CALLS, "tcResName     (symbol table) = <%s>\n", record.szName);
    Trace(QIP_TRACE_TGX_CALLS, "luRDtaBaseCrc (symbol table) = <%lu>\n",
          static_cast<unsigned long>(record.ulValue[kRecordChecksum]));
    Trace(QIP_TRACE_TGX_CALLS, "luModulCrc    (symbol table) = <%lu>\n",
          static_cast<unsigned long>(record.ulValue[kModuleChecksum]));
    Trace(QIP_TRACE_TGX_CALLS, "luCompileDate (symbol table) = <%lu>\n",
          static_cast<unsigned long>(record.ulValue[kCompileDate]));
    Trace(QIP_TRACE_TGX_CALLS, "luCompileVers (symbol table) = <%lu>\n", static_cast<unsigned long>(version));
    return 0;
}

bool Qip_CPhysicalIo::LoadAppliCnx(const std::string& folder) {
    if (m_loaded) return true;
    std::ifstream in(plat::paths::Join(plat::paths::ToNative(folder), "appli.cnx"), std::ios::binary);
    if (!in) return false;
    // Marker lines win in any state. After "@BRD" the next line must hold the address and the one
    // after it the channels; a blank line between them fails the load.
    enum { Outside, BoardStart, AddressRead } state = Outside;
    std::optional<int32_t> rack;
    int32_t board = 0;
    int32_t counters[3] = {0, 0, 0};  // D, X, S
    std::vector<std::string> entries;
    auto fail = [&] {
        m_entries.clear();
        return false;
    };
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = line.substr(0, kLineChars);
        if (line.find("@ENDBRD") != std::string::npos) {
            state = Outside;
            continue;
        }
        if (line.find("@BRD") != std::string::npos) {
            state = BoardStart;
            continue;
        }
        if (state == BoardStart) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) return fail();
            const std::string address = line.substr(0, colon);
            const size_t dash = address.find('-');
            // Without a dash the address is the board alone; the reset keeps the previous board's
            // rack out of its names.
            rack.reset();
            std::optional<int32_t> b = Decimal(dash == std::string::npos ? address : address.substr(dash + 1));
            if (dash != std::string::npos) {
                rack = Decimal(address.substr(0, dash));
                if (!rack) return fail();
            }
            if (!b) return fail();
            board = *b;
            state = AddressRead;
        } else if (state == AddressRead) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() < 5 || f[0].empty() || f[0][0] != 'R' || f[1].empty() || f[3].empty() || f[3][0] != '1')
                return fail();
            char kind = 0;
            int counter = 0;
            switch (f[1][0]) {
            case 'A': kind = 'D', counter = 0; break;
            case 'B': kind = 'X', counter = 1; break;
            case 'M': kind = 'S', counter = 2; break;
            default: return fail();
            }
            const char direction = f[2] == "+I" ? 'I' : f[2] == "+O" ? 'Q' : 0;
            const std::optional<int32_t> channels = Decimal(f[4]);
            if (!direction || !channels || *channels < 0) return fail();
            for (int32_t channel = 0; channel < *channels; ++channel) {
                // Numbers start at 1 and run on through the whole file per kind, shared by inputs
                // and outputs. Address "1-2" with "R:A:+I:1:2" as the first board gives
                // "%ID1.2.0_1" and "%ID1.2.1_2".
                const int32_t n = ++counters[counter];
                std::string entry = std::string("%") + direction + kind;
                if (rack) entry += std::to_string(*rack) + ".";
                entry += std::to_string(board) + "." + std::to_string(channel) + "_" + std::to_string(n);
                entries.push_back(std::move(entry));
            }
            // Further lines are skipped until the next "@BRD", so one channel line is read per
            // board.
            state = Outside;
        }
    }
    m_entries = std::move(entries);
    m_loaded = true;
    return true;
}

bool Qip_CPhysicalIo::GetPhysicalVarAddress(const std::string& name, const std::string& folder, uint32_t& va,
                                            uint32_t& type) {
    // The length test guards name[1] and name[2] below. `type` is already set when a name turns
    // out to be missing from the list.
    if (!LoadAppliCnx(folder) || name.size() < 3) return false;
    switch (name[2]) {
    case 'D': type = 3; break;
    case 'S': type = 6; break;
    case 'X': type = 1; break;
    default: return false;
    }
    for (const std::string& entry : m_entries) {
        // Comparing everything before the underscore keeps "%IX1.1" from matching "%IX1.10_11".
        if (entry.substr(0, entry.find('_')) != name) continue;
        const std::optional<int32_t> index = Decimal(std::string_view(entry).substr(entry.rfind('_') + 1));
        if (!index) return false;
        va = static_cast<uint32_t>(*index);
        // The direction picks the VA range: number 2 becomes 0x10000002 for an input and
        // 0x20000002 for an output.
        if (name[1] == 'I') va += kInputBase;
        else if (name[1] == 'Q') va += kOutputBase;
        else return false;
        return true;
    }
    return false;
}
