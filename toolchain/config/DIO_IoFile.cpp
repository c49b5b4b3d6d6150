// The layout of the I/O tables and the I/O configuration data file "\IO".
#include "toolchain/config/DDC_DataFile.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dri_Crwof.h"
#include "platform/trace/QzCTrace.h"

#include <cstdarg>
#include <cstdio>

using namespace gclb;

namespace {

// Places a value of `size` aligned on `alignment` at `o`; the offset after it.
int32_t Place(int32_t o, int32_t size, int32_t alignment) { return DDC_Align(o, alignment) + size; }

// The result holds at most 1023 characters, because vsnprintf cuts longer text to fit the buffer
// and its terminator. The attribute makes the compiler check the arguments against the format
// text, which is why the `long` values passed here need %ld.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Kinds other than 1 and 2 count as internal, so a row with an unexpected kind still gets a valid
// attribute.
uint32_t MappingAttribute(int32_t mappingKind) {
    switch (mappingKind) {
    case 1: return ATT_INPUT;
    case 2: return ATT_OUTPUT;
    default: return ATT_INTERN;
    }
}

}  // namespace

// ---------------------------------------------------------------- symbol tables

dioCIoSymbolTables::dioCIoSymbolTables(const gclb::TargetLayout* layout) : m_pLayout(layout) {}
dioCIoSymbolTables::~dioCIoSymbolTables() = default;

// Index 0 is kept for the unnamed table even when a named one comes first. With nothing declared,
// asking for "P1" gives index 1 and grows the list to two slots, the first still empty; "P2" then
// gets index 2. The tables are held by pointer, so a returned table stays where it is when the
// list grows.
cls_gclb0tsy* dioCIoSymbolTables::GetOrCreateTable(const std::string& name) {
    size_t index = 0;
    if (!name.empty()) {
        const int32_t found = FindTable(name);
        index = found > 0 ? static_cast<size_t>(found) : std::max<size_t>(m_tables.size(), 1);
    }
    if (index >= m_tables.size()) {
        m_tables.resize(index + 1);
        m_names.resize(index + 1);
    }
    // True for a slot just added and also for slot 0 when an earlier named table left it empty.
    // Only named tables enter m_byName, so FindTable never answers 0.
    if (!m_tables[index]) {
        m_tables[index] = std::make_unique<cls_gclb0tsy>(m_pLayout);
        m_names[index] = name;
        if (index > 0) m_byName.emplace(name, static_cast<int32_t>(index));
    }
    return m_tables[index].get();
}

int32_t dioCIoSymbolTables::FindTable(const std::string& name) const {
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? -1 : it->second;
}

int32_t dioCIoSymbolTables::DeclareSymbol(const std::string& tableName, const std::string& name, int32_t typeNumber,
                                          int32_t size, uint32_t descriptor, int32_t arrayTableRef,
                                          int32_t userAddress, const std::string* value) {
    cls_gclb0tsy* table = GetOrCreateTable(tableName);
    // The first declaration of a name in a table decides its type, size, attribute and value;
    // later ones only get its number back. Two channels wired to one variable therefore share one
    // symbol, and declaring everything again adds nothing.
    if (const cls_gclb0smb* known = table->FindByName(name)) return known->GetNumber();
    cls_gclb0smb* s = table->NewSymbol(OBJ_V);
    // The object and storage bits of the incoming descriptor are replaced: a variable of the
    // resource becomes global, one of a program local. The other bits, including the input, output
    // or internal attribute set by DeclareSymbols, pass through.
    s->SetCode((descriptor & ~(MASK_OBJECT | MASK_STORAGE)) | OBJ_V | (tableName.empty() ? STO_G : STO_L));
    s->put_text(name);
    s->SetStoredTypeNumber(typeNumber);
    s->SetSize(size);
    s->SetArrayTableRef(arrayTableRef);
    s->SetUserAddress(userAddress);
    if (value) s->put_valeur(*value);
    // The number is taken from the count before Add, so these two calls cannot be swapped without
    // changing the numbers that references use.
    s->SetNumber(table->GetCount());
    table->Add(s);
    return s->GetNumber();
}

// Tables go out in index order, because PutVarRef names a table by that same index. Reordering the
// list between declaring and writing would make references point into the wrong table.
void dioCIoSymbolTables::WriteSymbTables(dri_Crwof& writer) const {
    if (m_tables.empty()) return;
    writer.SetSymbTable(m_tables[0].get());
    writer.PutFirstSymbTable();
    for (size_t i = 1; i < m_tables.size(); ++i) {
        writer.SetSymbTable(m_tables[i].get());
        writer.PutSymbTable(m_names[i]);
    }
    writer.SetSymbTable(nullptr);
}

void dioCIoSymbolTables::PutVarRef(dri_Crwof& writer, int32_t number, const std::string& tableName) const {
    // The table must already have been declared: FindTable answers -1 for an unknown name, and the
    // cast would turn that into 65535. A variable of the resource has an empty table name and gets
    // no index record.
    if (!tableName.empty()) writer.PutTableIndex(static_cast<uint16_t>(FindTable(tableName)));
    writer.PutSymbRef(static_cast<uint32_t>(number));
}

// ---------------------------------------------------------------- layout

void dioCIOCompiler::LayoutEmpty() {
    // Lays out the tables as if they had no entries: the __DEFIO header, then four bare heads.
    // With the default target, four 32-bit addresses and four 16-bit counts end at 24, so
    // __DEFIO_DRV is at 24. Each of the next heads takes 4 units, giving 28, 32 and 36, and the
    // channel head of 8 ends the data at 44.
    const dioCTargetParameters& t = m_target;
    int32_t o = 0;
    for (int i = 0; i < 4; ++i) o = Place(o, t.s32, t.a32);
    for (int i = 0; i < 4; ++i) o = Place(o, t.s16, t.a16);
    m_lDrvAddress = DDC_Align(o, t.alignNumber);
    m_lHead = DDC_Align(Place(Place(0, t.s16, t.a16), t.s16, t.a16), t.a16);
    const int32_t t0 = DDC_Align(m_lHead, t.alignNumber);
    m_lCpxAddress = m_lDrvAddress + t0;
    m_lSplAddress = m_lDrvAddress + 2 * t0;
    m_lChanAddress = m_lDrvAddress + 3 * t0;
    // The channel head differs from the others: a count as wide as an address, a 16-bit offset and
    // a 32-bit offset. WriteTables picks the width of the count by the same size.
    m_lChanHead = Place(Place(t.sa, t.s16, t.a16), t.s32, t.a32);
    m_lEndAddress = m_lChanAddress + DDC_Align(m_lChanHead, t.alignNumber);
    m_lPDrvHead = m_lPDrv = m_lPNames = m_lPL1 = m_lPCpxHead = m_lPCpx = m_lPSplHead = m_lPSpl = m_lPChanHead =
        m_lPChan = 0;
}

// Returns the offset after the block. A device with no parameters, or with an OEM twin, takes no
// room; for the twin case WrittenOemOffset later gives the offset of the device that owns the
// block. The pad is kept in the device because WriteOemBlock must emit exactly that gap: at offset
// 50 with 32-bit alignment 4, the pad is 2 and the block starts at 52.
int32_t dioCIOCompiler::LayoutOemBlock(dioCDevice& device, int32_t o) const {
    device.m_lOemOffset = 0;
    device.m_lOemPad = 0;
    if (device.OemParameters().empty() || device.m_pOemTwin) return o;
    device.m_lOemPad = DDC_Gap(o, m_target.a32);
    o += device.m_lOemPad;
    device.m_lOemOffset = o;
    return o + device.OemBlockSize();
}

// Computes what WriteTables will emit, field by field and in the same order. Offsets count from
// the start of their own table, while the m_l...Address values count from the start of __DEFIO.
// The device and channel counts, the twins and the entry alignments must be settled before this
// runs. Any field added, removed or moved here needs the same change in WriteTables, or the
// offsets after it no longer match the data.
void dioCIOCompiler::LayoutDrivers() {
    const dioCTargetParameters& t = m_target;
    const int32_t drivers = static_cast<int32_t>(m_driverArray.size());

    // __DEFIO_DRV: entries, names, then the level-1 lists.
    int32_t o = m_lHead;
    m_lPDrvHead = DDC_Gap(o, m_lEDrv);
    o += m_lPDrvHead;
    // One entry is measured from its real start, then multiplied by the number of drivers. With
    // the defaults the entry runs from 4 to 12 without padding, so two drivers take 16 units and
    // the names begin at 20.
    int32_t e = o;
    for (int i = 0; i < 3; ++i) e = Place(e, t.s16, t.a16);
    for (int i = 0; i < 2; ++i) e = Place(e, t.s8, t.a8);
    m_lPDrv = DDC_Gap(e, m_lEDrv);
    o += (e + m_lPDrv - o) * drivers;
    o = DDC_Align(o, t.a8);
    int32_t namesEnd = o;
    m_lLevel1Count = 0;
    for (auto& [position, driver] : m_driverArray) {
        driver->m_lNameOffset = o;
        o += static_cast<int32_t>(driver->m_strKey.size()) + 1;
        namesEnd = o;
        o = DDC_Align(o, t.a8);
        m_lLevel1Count += static_cast<int32_t>(driver->Devices().size());
    }
    // Goes back to the end of the last name, undoing the alignment made for a name that does not
    // follow. The single pad m_lPNames then covers the whole gap to the level-1 lists.
    o = namesEnd;
    m_lPNames = DDC_Gap(o, m_lEL1);
    o += m_lPNames;
    auto listEntry = [&](int32_t from) {
        return DDC_Align(DDC_Align(from + t.s16, t.a8) + t.s8, t.a8) + t.s8;
    };
    // Measuring an entry from 0 gives the pad for every entry, because the lists start aligned on
    // m_lEL1 and each entry ends aligned on it. The default entry is a 16-bit index and two bytes,
    // 4 units with no pad.
    m_lPL1 = DDC_Gap(listEntry(0), m_lEL1);
    for (auto& [position, driver] : m_driverArray) {
        // The lists lie one behind the other without a separator; a driver's list is bounded by
        // this offset and the device count in its entry.
        driver->m_lListOffset = o;
        for (size_t i = 0; i < driver->Devices().size(); ++i) o = DDC_Align(listEntry(o), m_lEL1);
    }
    m_lCpxAddress = m_lDrvAddress + DDC_Align(o, t.alignNumber);

    // __DEFIO_CPXDVC: entries, names of the devices without name twin, OEM blocks.
    o = m_lHead;
    // With no complex device both pads stay 0 and the table is only its head, for which
    // WriteTables writes a list offset of 0.
    m_lPCpxHead = m_lPCpx = 0;
    if (m_lComplexCount > 0) {
        m_lPCpxHead = DDC_Gap(o, m_lECpx);
        o += m_lPCpxHead;
        e = o;
        for (int i = 0; i < 4; ++i) e = Place(e, t.s16, t.a16);
        for (int i = 0; i < 2; ++i) e = Place(e, t.s8, t.a8);
        e = Place(e, t.s16, t.a16);
        m_lPCpx = DDC_Gap(e, m_lECpx);
        o += (e + m_lPCpx - o) * m_lComplexCount;
        o = DDC_Align(o, t.a8);
        for (auto& [position, d] : m_level1) {
            // A device with a name twin stores no text of its own; WrittenNameOffset follows the
            // twin to the device that does. The writer skips the same devices.
            if (!d->IsComplex() || d->m_pNameTwin) continue;
            o = DDC_Align(o, t.a8);
            d->m_lNameOffset = o;
            o += static_cast<int32_t>(d->m_strKey.size()) + 1;
        }
        // A second pass, since the names of all complex devices precede the first OEM block in the
        // file.
        for (auto& [position, d] : m_level1)
            if (d->IsComplex()) o = LayoutOemBlock(*d, o);
    }
    m_lSplAddress = m_lCpxAddress + DDC_Align(o, t.alignNumber);

    // __DEFIO_SPLDVC.
    const std::vector<dioCSimpleDevice*> simple = SimpleDevicesInOrder();
    o = m_lHead;
    m_lPSplHead = m_lPSpl = 0;
    m_lInputCount = m_lOutputCount = 0;
    if (!simple.empty()) {
        m_lPSplHead = DDC_Gap(o, m_lESpl);
        o += m_lPSplHead;
        // Each entry is measured in place, and the last pad found is the one the writer uses for
        // all of them. With the defaults an entry is two 16-bit offsets, an address, three 16-bit
        // values and four bytes: 16 units, no pad.
        for (size_t i = 0; i < simple.size(); ++i) {
            e = o;
            for (int k = 0; k < 2; ++k) e = Place(e, t.s16, t.a16);
            e = Place(e, t.sa, t.aa);
            for (int k = 0; k < 3; ++k) e = Place(e, t.s16, t.a16);
            for (int k = 0; k < 4; ++k) e = Place(e, t.s8, t.a8);
            m_lPSpl = DDC_Gap(e, m_lESpl);
            o = e + m_lPSpl;
        }
        for (dioCSimpleDevice* d : simple) {
            if (d->m_pNameTwin) continue;
            o = DDC_Align(o, t.a8);
            d->m_lNameOffset = o;
            o += static_cast<int32_t>(d->m_strKey.size()) + 1;
        }
        for (dioCSimpleDevice* d : simple) {
            o = LayoutOemBlock(*d, o);
            ++(d->IsOutput() ? m_lOutputCount : m_lInputCount);
        }
    }
    m_lChanAddress = m_lSplAddress + DDC_Align(o, t.alignNumber);

    // __DEFIO_CHAN.
    m_lPChanHead = DDC_Gap(m_lChanHead, m_lEChan);
    // Measured from 0, which fits every channel because entries start on a multiple of m_lEChan.
    // With the defaults two addresses end at 4, the size at 8, three 16-bit values at 14, two
    // bytes at 16, the three gain slots at 28 and the last two values at 32. Three channels after
    // the 8-unit head thus take 96 units. The three 32-bit slots serve integer and real gains
    // alike.
    e = Place(t.sa, t.sa, t.aa);
    e = Place(e, t.s32, t.a32);
    for (int k = 0; k < 3; ++k) e = Place(e, t.s16, t.a16);
    for (int k = 0; k < 2; ++k) e = Place(e, t.s8, t.a8);
    for (int k = 0; k < 3; ++k) e = Place(e, t.s32, t.a32);
    for (int k = 0; k < 2; ++k) e = Place(e, t.s16, t.a16);
    m_lPChan = DDC_Gap(e, m_lEChan);
    m_lEndAddress = DDC_Align(m_lChanAddress + m_lChanHead + m_lPChanHead + (e + m_lPChan) * m_lChannelCount,
                              t.alignNumber);
}

void dioCIOCompiler::ComputeLayout() {
    // Runs even when there are drivers: it sets the __DEFIO_DRV address and the head sizes that
    // LayoutDrivers builds on. The other addresses are then overwritten; without drivers they
    // stand as the final layout.
    LayoutEmpty();
    m_lVirtualDrivers = 0;
    for (const auto& [position, driver] : m_driverArray)
        if (driver->m_bVirtual) ++m_lVirtualDrivers;
    if (m_driverArray.empty()) {
        m_lLevel1Count = m_lInputCount = m_lOutputCount = 0;
        return;
    }
    LayoutDrivers();
}

// ---------------------------------------------------------------- the file

void dioCIOCompiler::DeclareSymbols() {
    for (const auto& [position, driver] : m_driverArray)
        for (const auto& [level1, device] : driver->Devices()) {
            for (dioCSimpleDevice* s : DIO_SimpleDevicesOf(device))
                for (const auto& [number, c] : s->Channels()) {
                    // The direction comes from how the channel is mapped, so the attribute bits of
                    // the variable's own descriptor are dropped first.
                    const uint32_t descriptor = (c->m_ulDescriptor & ~MASK_ATTRIBUTE) | MappingAttribute(c->m_lMappingKind);
                    c->m_lSymbolNumber = m_symbols->DeclareSymbol(
                        c->m_strTableName, c->m_strVariableName, c->m_lVariableType, c->m_lVariableSize, descriptor,
                        c->m_lArrayTableRef, c->m_lUserAddress, c->m_bHasValue ? &c->m_strValue : nullptr);
                    // The twin lives in the same table with the same type, size and attribute as
                    // the variable, but carries no initial value. Both numbers are needed by the
                    // link records, the channel table and the text part.
                    c->m_lTwinNumber =
                        m_symbols->DeclareSymbol(c->m_strTableName, c->TwinName(), c->m_lVariableType,
                                                 c->m_lVariableSize, descriptor, c->m_lArrayTableRef,
                                                 c->m_lUserAddress, nullptr);
                }
        }
}

// A gap counts address units while the file takes pad records, so a gap of 3 with a quantum of 2
// writes 6 records. A zero gap writes nothing, not even the comment.
void dioCIOCompiler::WritePadRun(dri_Crwof& w, int32_t gap) const {
    if (gap <= 0) return;
    for (int32_t i = 0; i < m_target.quantum * gap; ++i) w.PutPadByte();
    w.PutComment(" ");
}

void dioCIOCompiler::WriteChannelRef(dri_Crwof& w, const dioCChannel& c, bool twin) const {
    m_symbols->PutVarRef(w, twin ? c.m_lTwinNumber : c.m_lSymbolNumber, c.m_strTableName);
}

// Writes, for each simple device, its running number followed by one record per channel. It is
// called once for the variables and once for their twins, and DeclareSymbols must have numbered
// both.
void dioCIOCompiler::WriteLinks(dri_Crwof& w, bool twins) const {
    if (m_level1.empty()) return;
    auto records = [&](const dioCSimpleDevice& s, int32_t deviceNumber) {
        const int32_t sub = s.m_pSubType ? s.m_pSubType->m_lIndex : 0;
        for (const auto& [number, c] : s.Channels()) {
            WriteChannelRef(w, *c, twins);
            w.PutLong(static_cast<uint32_t>(deviceNumber));
            w.PutLong(static_cast<uint32_t>(sub));
            w.PutLong(static_cast<uint32_t>(number));
            // The used flag goes only with the variable itself; in the pass for the twins it is 0.
            w.PutByte(!twins && c->m_bUsed ? 1 : 0);
        }
    };
    int32_t counter = 0;
    // The counter moves on for empty positions too, and a complex device takes one number per
    // level-2 device. With a simple device at 0, a complex one with three devices at 1 and a
    // simple one at 3, the numbers are 0, then 1, 2 and 3, then 5, because the empty position 2
    // uses up 4.
    for (int32_t p = 0; p <= m_level1.rbegin()->first; ++p, ++counter) {
        auto it = m_level1.find(p);
        if (it == m_level1.end()) continue;
        const dioCDevice* d = it->second;
        if (!d->IsComplex()) {
            w.PutShort(static_cast<uint16_t>(counter));
            records(static_cast<const dioCSimpleDevice&>(*d), d->m_lDeviceNumber);
            continue;
        }
        bool first = true;
        for (const auto& [level2, l2] : static_cast<const dioCComplexDevice*>(d)->Level2()) {
            if (!first) ++counter;
            first = false;
            w.PutShort(static_cast<uint16_t>(counter));
            // Level-2 records carry the device number of their complex device; the subtype index
            // is what tells them apart.
            records(*l2, d->m_lDeviceNumber);
        }
    }
}

// Skips the same devices as LayoutOemBlock. Padding between parameters is counted from the start
// of the block: a value of 1 unit followed by one aligned on 4 gets a gap of 3.
bool dioCIOCompiler::WriteOemBlock(dri_Crwof& w, const dioCDevice& device) const {
    if (device.OemParameters().empty() || device.m_pOemTwin) return true;
    WritePadRun(w, device.m_lOemPad);
    int32_t o = 0;
    bool ok = true;
    for (const DopCOemParameter* p : device.OemParameters()) {
        WritePadRun(w, DDC_Gap(o, p->m_lAlignment));
        o = DDC_Align(o, p->m_lAlignment) + p->GetTableSize();
        // The loop goes on after a failure so that each value that cannot be written is traced in
        // one run; the false result then makes FileGeneration give up the file.
        if (!p->Generate(w)) {
            QzCTrace_CTrace().Trace("dioCIOCompiler::FileGeneration -> value of " + p->m_strName + " of " +
                                    device.m_strKey + " not written");
            ok = false;
        }
    }
    return ok;
}

// Emits the tables in the order LayoutDrivers measured them, using the offsets and pads it stored.
// Nothing here recomputes or compares positions, so ComputeLayout must have run on the same
// devices and channels.
bool dioCIOCompiler::WriteTables(dri_Crwof& w) const {
    auto v16 = [&](int32_t v, const std::string& comment) {
        w.PutShort(static_cast<uint16_t>(v));
        w.PutComment(comment);
    };
    auto v32 = [&](int32_t v, const std::string& comment) {
        w.PutLong(static_cast<uint32_t>(v));
        w.PutComment(comment);
    };
    auto byte = [&](int32_t v, const std::string& comment) {
        w.PutByte(static_cast<uint8_t>(v));
        w.PutComment(comment);
    };
    auto name = [&](const std::string& key, const char* comment) {
        w.PutComment(key);
        w.PutComment(comment + key);
    };
    const bool anyDriver = !m_driverArray.empty();
    const std::vector<dioCSimpleDevice*> simple = SimpleDevicesInOrder();
    bool ok = true;

    w.PutComment("****** __DEFIO ******");
    v32(m_lDrvAddress, "  * Address of __DEFIO_DRV");
    v32(m_lCpxAddress, "  * Address of __DEFIO_CPXDVC");
    v32(m_lSplAddress, "  * Address of __DEFIO_SPLDVC");
    v32(m_lChanAddress, "  * Address of __DEFIO_CHAN");
    v16(m_lVirtualDrivers, "  * Number of virtual drivers");
    v16(m_lLevel1Count, "  * Number of level 1 device");
    v16(m_lInputCount, "  * Number of simple devices in input");
    v16(m_lOutputCount, "  * Number of simple devices in output");

    w.PutComment("****** __DEFIO_DRV ******");
    v16(static_cast<int32_t>(m_driverArray.size()), "  * Number of IO drivers");
    v16(anyDriver ? m_lHead + m_lPDrvHead : 0, "  * Offset -> drivers definition list");
    WritePadRun(w, m_lPDrvHead);
    for (const auto& [position, d] : m_driverArray) {
        v16(d->m_lNameOffset, "  * Offset -> the driver name");
        v16(d->m_lListOffset, "  * Offset -> list of level 1 index related to");
        v16(static_cast<int32_t>(d->Devices().size()), "  * Number of level 1 objects related to");
        byte(d->m_bVirtual ? 1 : 0, "  * Virtual flag");
        byte(0, "  * Reserved");
        WritePadRun(w, m_lPDrv);
    }
    for (const auto& [position, d] : m_driverArray) name(d->m_strKey, "  * Driver name : ");
    WritePadRun(w, m_lPNames);
    for (const auto& [position, driver] : m_driverArray)
        for (const auto& [level1, d] : driver->Devices()) {
            v16(level1, "  * Level 1 index of the device");
            byte(d->IsComplex() ? 1 : 0, "  * Simple / complex device flag");
            byte(0, "  * Reserved");
            WritePadRun(w, m_lPL1);
        }

    w.PutComment("****** __DEFIO_CPXDVC ******");
    v16(m_lComplexCount, "  * Number of complex devices");
    v16(m_lComplexCount > 0 ? m_lHead + m_lPCpxHead : 0, "  * Offset -> complex devices description");
    WritePadRun(w, m_lPCpxHead);
    std::vector<const dioCComplexDevice*> complex;
    for (const auto& [position, d] : m_level1)
        if (d->IsComplex()) complex.push_back(static_cast<const dioCComplexDevice*>(d));
    for (const dioCComplexDevice* d : complex) {
        v16(d->WrittenNameOffset(), "  * Offset -> complex device name");
        v16(d->WrittenOemOffset(), "  * Offset -> complex device OEM parameters");
        v16(d->m_lLevel1, "  * Level 1 index where the complex device is plugged in");
        v16(static_cast<int32_t>(d->Level2().size()), "  * Number of level 2 objects in the device");
        byte(d->m_lVirtual, "  * Virtual flag");
        byte(0, "  * Reserved");
        v16(0, "  * Reserved");
        WritePadRun(w, m_lPCpx);
    }
    for (const dioCComplexDevice* d : complex)
        if (!d->m_pNameTwin) name(d->m_strKey, "  * Board name : ");
    // The call stands before `&& ok` on purpose of order: the other way round, one failure would
    // keep the remaining blocks from being written and their bad values from being traced.
    for (const dioCComplexDevice* d : complex) ok = WriteOemBlock(w, *d) && ok;

    w.PutComment("****** __DEFIO_SPLDVC ******");
    v16(static_cast<int32_t>(simple.size()), "  * Number of simple devices");
    v16(simple.empty() ? 0 : m_lHead + m_lPSplHead, "  * Offset -> simple devices description");
    WritePadRun(w, m_lPSplHead);
    for (const dioCSimpleDevice* d : simple) {
        v16(d->WrittenNameOffset(), "  * Offset -> simple device name");
        v16(d->WrittenOemOffset(), "  * Offset -> simple device OEM parameters");
        // The layout reserves an address here for every device, so one without channels still
        // needs a zero of the address width to keep the following fields in place.
        if (const dioCChannel* first = d->FirstChannel())
            WriteChannelRef(w, *first, false);
        else if (m_b32BitAddresses)
            w.PutLong(0);
        else
            w.PutShort(0);
        w.PutComment("  * First channel variable VA");
        v16(d->m_lLevel2, "  * Level 2 index");
        v16(d->m_lLevel1, "  * Level 1 index");
        v16(d->ChannelCount(), "  * Number of channels");
        byte(d->m_lVirtual, "  * Virtual flag");
        byte(d->m_ucInComplex, "  * Simple device within a complex device flag");
        byte(d->IsOutput() ? 1 : 0, "  * Direction flag");
        byte(0, "  * Reserved");
        WritePadRun(w, m_lPSpl);
    }
    for (const dioCSimpleDevice* d : simple)
        if (!d->m_pNameTwin) name(d->m_strKey, "  * Board name : ");
    for (const dioCSimpleDevice* d : simple) ok = WriteOemBlock(w, *d) && ok;

    w.PutComment("****** __DEFIO_CHAN ******");
    if (m_target.sa == m_target.s16)
        w.PutShort(static_cast<uint16_t>(m_lChannelCount));
    else
        w.PutLong(static_cast<uint32_t>(m_lChannelCount));
    w.PutComment("  * Number of IO variables");
    v16(m_lChannelCount > 0 ? m_lChanHead + m_lPChanHead : 0, "  * Offset -> variables description");
    v32(0, "  * Offset -> OEM parameters offset table");
    WritePadRun(w, m_lPChanHead);
    for (const dioCSimpleDevice* d : simple)
        for (const auto& [number, c] : d->Channels()) {
            WriteChannelRef(w, *c, false);
            w.PutComment("  * Kernel resource VA of : " + c->m_strVariableName);
            WriteChannelRef(w, *c, true);
            w.PutComment("  * Kernel resource VA of : " + c->TwinName());
            v32(c->m_lSize, "  * Kernel variable sizeof");
            v16(d->m_lLevel2, "  * Level 2 index");
            v16(d->m_lLevel1, "  * Level 1 index");
            v16(number, "  * Channel number");
            byte(d->IsOutput() ? 1 : 0, "  * Direction flag");
            byte(c->m_ucConversion, "  * Variable type gain/Offset");
            // Exactly one of the two forms is written, filling the three gain slots counted in the
            // layout. The choice follows the type of the variable, not the values of the gains.
            if (c->m_bReal) {
                w.PutReal(c->m_fMultiplier);
                w.PutComment("  * Real multiplier gain if any");
                w.PutReal(c->m_fDivisor);
                w.PutComment("  * Real divisor gain if any");
                w.PutReal(c->m_fOffset);
                w.PutComment("  * Real conversion offset if any");
            } else {
                v32(c->m_lMultiplier, "  * Multiplier gain if any");
                v32(c->m_lDivisor, "  * Divisor gain if any");
                v32(c->m_lOffset, "  * Conversion offset if any");
            }
            v16(c->m_lConversionFunction, "  * Conversion function number if any");
            v16(c->m_lOrder, "  * Channel order");
            WritePadRun(w, m_lPChan);
        }
    return ok;
}

void dioCIOCompiler::WriteTexts(dri_Crwof& w) const {
    // Listing lines start with ";" and describe the data line that follows them; switching them on
    // or off leaves the data lines unchanged.
    auto listing = [&](const std::string& text) {
        if (m_bListing) w.PutComment(text);
    };
    w.PutComment("[DEVTYP]");
    w.PutLong(static_cast<uint32_t>(m_types.size()));
    for (const auto& t : m_types) {
        const long index = t->m_lIndex;
        if (t->m_bComplex) {
            const long subs = static_cast<long>(t->m_subTypes.size());
            listing(Format(";D%ld=package name=%s,driver name=%s,complex device name=%s,level 2 device number=%ld",
                           index, t->m_strPackage.c_str(), t->m_strDriver.c_str(), t->m_strComplexName.c_str(), subs));
            w.PutComment(Format("D%ld=%s,%s,%s,%ld", index, t->m_strPackage.c_str(), t->m_strDriver.c_str(),
                                t->m_strComplexName.c_str(), subs));
        } else {
            listing(Format(";D%ld=package name=%s,driver name=%s", index, t->m_strPackage.c_str(),
                           t->m_strDriver.c_str()));
            w.PutComment(Format("D%ld=%s,%s", index, t->m_strPackage.c_str(), t->m_strDriver.c_str()));
        }
        for (const auto& sub : t->m_subTypes) {
            const long s = sub->m_lIndex;
            const char* direction = sub->m_bInput ? "I" : "O";
            // A subtype line is put together from three pieces: number and device name, default
            // type, then direction. For a device of type BOOL at level-2 position 2 of a complex
            // device they read "S1=name,", "BOOL" and ",I,2"; for a simple device the position is
            // left out.
            listing(Format(";S%ld=device name=%s,", s, sub->m_strDeviceName.c_str()));
            w.PutComment(Format("S%ld=%s,", s, sub->m_strDeviceName.c_str()));
            w.PutComment(sub->m_strDefaultType);
            if (t->m_bComplex) {
                listing(Format(",direction=%s,level 2 position=%ld", direction, static_cast<long>(sub->m_lLevel2)));
                w.PutComment(Format(",%s,%ld", direction, static_cast<long>(sub->m_lLevel2)));
            } else {
                listing(Format(",direction=%s", direction));
                w.PutComment(Format(",%s", direction));
            }
        }
    }

    w.PutComment("[DEVICE]");
    w.PutLong(static_cast<uint32_t>(m_lLevel1Count));
    for (const auto& [position, d] : m_level1) {
        // A device with no device type gets type index 0, so the line keeps its number of fields.
        const long number = d->m_lDeviceNumber, level1 = d->m_lLevel1, type = d->m_pType ? d->m_pType->m_lIndex : 0;
        std::vector<const dioCSimpleDevice*> simple;
        if (d->IsComplex()) {
            const auto& level2 = static_cast<const dioCComplexDevice*>(d)->Level2();
            const long count = static_cast<long>(level2.size());
            listing(Format(";D%ld=position level1=%ld,idx_devtyp=%ld,device number=%ld", number, level1, type, count));
            w.PutComment(Format("D%ld=%ld,%ld,%ld", number, level1, type, count));
            for (const auto& [l2position, l2] : level2) simple.push_back(l2);
        } else {
            listing(Format(";D%ld=position level1=%ld,idx_devtyp=%ld", number, level1, type));
            w.PutComment(Format("D%ld=%ld,%ld", number, level1, type));
            simple.push_back(static_cast<const dioCSimpleDevice*>(d));
        }
        for (const dioCSimpleDevice* s : simple) {
            w.PutComment(Format("S%ld=", static_cast<long>(s->m_pSubType ? s->m_pSubType->m_lIndex : 0)));
            const dioCChannel* first = s->FirstChannel();
            // Only the first channel's variable and twin are referenced here. A device without
            // channels gets neither, and its count of 0 follows directly.
            if (first) {
                WriteChannelRef(w, *first, false);
                WriteChannelRef(w, *first, true);
            }
            const long channels = s->ChannelCount();
            // The type of the first channel decides for the whole device: for a string the length
            // field is 1, otherwise it is left empty after the comma.
            if (first && first->m_lVariableType == DIO_TYPE_STRING) {
                listing(Format(",channel number=%ld,length=%ld", channels, 1L));
                w.PutComment(Format(",%ld,%ld", channels, 1L));
            } else {
                listing(Format(",channel number=%ld,length=", channels));
                w.PutComment(Format(",%ld,", channels));
            }
        }
    }
    w.PutLong(static_cast<uint32_t>(m_lEndAddress));
}

// The order of the steps matters: symbols are declared before the symbol tables are written, and
// the links, tables and texts then refer to the numbers this gave. ComputeLayout has to come
// first, since the tables and the closing end address use its results.
int32_t dioCIOCompiler::FileGeneration(const std::string& path) {
    DDC_CDataFile file(m_pCtx, path, "1 dioCIOCompiler::FileGeneration");
    file.SetTraceSeparator(" -> ");
    if (!file.Open()) return 1;
    dri_Crwof& w = file.Writer();
    w.SetContext(m_pCtx);
    w.SetAddressMode(m_usAddressMode);
    w.PutName("IO");
    DeclareSymbols();
    m_symbols->WriteSymbTables(w);
    w.PutBeginSymb();
    WriteLinks(w, false);
    WriteLinks(w, true);
    w.PutBeginCode();
    const bool values = WriteTables(w);
    WriteTexts(w);
    w.PutEndOfFile();
    // A value that cannot be written would shift every offset after it: the
    // previous file stays.
    if (!values) return 1;
    return file.Close() ? 0 : 1;
}
