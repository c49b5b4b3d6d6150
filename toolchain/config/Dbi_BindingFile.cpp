// The binding data file of a resource: the symbols of the bound kernel
// variables, their use letters and the "__KVB" tables. The tables are laid
// out by one walk of the same writing code run twice: a first run only
// counts units and records every offset, the second writes the records
// with those offsets. Every field is preceded by the pad records of its
// alignment gap, so the bytes the image generator lays down fall exactly on
// the offsets the tables announce.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "toolchain/config/DDC_DataFile.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "shared/checks/LIT_Literals.h"

namespace {

using dbi_layout::IsStructured;
using dbi_layout::RoundUp;

// Quotes are removed as a pair: 'abc' gives abc, while a text whose first and last characters
// differ comes back whole. The size test comes first because front() and back() need a character,
// and because a lone quote would otherwise match itself. Quotes or escapes inside the text are
// left as they are.
std::string Unquoted(const std::string& text) {
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
        text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// The literal parser has the first say; a text it refuses is read as a plain decimal number, so
// trailing letters end the number and a text without digits gives 0. Negative values come back as
// their 64-bit two's complement, and callers cut that to the width they need: -5 becomes 0xFB in a
// byte and 0xFFFFFFFB in a long.
uint64_t IntegerValue(const std::string& text) {
    LIT_CIntegerLiteral literal;
    uint64_t bits = 0;
    if (literal.ParseValue(text, &bits)) return bits;
    return static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

}  // namespace

// Lays out and writes the "__KVB" block through one cursor, m_lPos, counted in target units. Count
// must run before Write, and between the two nothing may change the drivers, groups, variables or
// settings that decide which fields exist: the offsets written are those of the first walk. The
// compiler and the file are held by reference and must outlive the writer. A new field belongs in
// the shared walk, where both runs meet it.
class dbiCBindingWriter {
public:
    dbiCBindingWriter(dbiCBindingCompiler& compiler, dri_CObjectFileWithManyTables& file)
        : m_c(compiler),
          m_s(compiler.m_settings),
          m_oemSizes(m_s.OemSizes()),
          m_file(file),
          m_w(file.GetRwof()) {}

    // The counting run: every offset of the tables, nothing written.
    void Count() { Run(true); }
    // The writing run, with the offsets the counting run recorded.
    void Write() { Run(false); }

private:
    // One value field: aligned on its class, `size` units wide.
    bool Align(int32_t alignment) { return Pad(RoundUp(m_lPos, alignment) - m_lPos); }
    // The gap is in units but the pad records are in bytes. At position 5 with an alignment of 4,
    // Align asks for 3 units, and a quantum of 2 turns them into 6 pad bytes. The result tells
    // whether there was a gap at all. A negative count would move the cursor back, so callers that
    // subtract clamp to 0 first.
    bool Pad(int32_t units) {
        if (!m_bDry)
            for (int32_t i = 0; i < units * m_s.quantum; ++i) m_w.PutPadByte();
        m_lPos += units;
        return units > 0;
    }
    // Comments take no room on the target, so the cursor stays where it is in both runs.
    void Comment(const std::string& text) {
        if (!m_bDry) m_w.PutComment(text);
    }
    // The listing comment after a value, when it has one.
    void Describe(const std::string& text) {
        if (!text.empty()) Comment(text);
    }
    // Short, Long, LongLong and Byte share one pattern: align, write if this is the writing run,
    // then advance in either run. The advance must stay outside the test on m_bDry, or the
    // counting run would record offsets that are too small. Here the low 16 bits of v go into the
    // record.
    void Short(uint32_t v, const std::string& comment) {
        Align(m_s.align16);
        if (!m_bDry) m_w.PutShort(static_cast<uint16_t>(v));
        m_lPos += m_s.size16;
        Describe(comment);
    }
    void Long(uint32_t v, const std::string& comment) {
        Align(m_s.align32);
        if (!m_bDry) m_w.PutLong(v);
        m_lPos += m_s.size32;
        Describe(comment);
    }
    // Takes no listing comment; DefaultValue, its caller, puts one after the value itself.
    void LongLong(uint64_t v) {
        Align(m_s.align64);
        if (!m_bDry) m_w.PutLongLong(v);
        m_lPos += m_s.Size64();
    }
    void Byte(uint8_t v, const std::string& comment) {
        Align(m_s.align8);
        if (!m_bDry) m_w.PutByte(v);
        m_lPos += m_s.size8;
        Describe(comment);
    }
    void TextData(const std::string& text) {
        Align(m_s.align8);
        if (!m_bDry) m_w.PutComment(text);
        m_lPos += static_cast<int32_t>(text.size() + 1) * m_s.size8;
    }
    // A kernel variable's address, optionally at an offset inside it.
    void Address(int32_t number, const std::string& table, const std::string& comment,
                 const int32_t* offset = nullptr) {
        // The offset is a pointer so that a leaf at offset 0 still gets a reference with an
        // offset, while null asks for the plain form. The counting run touches no reference, which
        // lets it run before the symbols are added to the file.
        Align(m_s.alignAddress);
        if (!m_bDry) {
            if (offset)
                m_file.PutVarRefOffset(static_cast<uint32_t>(number), table,
                                       static_cast<uint32_t>(*offset));
            else
                m_file.PutVarRef(static_cast<uint32_t>(number), table);
        }
        m_lPos += m_s.sizeAddress;
        Describe(comment);
    }
    // A zero as wide as the address setting stands in for the missing reference, so the field
    // stays present in its entry. The cursor moves by the rules of Long or Short here, not by
    // sizeAddress.
    void NoAddress(const std::string& comment) {
        if (m_s.addressWidth == 32)
            Long(0, comment);
        else
            Short(0, comment);
    }
    // Fills an entry or a table; a listing comment marks the fill.
    void Fill(int32_t alignment, const std::string& comment) {
        // The comment appears only if padding was needed; a position already on the boundary
        // produces no record at all.
        if (Align(alignment)) Comment(comment);
    }
    // Offsets inside a production or consumption table count from the start of that table, whereas
    // the driver entries in WriteKvb use m_lPos itself, from the start of "__KVB". Mixing the two
    // shifts every address a reader computes from them.
    int32_t Here() const { return m_lPos - m_lTableStart; }

    void ErrorVariable(const dbiCBindingGroup& g, const std::string& label);
    void ProductionTable(dbiCBindingDriver& d);
    void ConsumptionTable(dbiCBindingDriver& d);
    void ProducedVariable(const dbiCBindingVariable& v);
    void ConsumedVariable(const dbiCBindingVariableC& v, const dbiCBindingGroupC& g);
    void ConsumedEntry(const dbiCBindingVariableC& v, uint32_t position, uint8_t type,
                       uint32_t size, uint32_t bytePosition, uint32_t consumerPosition);
    void DefaultValue(dbiCBindingVariableC& v);
    // The OEM block of a group or variable, its offset recorded; none
    // without items.
    template <class T>
    void OemBlock(T& owner) {
        // The entries that announce this offset are written earlier in the walk than the block
        // itself, so the value stored by the counting run is the one they carry. An owner without
        // items keeps 0.
        owner.m_lOemOffset = owner.m_oemItems.empty() ? 0 : Here();
        if (owner.m_oemItems.empty()) return;
        for (const DopCOemParameter& item : owner.m_oemItems) OemItem(item);
        Fill(m_s.align32, "");
    }
    void OemItem(const DopCOemParameter& item);
    // Number of table entries that ConsumedVariable will write for one variable; the counts in the
    // headers depend on the two staying in step.
    static int32_t EntryCount(const dbiCBindingVariable& v, const dbiCBindingGroupC& g);

    dbiCBindingCompiler& m_c;
    const dbiCBindingSettings& m_s;
    // Built from m_s, so it has to stay declared after it: members are initialised in the order of
    // their declaration, not in that of the initialiser list.
    const DopCOemSizes m_oemSizes;
    dri_CObjectFileWithManyTables& m_file;
    dri_Crwof& m_w;
    // Both runs start from position 0, but m_lDriverList and the offsets stored in the drivers are
    // deliberately not reset: they are what the second run reads.
    void Run(bool dry) {
        m_bDry = dry;
        m_lPos = 0;
        m_lTableStart = 0;
        WriteKvb();
    }
    void WriteKvb();

    bool m_bDry = true;
    int32_t m_lPos = 0;         // units from the start of "__KVB"
    int32_t m_lTableStart = 0;  // units from the start of "__KVB"
    // Set when the walk reaches the first driver entry, after the header that announces it, so the
    // header gets the right value on the second run.
    int32_t m_lDriverList = 0;
};

// Order of the block: header, driver entries, driver names, all production tables, then all
// consumption tables. Everything the entries point to lies further on, so during the counting run
// they see values not yet set. That does no harm, since nothing is written then and a field's
// width doesn't depend on its value.
void dbiCBindingWriter::WriteKvb() {
    auto& drivers = m_c.m_drivers;
    Comment("****** __KVB ******");
    Short(static_cast<uint32_t>(drivers.size()), "  * Number of drivers");
    Short(static_cast<uint32_t>(drivers.empty() ? 0 : m_lDriverList),
          "  * Offset -> drivers definition list");
    for (size_t i = 0; i < drivers.size(); ++i) {
        const dbiCBindingDriver& d = *drivers[i];
        Align(m_s.align32);
        // Taken after the alignment, so it names the entry and not the gap before it. With 2-unit
        // shorts and a 32-bit alignment of 4, the two header shorts fill units 0 to 3 and the list
        // starts at 4.
        if (i == 0) m_lDriverList = m_lPos;
        Long(static_cast<uint32_t>(d.m_lNameOffset), "  * Offset -> driver name");
        Long(static_cast<uint32_t>(d.m_lProductionOffset),
             "  * Offset -> driver production binding table");
        Long(static_cast<uint32_t>(d.m_lConsumptionOffset),
             "  * Offset -> driver consumption binding table");
        Fill(m_s.TableAlign(), " ");
    }
    for (auto& d : drivers) {
        Align(m_s.align8);
        // Recorded after Align for the same reason as the list offset: the driver entry must point
        // at the first character of the name.
        d->m_lNameOffset = m_lPos;
        TextData(d->m_strName);
        Comment("  * Driver name : " + d->m_strName);
    }
    // The first table has to start on the largest alignment. Fields are aligned by their position
    // in the whole block, while table offsets count from the table start; with that start on the
    // boundary, both views agree. Each table ends with the same fill for the table that follows
    // it.
    if (!drivers.empty()) Fill(m_s.maxAlign, " ");
    for (auto& d : drivers) ProductionTable(*d);
    for (auto& d : drivers) ConsumptionTable(*d);
}

// Both branches emit one address field with the same label, so a group without an error variable
// has the same fields as one with it. The empty table name matches the one AddSymbols uses for
// error symbols.
void dbiCBindingWriter::ErrorVariable(const dbiCBindingGroup& g, const std::string& label) {
    if (g.m_pErrorSymbol)
        Address(g.m_lErrorNumber, "", label + " : " + g.m_strErrorVariable);
    else
        NoAddress(label);
}

// Lays out one driver's production table: header, group entries, variable entries, OEM blocks.
// Groups without variables are left out of the entries and totals, but their OEM blocks are still
// written.
void dbiCBindingWriter::ProductionTable(dbiCBindingDriver& d) {
    m_lTableStart = m_lPos;
    d.m_lProductionOffset = m_lPos;
    // The groups with variables are the entries written, and their number is
    // the header's count whichever group is first: a reader walks exactly
    // the entries the count announces.
    std::vector<dbiCBindingGroupP*> exported;
    int32_t variables = 0, size = 0;
    // The count, the number of variables and the data size come from the same filtered set. Groups
    // of 2, 0 and 3 variables give 2 exported groups and 5 variables.
    for (auto& g : d.m_produced) {
        if (g->m_variables.empty()) continue;
        exported.push_back(g.get());
        variables += static_cast<int32_t>(g->m_variables.size());
        size += g->m_lDataSize;
    }
    // References into the driver, not copies: the assignments further down must survive until the
    // writing run, where the header reads them before the walk reaches the lists.
    int32_t& listOffset = d.m_lProductionListOffset;
    int32_t& variablesOffset = d.m_lProductionVariablesOffset;
    Comment("****** __" + d.m_strName + "KVB_P ****** ");
    Short(static_cast<uint32_t>(exported.size()), "  * Number of exported groups");
    Short(static_cast<uint32_t>(listOffset), "  * Offset -> exported groups list");
    Long(static_cast<uint32_t>(variablesOffset), "  * Offset -> produced variables");
    // The general parameters are those of the first produced group, even when that group has no
    // variables and so no entry of its own.
    Long(static_cast<uint32_t>(d.m_produced.empty() ? 0 : d.m_produced.front()->m_lOemOffset),
         "  * Offset -> general OEM parameters");
    Long(static_cast<uint32_t>(variables),
         "  * Total number of common produced variables for this resource and network");
    Long(static_cast<uint32_t>(size),
         "  * Total size of common produced data for this resource and network");
    // The version field here and the group ID in the entries depend on the same setting, so a
    // legacy table lacks both and its entries are shorter.
    if (!m_s.legacyBindings) Long(1, "  * Binding table version");
    Fill(m_s.TableAlign(), " ");
    listOffset = exported.empty() ? 0 : Here();
    for (dbiCBindingGroupP* g : exported) {
        ErrorVariable(*g, "  * Produced group error variable");
        Long(g->m_ulCrc, "  * CRC");
        Long(static_cast<uint32_t>(g->m_variables.size()),
             "  * Number of produced variable for this group");
        Long(static_cast<uint32_t>(g->m_lDataSize), "  * Size of produced data for this group");
        Long(static_cast<uint32_t>(g->m_lVariablesOffset),
             "  * Offset -> produced variables for this group");
        Long(static_cast<uint32_t>(g->m_lOemOffset), "  * Offset -> OEM parameters of this group");
        if (!m_s.legacyBindings) Long(static_cast<uint32_t>(g->m_lGroupId), "  * Group ID");
        Fill(m_s.TableAlign(), " ");
    }
    variablesOffset = exported.empty() ? 0 : Here();
    for (dbiCBindingGroupP* g : exported) {
        // Each group's variables follow one another without a separate header, so this offset and
        // the count in the group entry are what delimit them.
        g->m_lVariablesOffset = Here();
        for (const auto& v : g->m_variables) ProducedVariable(*v);
    }
    // Runs over all produced groups, not just the exported ones, because the header may point at
    // the block of a first group that has no variables.
    for (auto& g : d.m_produced) OemBlock(*g);
    for (dbiCBindingGroupP* g : exported)
        for (auto& v : g->m_variables) OemBlock(*v);
    Fill(m_s.maxAlign, " ");
    d.m_lProductionSize = m_lPos - m_lTableStart;
}

// One fixed set of fields per variable, closed by a fill to the table alignment so the next entry
// starts on a boundary. The reserved byte counts in the layout like any other field.
void dbiCBindingWriter::ProducedVariable(const dbiCBindingVariable& v) {
    Address(v.m_lRef, v.m_strOwnerTable, "  * Kernel variable address to produce : " + v.m_strName);
    Long(static_cast<uint32_t>(v.m_lPosition), "  * Variable position in common production group");
    Byte(dbiCBindingCompiler::KernelTypeCode(v.m_strTypeName,
                                             v.m_pType && v.m_pType->GetObject() == gclb::OBJ_A),
         "  * Kernel variable type");
    Byte(0, "  * Reserved");
    Long(static_cast<uint32_t>(v.m_lSize), "  * Kernel variable size");
    Long(static_cast<uint32_t>(v.m_lOemOffset), "  * Offset -> OEM parameters of this variable");
    Fill(m_s.TableAlign(), " ");
}

// An unbound variable has no entry. A structured variable from a heterogeneous producer has one
// per leaf, since the two sides may place the members differently: three leaves give three
// entries. Any other bound variable has one. The variable must belong to a consumption group, as
// the cast relies on it.
int32_t dbiCBindingWriter::EntryCount(const dbiCBindingVariable& v, const dbiCBindingGroupC& g) {
    if (!v.IsBound()) return 0;
    const auto& c = static_cast<const dbiCBindingVariableC&>(v);
    if (g.IsHeterogeneous() && IsStructured(v.m_pType))
        return static_cast<int32_t>(c.m_producerLeaves.size());
    return 1;
}

// Same layout as the production table, with default values after the OEM blocks. Unlike there, all
// groups get an entry, even one without bound variables, whose count is then 0. Every loop over
// the variables must skip the unbound ones, or the counts, entries and offsets would no longer
// agree.
void dbiCBindingWriter::ConsumptionTable(dbiCBindingDriver& d) {
    m_lTableStart = m_lPos;
    d.m_lConsumptionOffset = m_lPos;
    int32_t entries = 0, total = 0;
    for (auto& g : d.m_consumed) {
        for (const auto& v : g->m_variables) {
            entries += EntryCount(*v, *g);
            if (v->IsBound()) {
                const auto& c = static_cast<const dbiCBindingVariableC&>(*v);
                // Assigned, not added up: the total is the end of the last bound variable in
                // walking order, so gaps between variables are included. A last variable at
                // position 12 with size 4 gives 16. This relies on consumer positions rising in
                // that order.
                total = c.m_lConsumerPosition + c.m_lConsumerSize;
            }
        }
    }
    int32_t& listOffset = d.m_lConsumptionListOffset;
    int32_t& variablesOffset = d.m_lConsumptionVariablesOffset;
    Comment("****** __" + d.m_strName + "KVB_C ****** ");
    Short(static_cast<uint32_t>(d.m_consumed.size()), "  * Number of bound producers");
    Short(static_cast<uint32_t>(listOffset), "  * Offset -> bound resource producer list");
    Long(static_cast<uint32_t>(variablesOffset), "  * Offset -> consumed variables");
    Long(static_cast<uint32_t>(entries),
         "  * Total number of consumed variables for this resource and network");
    Long(static_cast<uint32_t>(total),
         "  * Total size of consumed data for this resource and network");
    if (!m_s.legacyBindings) Long(1, "  * Binding table version");
    Fill(m_s.TableAlign(), " ");
    listOffset = d.m_consumed.empty() ? 0 : Here();
    for (auto& g : d.m_consumed) {
        int32_t count = 0;
        // Counts entries rather than variables, so a structure split into leaves weighs as many as
        // it has leaves.
        for (const auto& v : g->m_variables) count += EntryCount(*v, *g);
        Short(static_cast<uint16_t>(g->m_sSlave),
              "  * Resource producer identifier ( slave number )");
        ErrorVariable(*g, "  * Consumption group error variable");
        Long(g->m_ulCrc, "  * CRC");
        Long(static_cast<uint32_t>(count), "  * Number of consumed variable for this group");
        Long(static_cast<uint32_t>(g->m_lConsumedSize), "  * Size of consumed data for this group");
        Long(static_cast<uint32_t>(g->m_lDataSize), "  * Size of common producer buffer");
        Long(static_cast<uint32_t>(g->m_lVariablesOffset),
             "  * Offset -> consumed variables for this group");
        Long(static_cast<uint32_t>(g->m_lOemOffset), "  * Offset -> OEM parameters of this group");
        if (!m_s.legacyBindings) Long(static_cast<uint32_t>(g->m_lGroupId), "  * Group ID");
        Fill(m_s.TableAlign(), " ");
    }
    variablesOffset = d.m_consumed.empty() ? 0 : Here();
    for (auto& g : d.m_consumed) {
        // For a group without bound variables this equals the offset of the next group's
        // variables; the count of 0 keeps a reader from using it.
        g->m_lVariablesOffset = Here();
        for (const auto& v : g->m_variables)
            if (v->IsBound()) ConsumedVariable(static_cast<const dbiCBindingVariableC&>(*v), *g);
    }
    for (auto& g : d.m_consumed) OemBlock(*g);
    for (auto& g : d.m_consumed)
        for (auto& v : g->m_variables)
            if (v->IsBound()) OemBlock(*v);
    // Comes after the entries that announce these offsets, so DefaultValue stores the offset on
    // the counting run and the entries carry it on the writing run.
    for (auto& g : d.m_consumed)
        for (auto& v : g->m_variables)
            if (v->IsBound()) DefaultValue(static_cast<dbiCBindingVariableC&>(*v));
    Fill(m_s.maxAlign, " ");
    d.m_lConsumptionSize = m_lPos - m_lTableStart;
}

// Writes the fields that follow the address, shared by whole variables and single leaves. The OEM
// and default offsets come from the variable, so all the leaves of one structure repeat the same
// two. The conversion item count and its offset are written as 0.
void dbiCBindingWriter::ConsumedEntry(const dbiCBindingVariableC& v, uint32_t position,
                                      uint8_t type, uint32_t size, uint32_t bytePosition,
                                      uint32_t consumerPosition) {
    Long(position, "  * Variable position in common producer buffer");
    Byte(type, "  * Kernel variable type");
    // The flag and the default offset below test the same list, so a reader sees the flag at 1
    // exactly when an offset is announced.
    Byte(v.m_defaults.empty() ? 0 : 1, "  * Use default values flag");
    Long(size, "  * Kernel variable size");
    Short(0, "  * Number of conversion items for this variable");
    Long(bytePosition, "  * Variable position, in bytes number, in the common producer buffer");
    Long(consumerPosition, "  * Variable position in consumer buffer");
    Long(0, "  * Offset -> conversion items of this variable");
    Long(static_cast<uint32_t>(v.m_lOemOffset), "  * Offset -> OEM parameters of this variable");
    Long(static_cast<uint32_t>(v.m_defaults.empty() ? 0 : v.m_lDefaultOffset),
         "  * Offset -> default value of this variable");
    Fill(m_s.TableAlign(), " ");
}

void dbiCBindingWriter::ConsumedVariable(const dbiCBindingVariableC& v,
                                         const dbiCBindingGroupC& g) {
    // Byte positions in the producer's buffer need the producer's unit size. The local quantum
    // serves when the group isn't heterogeneous or its model gives no positive size; the group
    // test comes first, so the model is read just for heterogeneous groups.
    const int32_t producerQuantum = g.IsHeterogeneous() && g.m_pProducerModel->GetUnitSize() > 0
                                        ? g.m_pProducerModel->GetUnitSize()
                                        : m_s.quantum;
    if (g.IsHeterogeneous() && IsStructured(v.m_pType)) {
        // The two leaf lists are parallel: index i is the same member in the producer's layout and
        // in the consumer's, so the consumer list must be at least as long. The producer's offset
        // finds the data in the common buffer, the consumer's offset places it in the kernel
        // variable and in the consumer buffer.
        for (size_t i = 0; i < v.m_producerLeaves.size(); ++i) {
            const dbiCLeaf& p = v.m_producerLeaves[i];
            const dbiCLeaf& c = v.m_consumerLeaves[i];
            Address(v.m_lRef, v.m_strOwnerTable,
                    "  * Kernel variable address to consume : " + v.m_strName + " + " + p.path,
                    &c.offset);
            // With the variable at 10, a producer leaf at 4 and a producer unit of 2 bytes, the
            // position is 14 and the byte position 28. If the consumer leaf is at 6 and the
            // variable at 20 in the consumer buffer, the last field is 26.
            const auto position = static_cast<uint32_t>(v.m_lPosition + p.offset);
            ConsumedEntry(v, position, dbiCBindingCompiler::KernelTypeCode(p.typeName, false),
                          static_cast<uint32_t>(p.size),
                          position * static_cast<uint32_t>(producerQuantum),
                          static_cast<uint32_t>(v.m_lConsumerPosition + c.offset));
        }
        return;
    }
    Address(v.m_lRef, v.m_strOwnerTable, "  * Kernel variable address to consume : " + v.m_strName);
    const bool isArray = v.m_pType && v.m_pType->GetObject() == gclb::OBJ_A;
    ConsumedEntry(v, static_cast<uint32_t>(v.m_lPosition),
                  dbiCBindingCompiler::KernelTypeCode(v.m_strTypeName, isArray),
                  static_cast<uint32_t>(v.m_lSize),
                  static_cast<uint32_t>(v.m_lPosition * producerQuantum),
                  static_cast<uint32_t>(v.m_lConsumerPosition));
}

void dbiCBindingWriter::OemItem(const DopCOemParameter& item) {
    // Storage class, size and alignment from the table of formats; each item
    // at the next multiple of its own alignment, a gap marked with an empty
    // comment.
    DopCOemParameter p = item;
    // Works on the copy, because the item is const and these calls fill in its storage fields. The
    // alignment has to be known before the fill, and the fill done before start is taken, so the
    // room is measured from the item itself.
    p.ComputeStorage(m_oemSizes);
    p.ComputeAlignment(m_oemSizes);
    Fill(p.m_lAlignment, "");
    const int32_t start = m_lPos;
    const std::string& value = p.m_strValue;
    // Nothing in this block moves the cursor; the advance below is common to both runs.
    // Upper-casing ASCII letters keeps the length, so the size counted from value also fits
    // record.
    if (!m_bDry) {
        // The binding tables take a boolean word in any case.
        const std::string record =
            p.m_lFormat == DOP_FORMAT_BOOL ? plat::text::ToUpperAscii(value) : value;
        uint64_t bits = 0;
        Dop_ConvertValue(p.m_lFormat, record, bits);
        Dop_WriteValueRecord(m_w, p.m_lFormat, record, bits);
    }
    // A string record holds the text and its NUL; the rest of its room is
    // padded.
    m_lPos += p.m_lFormat == DOP_FORMAT_STRING ? static_cast<int32_t>(value.size() + 1) * p.m_lSize
                                               : p.m_lSize;
    // With one unit per character, "abc" takes 4 units with its NUL; a table size of 8 leaves 4 to
    // pad. The clamp covers a text that already fills or exceeds its room.
    Pad(std::max(0, start + p.GetTableSize() - m_lPos));
    Comment("  * OEM parameter : " + p.m_strName + " = " + value);
}

// Writes the first item of the defaults and ignores further ones. The type name picks the width
// and conversion; a type not in the chain gets the listing comment but no value.
void dbiCBindingWriter::DefaultValue(dbiCBindingVariableC& v) {
    if (v.m_defaults.empty()) return;
    const dbiCBindingItem& item = v.m_defaults.front();
    const std::string& t = item.m_strTypeName;
    const std::string& text = item.m_strValue;
    v.m_lDefaultOffset = Here();
    const int32_t start = m_lPos;
    if (t == "BOOL") {
        const std::string u = plat::text::ToUpperAscii(text);
        // TRUE in any case, or 1, gives 1; every other text gives 0.
        Byte(u == "TRUE" || u == "1" ? 1 : 0, "");
    } else if (t == "SINT" || t == "USINT") {
        Byte(static_cast<uint8_t>(IntegerValue(text)), "");
    } else if (t == "STRING") {
        const std::string value = Unquoted(text);
        // The 3 accounts for the two length bytes and the closing NUL, so a variable of size 23
        // announces a maximum of 20. The current size is taken after the quotes are removed.
        Byte(static_cast<uint8_t>(v.m_lConsumerSize - 3), "  * Max size of : " + v.m_strName);
        Byte(static_cast<uint8_t>(value.size()), "  * Current size of : " + v.m_strName);
        TextData(value);
        // The rest of the variable's room, so the next block starts where
        // the table says.
        Pad(std::max(0, start + v.m_lConsumerSize - m_lPos));
    } else if (t == "REAL") {
        float f = 0;
        LIT_ParseReal(text, f);
        uint32_t bits = 0;
        // Copies the bit pattern rather than converting the number: 1.0 is stored as 0x3F800000,
        // not as 1.
        std::memcpy(&bits, &f, sizeof bits);
        Long(bits, "");
    } else if (t == "TIME") {
        uint32_t ms = 0;
        LIT_ParseTime(text, ms);
        Long(ms, "");
    } else if (t == "DINT" || t == "UDINT") {
        Long(static_cast<uint32_t>(IntegerValue(text)), "");
    } else if (t == "LINT" || t == "ULINT" || t == "DATE") {
        LongLong(IntegerValue(text));
    } else if (t == "LREAL") {
        double d = 0;
        LIT_ParseLReal(text, d);
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        LongLong(bits);
    } else if (t == "INT" || t == "UINT") {
        Short(static_cast<uint16_t>(IntegerValue(text)), "");
    }
    Comment("  * Default value of : " + v.m_strName + " = " + text);
    // Brings the cursor back to a 32-bit boundary after values of odd length such as bytes and
    // strings, before the next default.
    Fill(m_s.align32, "");
}

// ------------------------------------------------------------------ the file

namespace {

// The symbols of the error variables and bound variables, table by table;
// each variable keeps its number in the binding file.
void AddSymbols(std::vector<std::unique_ptr<dbiCBindingDriver>>& drivers,
                dri_CObjectFileWithManyTables& file) {
    // The number and table name given here must be the pair that Address later uses for the same
    // variable, or the reference in the tables would name no symbol of this file.
    auto add = [&](dbiCBindingGroup& g) {
        if (g.m_pErrorSymbol) file.AddSymbolCopy(*g.m_pErrorSymbol, "", g.m_lErrorNumber);
        for (auto& v : g.m_variables) {
            if (!v->IsBound() || !v->m_pSymbol) continue;
            // An attribute outside 1 to 3 is traced and nothing more; the symbol is still added,
            // so references to it stay valid.
            if (v->m_lAttribute < 1 || v->m_lAttribute > 3)
                QzCTrace_CTrace().Trace(
                    "dbiCBindingVariable::_CorresAttrWithDri -> type not managed");
            file.AddSymbolCopy(*v->m_pSymbol, v->m_strOwnerTable, v->m_lRef);
        }
    };
    for (auto& d : drivers) {
        for (auto& g : d->m_produced) add(*g);
        for (auto& g : d->m_consumed) add(*g);
    }
}

}  // namespace

// Writes the sections in a fixed order: name, symbol tables, use letters, then the tables
// themselves. Failure to open returns before anything is laid out.
int dbiCBindingCompiler::GenerateFile(const std::string& path) {
    // The compiler reports a failure itself, under its own result codes: the
    // data file is given no context.
    dri_CObjectFileWithManyTables file;
    DDC_CDataFile out(nullptr, path, "dbiCBindingCompiler::GenerateFile");
    if (!out.Open(file.GetRwof())) return DBI_FILE_NOT_CREATED;
    dri_Crwof& w = file.GetRwof();
    w.SetAddressMode(m_settings.addressWidth == 32 ? 2 : 1);
    dbiCBindingWriter kvb(*this, file);
    // Fills in all offsets while the file is still untouched. It has to come before kvb.Write,
    // whose headers and entries announce positions further on.
    kvb.Count();

    w.PutName("BINDING");
    // Without drivers there are no symbol tables, but the remaining sections are still written,
    // and the "__KVB" header then holds a count of 0 and an offset of 0.
    if (!m_drivers.empty()) {
        AddSymbols(m_drivers, file);
        file.WriteSymbTables();
    }
    w.PutBeginSymb();
    CollectKernelVariables();
    for (const dbiCKernelVarRef& k : m_kernelVars) {
        file.PutVarRef(static_cast<uint32_t>(k.m_lSymbolNumber), k.m_strOwnerTable);
        // Usage 3 gives B, 2 gives C, and any other value falls through to P.
        w.PutByte(k.m_iUsage == 3 ? 'B' : k.m_iUsage == 2 ? 'C' : 'P');
        w.PutLong(static_cast<uint32_t>(k.m_lSlave));
    }
    w.PutBeginCode();
    kvb.Write();
    w.PutEndOfFile();
    // The outcome rests on Close, so a file whose records were all issued is still reported as not
    // written when closing it fails.
    return out.Close() ? DBI_OK : DBI_FILE_NOT_WRITTEN;
}

// Each step needs the result of the one before it, and the first nonzero code ends the run through
// Report. The caller's text is cleared first, then carries the detail of the failing step; for a
// file failure that detail is the path.
int dbiCBindingCompiler::Compile(const std::string& path, cls_gclb0tsy& types,
                                 const cls_gclb0tsy& variables, std::string& text) {
    text.clear();
    if (int r = Resolve(types, variables, text)) return Report(r, text);
    if (int r = m_check.Check(m_drivers, text)) return Report(r, text);
    if (int r = ComputeLayout(text)) return Report(r, text);
    if (int r = GenerateFile(path)) {
        text = path;
        return Report(r, text);
    }
    return DBI_OK;
}
