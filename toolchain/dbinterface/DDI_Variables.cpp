// Variables and instances from the database: the global variables of a
// resource and the local variables of a POU declared as compiler symbols,
// with the physical image twins of inputs and outputs and the array
// descriptors of arrays.
#include "toolchain/dbinterface/DDI_SymbolBuilder.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

#include "platform/text/Text.h"

using namespace gclb;
using plat::text::ToUpperAscii;

namespace {

// Rows with this m_RefVarInstance carry a block reference in m_RefDefType, not a data type, so
// DeclareVariables keeps them out of the byte type mapping.
constexpr int32_t kInstance = 2;

// Both 1 and 4 take the plain variable path in DeclareVariables; other values are looked up as
// blocks.
bool IsVariable(int32_t varInstance) { return varInstance == 1 || varInstance == 4; }

// The code of a column value, or 0 when the value is not one of the table's.
uint32_t CodeOf(int32_t value, std::initializer_list<uint32_t> codes) {
    // Column values count from 1. With {STO_G, STO_L}, value 2 yields STO_L, while 0 and 3 yield
    // 0, which callers report as a bad column value.
    if (value < 1 || value > static_cast<int32_t>(codes.size())) return 0;
    return *(codes.begin() + (value - 1));
}

}  // namespace

void DDI_CDbInterface::LoadGlobalVariables(int32_t resourceReference) {
    QuietThread quiet(*this);
    Lists().m_globalVariables.RemoveAll();
    m_server.DsGetGlobalVarFromResource(Lists().m_globalVariables, resourceReference);
}

void DDI_CDbInterface::LoadLocalVariables(int32_t pouReference) {
    QuietThread quiet(*this);
    // Indexing creates the entry, so a POU without variables still ends up with an empty list in
    // the map.
    Ruk_CObList& rows = m_pouVariables[pouReference];
    rows.RemoveAll();
    m_server.DsGetLocalVarFromPOU(rows, pouReference);
}

void DDI_CDbInterface::LoadLocalVariablesOfResource(int32_t resourceReference,
                                                    const std::set<int32_t>& pous) {
    QuietThread quiet(*this);
    // The lists of the requested POUs are emptied up front, so a reload does not append to old
    // rows, and a POU for which no row arrives is left with an empty list.
    for (int32_t pou : pous) m_pouVariables[pou].RemoveAll();
    Ruk_CObList rows;
    m_server.DsGetLocalVarFromPOUsOfResource(rows, resourceReference);
    // One query serves the whole resource. Its rows are moved to the list of their POU in the
    // order they arrive, which DeclareVariables relies on to see the rows of one variable side by
    // side. Rows of POUs outside the set are dropped with the temporary list.
    for (auto& item : rows.Items()) {
        const auto* row = dynamic_cast<const Ruk_CSymbolsAndDimension*>(item.get());
        if (row && pous.count(row->m_RefResourcePOU))
            m_pouVariables[row->m_RefResourcePOU].AddTail(std::move(item));
    }
}

void DDI_CDbInterface::LoadLibraryPouVariables(int32_t libraryReference, int32_t pouReference) {
    QuietThread quiet(*this);
    DDI_RowsByRef& pous = m_libraryPouVariables[libraryReference];
    // Library rows are read once per library and POU. The entry is created by the load itself, so
    // even an empty answer counts as loaded and is not asked for again.
    if (pous.count(pouReference)) return;
    m_server.DsGetLocalVarFromLibPOU(pous[pouReference], libraryReference, pouReference);
}

// Fills m_search with the visible block lists and then picks the rows: library POU, project POU,
// or the globals when m_b.pou is 0. Returns 0 or the message code from DeclareVariables. m_search
// holds pointers into the maps of m_ddi, so those lists must outlive the builder's use of them.
int32_t DDI_CBlockBuilder::BuildVariables() {
    const Ruk_CObList* rows = nullptr;
    if (m_b.pou != 0) {
        // A POU sees the blocks of its target, its resource and the libraries.
        auto add = [&](const std::map<std::string, Ruk_CObList>& byTarget, const std::string& name) {
            auto it = byTarget.find(name);
            if (it != byTarget.end()) m_search.push_back(&it->second);
        };
        add(m_ddi.m_targetBlocks, m_b.targetName);
        m_search.push_back(ddi_rows::Slot(m_ddi.m_resourceBlocks, m_b.resource));
        // For the simulator target the next line already adds this list; the test keeps it from
        // entering m_search twice.
        if (m_b.targetName != DDI_SIMULATOR_TARGET) add(m_ddi.m_targetLibraryBlocks, DDI_SIMULATOR_TARGET);
        add(m_ddi.m_targetLibraryBlocks, m_b.targetName);
        if (m_b.libraryIndex != 0) {
            const DDI_RowsByRef* pous = nullptr;
            auto it = m_ddi.m_libraryPouVariables.find(m_b.libraryIndex);
            if (it != m_ddi.m_libraryPouVariables.end()) pous = &it->second;
            rows = pous ? ddi_rows::Slot(*pous, m_b.pou) : nullptr;
        } else {
            rows = ddi_rows::Slot(m_ddi.m_pouVariables, m_b.pou);
        }
        if (!rows) return 0;
        // For a POU, collecting replaces declaring: the block names are gathered and no variable
        // symbol is made.
        if (m_b.collect) {
            CollectInstanceBlocks(*rows);
            return 0;
        }
        return DeclareVariables(*rows);
    }
    rows = &m_ddi.GetGlobalVariables();
    // Unlike the POU path, collecting does not end the work here; the globals are declared as
    // well.
    if (m_b.collect) CollectInstanceBlocks(*rows);
    return DeclareVariables(*rows);
}

// Gathers the names of the library blocks that the rows instantiate. A block that cannot be found
// is passed over silently, whereas DeclareVariables reports it.
void DDI_CBlockBuilder::CollectInstanceBlocks(const Ruk_CObList& rows) {
    int32_t last = -1;
    for (const auto* row : rows.OfType<Ruk_CSymbolsAndDimension>()) {
        // An array has one row per dimension, all with the same m_RefSymbols, so only the first
        // row of a run is examined.
        if (row->m_RefSymbols == last) continue;
        last = row->m_RefSymbols;
        if (row->m_RefVarInstance != kInstance) continue;
        const int32_t library = m_b.libraryIndex != 0 ? m_b.libraryIndex : row->m_RefLibrary;
        // With no library on either side the instance is of a project block, which is not
        // collected.
        if (m_b.libraryIndex == 0 && row->m_RefLibrary == 0) continue;
        if (cls_gclb0smb* block = FindBlockSymbol(row->m_RefDefType, library, m_symbols))
            m_b.collect->insert(block->GetName());
    }
}

// Turns rows into symbols. Rows sharing m_RefSymbols must be adjacent: the first declares the
// variable, each further one adds a dimension. An array [1..3, 0..4] comes as two rows, the first
// declaring it with 1..3 and the second adding 0..4. The loop ends at the first nonzero result,
// and symbols added up to then stay in m_symbols.
int32_t DDI_CBlockBuilder::DeclareVariables(const Ruk_CObList& list) {
    std::vector<Ruk_CSymbolsAndDimension*> rows = list.OfType<Ruk_CSymbolsAndDimension>();
    const std::string libraryText = m_b.libraryIndex != 0 ? LibraryText(m_b.libraryIndex) : std::string();
    cls_gclb0smb* variable = nullptr;
    cls_gclb0smb* twin = nullptr;
    cls_gclb0smb* descriptor = nullptr;
    int32_t last = 0;
    int32_t result = 0;
    for (size_t i = 0; i < rows.size() && result == 0; ++i) {
        Ruk_CSymbolsAndDimension& row = *rows[i];
        // The test on i matters because last starts at 0, so a first row with reference 0 would
        // otherwise pass for a continuation.
        const bool sameVariable = i > 0 && row.m_RefSymbols == last;
        last = row.m_RefSymbols;
        const std::string written = row.m_Name;
        const std::string name = ToUpperAscii(row.m_Name);
        // For data types the row's own library comes first and the library being built is the
        // fallback; the block lookups further down use the opposite order.
        const int32_t rowLibrary = row.m_RefLibrary != 0 ? row.m_RefLibrary : m_b.libraryIndex;
        if (row.m_RefVarInstance != kInstance) {
            // The mapped reference is written back into the cached row, and the type lookup below
            // depends on it. It runs before the continuation test, so further dimension rows are
            // mapped too.
            row.m_RefDefType = m_ddi.MapByteTypes(row.m_RefDefType, rowLibrary);
            m_ddi.NoteTypeUse(row.m_RefDefType, rowLibrary);
        }
        if (sameVariable) {
            if (variable && variable->GetObject() == OBJ_A &&
                !AddDimension({variable, twin, descriptor}, name, row.m_Start, row.m_End, row.m_StringSize))
                result = ddi_msg::LOAD_FAILED;
            continue;
        }
        // Clearing all three keeps later rows of a plain instance from adding dimensions to the
        // array declared before it, since that branch leaves variable null.
        variable = twin = descriptor = nullptr;
        // Only scope 1, the one that becomes STO_G, is checked for a name already taken.
        if (row.m_RefScope == 1 && m_symbols.FindByName(name)) {
            m_ddi.ReportErrorText(ddi_msg::DUPLICATE_NAME, name);
            result = ddi_msg::LOAD_FAILED;
            break;
        }
        const uint32_t storage = CodeOf(row.m_RefScope, {STO_G, STO_L});
        if (!storage) {
            m_ddi.ReportErrorValues(ddi_msg::BAD_SCOPE, {std::to_string(row.m_RefScope), name});
            result = ddi_msg::LOAD_FAILED;
            break;
        }
        const uint32_t retain = row.m_IsRetain == 1 ? MASK_RETAIN : 0;
        const bool isArray = row.m_HasDimension == 1;
        // An array of instances is an array of the block's layout: each
        // element is an instance's data.
        cls_gclb0smb* instanceLayout = nullptr;
        if (!IsVariable(row.m_RefVarInstance) && isArray) {
            const int32_t library = m_b.libraryIndex != 0 ? m_b.libraryIndex : row.m_RefLibrary;
            cls_gclb0smb* block = FindBlockSymbol(row.m_RefDefType, library, m_symbols);
            // A missing block and a block without a type symbol end in the same error, since
            // either leaves the elements without a layout.
            instanceLayout = block ? block->GetTypeSymbol() : nullptr;
            if (!instanceLayout) {
                m_ddi.ReportErrorValues(ddi_msg::TYPE_NOT_FOUND, {name, libraryText, ""});
                result = ddi_msg::LOAD_FAILED;
                break;
            }
        } else if (!IsVariable(row.m_RefVarInstance)) {
            const int32_t library = m_b.libraryIndex != 0 ? m_b.libraryIndex : row.m_RefLibrary;
            cls_gclb0smb* block = FindBlockSymbol(row.m_RefDefType, library, m_symbols);
            if (!block) {
                m_ddi.ReportErrorValues(ddi_msg::TYPE_NOT_FOUND, {name, libraryText, ""});
                result = ddi_msg::LOAD_FAILED;
                break;
            }
            // A single instance is complete here: it refers to the block itself and needs no
            // direction, access, twin or descriptor, so the rest of the loop body is skipped.
            cls_gclb0smb* instance = DDI_CDbInterface::NewVariableSymbol(
                m_symbols, OBJ_O, name, block, OBJ_O | ATT_INTERN | storage | retain, m_symbols.GetCount(), 0, -1);
            if (!row.m_UserAddress.empty()) instance->SetAddressHex(row.m_UserAddress);
            if (!row.m_InitialValue.empty()) instance->put_valeur(row.m_InitialValue);
            m_symbols.Add(instance);
            if (m_ddi.IsCaseSensitiveSymbols()) instance->SetSecondName(written);
            continue;
        }
        const uint32_t attribute =
            instanceLayout ? ATT_INTERN
                           : CodeOf(row.m_RefDirection, {ATT_INPUT, ATT_OUTPUT, ATT_INTERN});
        if (!attribute) {
            m_ddi.ReportErrorValues(ddi_msg::BAD_DIRECTION, {std::to_string(row.m_RefDirection), name});
            result = ddi_msg::LOAD_FAILED;
            break;
        }
        if (m_b.strict && attribute != ATT_INTERN)
            m_ddi.ReportErrorText(ddi_msg::STRICT_NOT_INTERNAL, name + libraryText);
        cls_gclb0smb* type =
            instanceLayout ? instanceLayout
                           : m_types.GetAt(m_ddi.GetCompilerTypeRef(row.m_RefDefType, rowLibrary));
        if (!type) {
            m_ddi.ReportErrorValues(ddi_msg::TYPE_NOT_FOUND, {name, libraryText, ""});
            result = ddi_msg::LOAD_FAILED;
            break;
        }
        const uint32_t access =
            instanceLayout ? ACC_F : CodeOf(row.m_RefAttribute, {ACC_R, ACC_W, ACC_F});
        if (!access) {
            m_ddi.ReportErrorValues(ddi_msg::BAD_ATTRIBUTE, {std::to_string(row.m_RefAttribute), name});
            result = ddi_msg::LOAD_FAILED;
            break;
        }
        // Holds a code that must not stop this variable from being declared. It becomes the result
        // at the end of the pass, which then ends the loop.
        int32_t after = 0;
        if (m_b.strict && retain) {
            m_ddi.ReportErrorText(ddi_msg::STRICT_RETAIN, name + libraryText);
            after = ddi_msg::STRICT_RETAIN;
        }
        const uint32_t kind = isArray ? OBJ_A : OBJ_V;
        const uint32_t code = kind | attribute | storage | access | type->GetType() | DC_DATA | retain;
        // Builds a symbol without adding it. The number comes from the current symbol count, so
        // each result must be added before the next call, or two symbols would share a number.
        auto make = [&](const std::string& symbolName) {
            cls_gclb0smb* s = m_symbols.NewSymbol(kind);
            s->SetCode(code);
            s->put_text(symbolName);
            s->SetNumber(m_symbols.GetCount());
            s->SetOrder(row.m_Order);
            s->SetTypeSymbol(type);
            if (row.m_StringSize > 0) s->SetLength(row.m_StringSize);
            s->ComputeSize();
            if (!row.m_Wiring.empty()) s->SetNote(row.m_Wiring);
            if (!row.m_UserAddress.empty()) s->SetAddressHex(row.m_UserAddress);
            return s;
        };
        variable = make(name);
        if (!row.m_InitialValue.empty()) variable->put_valeur(row.m_InitialValue);
        m_symbols.Add(variable);
        // Inputs and outputs get a second symbol with the same code, type, wiring and address:
        // input START also yields __PHY_START. The initial value is put on the variable alone.
        if (attribute != ATT_INTERN) {
            twin = make("__PHY_" + name);
            m_symbols.Add(twin);
            if (m_b.libraryIndex != 0) {
                std::string path;
                m_ddi.GetLibraryPath(m_b.libraryIndex, path);
                m_ddi.ReportErrorValues(ddi_msg::LIBRARY_IO_VARIABLE, {name, m_b.sourceName, path});
                after = ddi_msg::LIBRARY_IO_VARIABLE;
            }
        }
        if (isArray) {
            // Local arrays carry the source name so that equal names in different POUs stay apart:
            // BUF in MAIN gives __MAIN__BUF, a global BUF gives __BUF.
            const std::string descriptorName =
                "__" + (storage == STO_L ? m_b.sourceName + "__" : std::string()) + name;
            // Made after the twin because it is handed both symbols; twin is null for an internal
            // array.
            descriptor = MakeDescriptor(descriptorName, *variable, {variable, twin});
            if (!AddDimension({variable, twin, descriptor}, name, row.m_Start, row.m_End, row.m_StringSize))
                result = ddi_msg::LOAD_FAILED;
        }
        if (m_ddi.IsCaseSensitiveSymbols()) variable->SetSecondName(written);
        // A failed dimension takes precedence over the postponed code.
        if (result == 0 && after != 0) result = after;
    }
    return result;
}
