#pragma once
// The parts of a resource cache's symbol lookups that stand on their own:
// the sizes of values by type, the completion of a symbol record, and the
// physical I/O names of a generation-3 application ("%PHY%IX1.0") resolved
// from its "appli.cnx" file.
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/Tgx_Sym.h"
#include "platform/Qor34/Qor34.h"

inline constexpr int32_t QIP_ERR_UNKNOWN_TYPE = -511;

// The byte size of one value of a generation-3 type (its low byte); 0 for
// a type it does not know.
uint32_t Vmo3TypeSize(uint32_t type);

// Whether the generation-3 exchange reads and writes values of a type (1,
// 3, 4, 5, 6, 253, 254): a read of any other fails as a whole.
bool Vmo3TypeCarried(uint32_t type);

// Completes a looked-up symbol: an element count of 0 becomes 1; a size
// already set stays, else count times the type's size. 0, -1 for VA 0,
// QIP_ERR_UNKNOWN_TYPE for a type without a size.
int32_t Qip_CompleteSymbolInfo(uint32_t va, uint32_t type, uint32_t& count, uint32_t& size);

// The compile date of a generation-3 application as the resource records
// carry it: the date the target or "appli.avn" gives, moved by the local
// time zone and eight hours back; unchanged when "TZ" is set.
uint32_t Vmo3CompileDate(uint32_t date);

// The resource record of the open generation-3 symbol table `handle` whose
// application files lie in `folder`: its name (application, configuration
// and resource joined by backslashes) and both checksums from the table,
// the compile version and date from "appli.avn" (a u16 version, then a u32
// date). 0, or -1 (the record stays zero) when something of it cannot be
// read.
int32_t GetVmo3ResInfo(HPLC_HANDLE handle, const std::string& folder, strTgxResInfo& record);

// The physical I/O list of a generation-3 application.
class Qip_CPhysicalIo {
public:
    // Builds the list once from "<folder>\appli.cnx"; true when it is
    // available, with channels or without. A missing or malformed file
    // leaves it empty and is tried again by the next lookup.
    bool LoadAppliCnx(const std::string& folder);
    // The VA and type of a physical name ("%IX1.0", "%QD2.1"); false when it
    // is not found.
    bool GetPhysicalVarAddress(const std::string& name, const std::string& folder, uint32_t& va, uint32_t& type);
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
    bool m_loaded = false;
};
