/*
 * Ties the networks of the generated programs to the project database: it finds the type of each
 * function-block instance, gives each program a POU row in its resource and gives new border
 * variables a symbol. The POU rows are loaded first, since type resolution and the program update
 * both search them. Types must be resolved before the instances are checked or the symbols
 * updated, because both read the type stored at the instance. The update also collects leftover
 * symbols, which the deletion step takes afterwards. Rows and types are owned here and handed out
 * as plain pointers.
 */
#include "toolchain/iec61499/DST_Database.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/iec61499/DST_Network.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

constexpr int32_t kNoResource = 0;
constexpr int32_t kScopeLocal = 2;
constexpr int32_t kProgramPou = 1;

// Rows read from the database belong to a short-lived list, so those to be kept are copied field
// by field. A field added to the row must be added here too, or the copy holds its default.
std::unique_ptr<Ruk_CTPOU> CopyOf(const Ruk_CTPOU& row) {
    auto copy = std::make_unique<Ruk_CTPOU>();
    copy->m_RefPOUs = row.m_RefPOUs;
    copy->m_Name = row.m_Name;
    copy->m_RefResource = row.m_RefResource;
    copy->m_Password = row.m_Password;
    copy->m_UseResPassword = row.m_UseResPassword;
    copy->m_SingleTextLine = row.m_SingleTextLine;
    copy->m_Comment = row.m_Comment;
    copy->m_RefLanguage = row.m_RefLanguage;
    copy->m_Order = row.m_Order;
    copy->m_RefLocalization = row.m_RefLocalization;
    copy->m_GenerateSymbMon = row.m_GenerateSymbMon;
    copy->m_Is1499 = row.m_Is1499;
    copy->m_RefPOUGroup = row.m_RefPOUGroup;
    copy->m_RefPOUtype = row.m_RefPOUtype;
    return copy;
}

}  // namespace

// Defined here and not in the header, where Ruk_CTPOU is only declared: the unique_ptr members
// need the complete type to delete their rows.
DST_CPouRows::DST_CPouRows() = default;
DST_CPouRows::~DST_CPouRows() = default;

// Appends without clearing, so it is meant to run once; a second call would hold each row twice.
// Rows of no resource come first, and Find depends on that order.
void DST_CPouRows::Load(DDI_CDbInterface& ddi) {
    std::vector<int32_t> owners = {kNoResource};
    for (const auto* resource : ddi.GetResourceList().OfType<Ruk_CTResource>()) owners.push_back(resource->m_RefResource);
    for (int32_t owner : owners) {
        Ruk_CObList rows;
        ddi.Server().DsGetPOUs(rows, owner);
        for (const auto* row : rows.OfType<Ruk_CTPOU>())
            if (row->m_Is1499 && row->m_RefResource == owner) m_rows.push_back(CopyOf(*row));
    }
}

// Indexes just the rows appended since the last call, so a row pushed straight into m_rows is
// found next time. That works only while rows are neither removed, reordered nor renamed. The name
// is looked up as given, hence the upper case asked of callers. Pointers to rows stay valid when
// m_rows grows, because each row has its own allocation.
const std::vector<Ruk_CTPOU*>& DST_CPouRows::Named(const std::string& name) const {
    for (; m_indexed < m_rows.size(); ++m_indexed)
        m_byName[plat::text::ToUpperAscii(m_rows[m_indexed]->m_Name)].push_back(m_rows[m_indexed].get());
    static const std::vector<Ruk_CTPOU*> kNone;
    const auto rows = m_byName.find(name);
    return rows == m_byName.end() ? kNone : rows->second;
}

// The first match in load order wins. With `orNone`, a row of no resource is therefore taken
// before the resource's own row of the same name.
Ruk_CTPOU* DST_CPouRows::Find(const std::string& name, int32_t resource, bool orNone) const {
    for (Ruk_CTPOU* row : Named(name))
        if (row->m_RefResource == resource || (orNone && row->m_RefResource == kNoResource)) return row;
    return nullptr;
}

// The last row may be one that UpdateDataBaseWithPouAndVar has just added for another resource.
Ruk_CTPOU* DST_CPouRows::FindAny(const std::string& name) const {
    const std::vector<Ruk_CTPOU*>& rows = Named(name);
    return rows.empty() ? nullptr : rows.back();
}

// The entry is made before the query, so a resource without instances is not read again either.
// Instances declared after the first call are not seen. The returned reference stays valid, since
// map entries do not move.
const DST_CSymbolUpdate::DeclaredInstances& DST_CSymbolUpdate::DeclaredIn(int32_t resource) {
    auto [at, fresh] = m_declared.try_emplace(resource);
    if (fresh) {
        Ruk_CObList rows;
        m_ddi.DsGetVariablesInstanceOfResource(rows, resource);
        for (const auto& item : rows)
            if (const auto* symbol = dynamic_cast<const Ruk_SymbolMembers*>(item.get())) {
                std::string name = plat::text::ToUpperAscii(symbol->m_Name);
                at->second.m_namesByType[{symbol->m_RefLibrary, symbol->m_RefDefType}].push_back(name);
                // emplace keeps the first instance of a name and ignores later ones. The name is
                // moved only here, after the list above has taken its copy.
                at->second.m_byName.emplace(std::move(name), Declared{symbol->m_RefDefType, symbol->m_RefLibrary});
            }
    }
    return at->second;
}

// Instances with the same type name on one resource share one type object, built for the first of
// them. A name that is found nowhere still gets a type object, with m_lRefPou at -1, and returns
// no error here; CheckInstances and SymbolData report it later.
int32_t DST_CSymbolUpdate::ResolveTypes(DST_CResource& resource, DST_CError& reporter) {
    for (DST_CFBInstance* box : resource.m_instances) {
        if (box->m_pType) continue;
        // The zero character keeps the two names apart: without it, type "AB" on "C" and type "A"
        // on "BC" would give the same key.
        const std::string key = box->m_strTypeName + '\0' + resource.m_strFullName;
        if (const auto known = m_typeByKey.find(key); known != m_typeByKey.end()) {
            box->m_pType = known->second;
            continue;
        }
        if (resource.m_lRefResource < 0) {
            reporter.TraceAndShowError(dst_msg::UNKNOWN_TYPE, {box->m_strTypeName, resource.m_strFullName});
            return dst_msg::UNKNOWN_TYPE;
        }
        auto type = std::make_unique<DST_CFBType>();
        type->m_strName = box->m_strTypeName;
        type->m_strResource = resource.m_strFullName;
        const DeclaredInstances& declared = DeclaredIn(resource.m_lRefResource);
        // The library is known only from the instance's declaration, so the search goes by
        // instance name and not by type name.
        const auto own = declared.m_byName.find(plat::text::ToUpperAscii(box->m_strName));
        if (own != declared.m_byName.end() && own->second.m_lLibrary != 0) {
            type->m_lRefLibrary = own->second.m_lLibrary;
            type->m_lRefPou = own->second.m_lType;
            std::vector<const Ruk_CFBAndParameter*> rows;
            // Only neighbouring rows are compared below, so the rows of one parameter must come
            // together: references 4, 4, 5 give the parameters 4 and 5.
            m_ddi.GetLibraryBlockParameters(rows, type->m_lRefPou, type->m_lRefLibrary);
            // One row per bound: a parameter is taken once.
            for (const auto* p : rows)
                if (type->m_parameters.empty() || type->m_parameters.back().m_lRef != p->m_RefParameter)
                    type->m_parameters.push_back({p->m_RefParameter, p->m_ParamName, p->m_RefDefType,
                                                  p->m_RefParDirection, p->m_StringSize, p->m_RefLibrary});
        } else if (const Ruk_CTPOU* row =
                       m_pous.Find(plat::text::ToUpperAscii(box->m_strTypeName), resource.m_lRefResource, true)) {
            // m_lRefLibrary stays 0 for a project POU, and the search for declared names below
            // uses that 0 as part of its key.
            type->m_lRefPou = row->m_RefPOUs;
            Ruk_CObList parameters;
            m_ddi.Server().DsGetFFBParameterFromPOU(parameters, row->m_RefPOUs);
            for (const auto* p : parameters.OfType<Ruk_CQParameterOfFFB>())
                type->m_parameters.push_back({p->m_RefParameter, p->m_Name, p->m_RefDefType, p->m_RefParDirection,
                                              p->m_StringSize, p->m_RefLibrary});
        }
        // An unresolved type skips this and keeps an empty set of names, so none of its instances
        // can pass CheckInstances.
        if (type->m_lRefPou >= 0)
            if (const auto names = declared.m_namesByType.find({type->m_lRefLibrary, type->m_lRefPou});
                names != declared.m_namesByType.end())
                type->m_declared.insert(names->second.begin(), names->second.end());
        // The plain pointers are taken before the type moves into m_types, which owns it from then
        // on. Instances must not be used after this object is gone.
        box->m_pType = type.get();
        m_typeByKey.emplace(key, type.get());
        m_types.push_back(std::move(type));
    }
    return 0;
}

// Stops at the first instance that fails. One without a type is reported in the same way as one
// whose name is missing from its type's declared names.
int32_t DST_CSymbolUpdate::CheckInstances(DST_CResource& resource) {
    for (const DST_CFBInstance* box : resource.m_instances) {
        const std::string name = plat::text::ToUpperAscii(box->m_strName);
        if (box->m_pType) {
            if (box->m_pType->m_declared.count(name)) continue;
        }
        resource.m_reporter.TraceAndShowErrorAt(dst_msg::NOT_DECLARED, box->m_strName, box->m_lX, box->m_lY,
                                                {resource.m_strName, resource.m_strNetworkFile});
        return dst_msg::NOT_DECLARED;
    }
    return 0;
}

// For a block of library 12, a parameter of type 40 that names no library gets 12, and one that
// names library 3 keeps 3. For a project POU the parameter's own value is returned, even when it
// is 0.
int32_t DST_CSymbolUpdate::LibraryOf(const DST_CFBType& type, const DST_CParameter& parameter) const {
    const bool elementary = (parameter.m_lType >= 1 && parameter.m_lType <= 6) || m_ddi.IsElementaryTypeRef(parameter.m_lType);
    if (elementary) return 0;
    if (type.m_lRefLibrary == 0 || parameter.m_lLibrary != 0) return parameter.m_lLibrary;
    return type.m_lRefLibrary;
}

// Finds the parameter behind a border variable's pin, then fills in the name and, for a new
// symbol, the type data. The pin is checked for existing symbols as well, so a bad pin fails in
// both cases.
int32_t DST_CSymbolUpdate::SymbolData(DST_CResource& resource, DST_CVariable& variable) {
    const DST_CFBType* type = variable.m_pElement ? variable.m_pElement->m_pType : nullptr;
    if (!type || type->m_lRefPou < 0) {
        resource.m_reporter.m_strText = resource.m_strNetworkFile;
        resource.m_reporter.TraceAndShowTypeError(type ? type->m_strName : std::string(), resource.m_strName);
        return dst_msg::TYPE_WITHOUT_POU;
    }
    const DST_CParameter* parameter = nullptr;
    // An input pin is an index into the whole parameter list and must hit an input.
    if (variable.m_lDirection == DST_DIR_INPUT) {
        if (variable.m_lPin >= 0 && static_cast<size_t>(variable.m_lPin) < type->m_parameters.size() &&
            type->m_parameters[variable.m_lPin].IsInput())
            parameter = &type->m_parameters[variable.m_lPin];
    } else {
        // Other pins count from the first output, so the outputs must stand together. With two
        // inputs followed by two outputs, output pin 1 is parameter 3. Without outputs `first` is
        // the list's size and nothing is found.
        size_t first = 0;
        while (first < type->m_parameters.size() && !type->m_parameters[first].IsOutput()) ++first;
        if (first + variable.m_lPin < type->m_parameters.size()) parameter = &type->m_parameters[first + variable.m_lPin];
    }
    if (!parameter) {
        // A library block names the parameter that is no input.
        const bool named = type->m_lRefLibrary != 0 && variable.m_lDirection == DST_DIR_INPUT && variable.m_lPin >= 0 &&
                           static_cast<size_t>(variable.m_lPin) < type->m_parameters.size();
        resource.m_reporter.TraceAndShowError(
            dst_msg::UNKNOWN_TYPE,
            {named ? type->m_parameters[variable.m_lPin].m_strName : type->m_strName, resource.m_strNetworkFile});
        return dst_msg::UNKNOWN_TYPE;
    }
    // Network NET, instance FB1 and parameter OUT give "NET_FB1_OUT". An existing symbol keeps its
    // own name and its type fields are left alone.
    if (variable.m_bNewSymbol) {
        variable.m_strSymbolName =
            resource.m_strNetworkName + "_" + variable.m_pElement->m_strName + "_" + parameter->m_strName;
        variable.m_lRefType = parameter->m_lType;
        variable.m_lRefParameter = parameter->m_lRef;
        variable.m_lStringSize = parameter->m_lStringSize;
        variable.m_lRefLibrary = LibraryOf(*type, *parameter);
    } else {
        variable.m_strSymbolName = variable.m_strName;
    }
    return 0;
}

// An error at one variable returns at once: symbols added for earlier variables stay in the
// database, and `stale` gets nothing from this program.
int32_t DST_CSymbolUpdate::UpdateDataBaseWithPouAndVar(DST_CResource& resource, DST_StaleSymbols& stale) {
    const std::string& network = resource.m_strNetworkName;
    Ruk_CTPOU* row = m_pous.Find(network, resource.m_lRefResource);
    if (!row) {
        if (const Ruk_CTPOU* other = m_pous.FindAny(network); other && resource.m_lRefResource > 0) {
            auto added = CopyOf(*other);
            // The copy still carries the other resource's references. The POU reference is cleared
            // so that a value above 0 after AddPous shows that the row was really added.
            added->m_RefPOUs = 0;
            added->m_RefResource = resource.m_lRefResource;
            Ruk_CTPrograms program;
            int32_t check = 0, owner = 0;
            std::string text;
            if (m_ddi.AddPous(*added, &program, check, text, owner, 0, 0, "") == 1 && added->m_RefPOUs > 0) {
                // The pointer is taken before the row moves into m_rows. If AddPous fails, `row`
                // stays null, the copy is dropped and the missing row is reported below.
                row = added.get();
                m_pous.m_rows.push_back(std::move(added));
            }
        }
    }
    if (!row) {
        resource.m_reporter.Trace("DST_CResource::UpdateDataBaseWithPouAndVar -> " + network + " is not in POU table");
        resource.m_reporter.TraceAndShowError(dst_msg::NO_POU_ROW, {network, resource.m_strFullName});
        return dst_msg::NO_POU_ROW;
    }
    m_programPous.insert(row->m_RefPOUs);
    resource.m_strProgramPassword = row->m_Password;
    Ruk_CObList locals;
    m_ddi.Server().DsGetLocalVarFromPOU(locals, row->m_RefPOUs);
    // The locals in the order read, each taken at most once: a symbol name
    // takes the first local of its name not yet taken.
    std::vector<const Ruk_SymbolMembers*> left;
    std::unordered_map<std::string, std::deque<size_t>> untakenByName;
    for (const auto& item : locals)
        if (const auto* symbol = dynamic_cast<const Ruk_SymbolMembers*>(item.get())) {
            // Positions are stored because taken entries of `left` are set to null and not erased,
            // which would shift the rest. With two locals of one name, the first two variables of
            // that name take them in turn and a third gets a new symbol.
            untakenByName[symbol->m_Name].push_back(left.size());
            left.push_back(symbol);
        }
    for (auto& variable : resource.m_variables) {
        if (const int32_t error = SymbolData(resource, *variable)) return error;
        if (!variable->m_bNewSymbol) continue;
        if (auto known = untakenByName.find(variable->m_strSymbolName);
            known != untakenByName.end() && !known->second.empty()) {
            const Ruk_SymbolMembers*& taken = left[known->second.front()];
            known->second.pop_front();
            // Only the reference is taken over; nothing is written to the database for a reused
            // symbol.
            variable->m_lRefSymbol = taken->m_RefSymbols;
            taken = nullptr;
            continue;
        }
        variable->m_lRefSymbol =
            m_ddi.AddSymbol(variable->m_strSymbolName, row->m_RefPOUs, kScopeLocal, variable->m_lRefType,
                            variable->m_lStringSize, variable->m_lRefLibrary, resource.m_lRefResource, "",
                            variable->m_lRefParameter);
        variable->m_bCreated = 1;
        SetAlias(variable->m_lRefSymbol, variable->m_strName, resource.m_lRefResource);
    }
    // What is not null here was claimed by no variable. Locals with another m_RefVarInstance are
    // left out and so are not offered for deletion.
    for (const Ruk_SymbolMembers* symbol : left)
        if (symbol && symbol->m_RefVarInstance == 1) stale[symbol->m_RefSymbols] = symbol->m_RefResourcePOU;
    return 0;
}

// The row is read back first, so that writing it changes the alias and carries the other fields
// along. A reference of 0 or less, or a symbol that is not found, is passed over silently.
void DST_CSymbolUpdate::SetAlias(int32_t symbol, const std::string& alias, int32_t resource) {
    Ruk_CObList rows;
    if (symbol <= 0 || !m_ddi.Server().DsGetASymbol(rows, symbol)) return;
    if (auto* row = rows.GetAt<Ruk_CTSymbols>(0)) {
        row->m_Alias = alias;
        m_ddi.Server().DsAddSymbols(*row, resource);
    }
}

// `stale` may hold symbols of several resources: those whose POU is not among this resource's
// programs are left alone.
void DST_CSymbolUpdate::DeleteStaleSymbols(const DST_CResource& resource, const DST_StaleSymbols& stale) {
    if (stale.empty() || resource.m_lRefResource < 0) return;
    const std::string folder = resource.Folder();
    // Every start of a file's name (upper case) that ends with ".X": an
    // object name "<resource>_POU_<name>.X" starts a file's name exactly
    // when it is one of them.
    std::unordered_set<std::string> objectStarts;
    std::error_code ec;
    // A folder that cannot be opened ends the loop at once and leaves the set empty, which counts
    // as no compiled object for the programs below.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = plat::text::ToUpperAscii(it->path().filename().string());
        // "RES_POU_A.XB.XC" adds both "RES_POU_A.X" and "RES_POU_A.XB.X", because a POU name may
        // itself contain ".X".
        for (size_t at = file.find(".X"); at != std::string::npos; at = file.find(".X", at + 1))
            objectStarts.insert(file.substr(0, at + 2));
    }
    // The stale symbols of each POU, in the order of `stale`.
    std::unordered_map<int32_t, std::vector<int32_t>> staleOf;
    for (const auto& [symbol, owner] : stale) staleOf[owner].push_back(symbol);
    Ruk_CObList pous;
    // Read afresh from the database, since m_pous holds only the rows marked as IEC 61499.
    m_ddi.Server().DsGetPOUs(pous, resource.m_lRefResource);
    for (const auto* pou : pous.OfType<Ruk_CTPOU>()) {
        if (pou->m_RefPOUtype != kProgramPou) continue;
        const auto symbols = staleOf.find(pou->m_RefPOUs);
        if (symbols == staleOf.end()) continue;
        // Upper case on both sides makes the comparison ignore the case of file names.
        const std::string object = plat::text::ToUpperAscii(resource.m_strName + "_Pou_" + pou->m_Name + ".X");
        // While an object file is present, the program's stale symbols stay in the database.
        if (objectStarts.count(object)) continue;
        for (const int32_t symbol : symbols->second) m_ddi.DeleteSymbol(symbol);
    }
}
