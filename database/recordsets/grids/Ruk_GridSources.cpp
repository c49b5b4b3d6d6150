// The reads the grid record sets run on other record sets.
#include "database/recordsets/grids/Ruk_GridSources.h"

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_Bindings.h"

namespace ruk_grids {

namespace {

// Reads `query` with at most one parameter through a record set of class
// `Reader` into `rows`.
template <class Reader>
int Read(Ruk_CGrid& owner, const std::string& query, const std::string& parameter, int32_t value,
         Ruk_CObList& rows) {
    // The reader lives for this call alone, while the callers go on using `rows` after it is gone,
    // so the rows must not depend on the reader.
    Reader reader(owner.m_pDatabase, owner.GetDataServerPtr());
    // An empty parameter name picks the overload without a value, and `value` is then ignored;
    // ReadStandardFunctionBlocks relies on this with "" and 0.
    if (parameter.empty()) return reader.GetInfoFromSource(&rows, query, RUK_SOURCE_QUERY);
    return reader.GetInfoFromSource(&rows, value, parameter, query, RUK_SOURCE_QUERY);
}

}  // namespace

// Choices are appended to `out` without clearing it, so several reads can be gathered in one
// vector. The rows that arrived are copied whatever the result of the read, which is passed on
// unchanged.
int ReadPOUChoices(Ruk_CGrid& owner, const std::string& query, const std::string& parameter,
                   int32_t value, std::vector<ChoiceRow>& out) {
    Ruk_CObList rows;
    const int result = Read<Ruk_CQQueryPOU>(owner, query, parameter, value, rows);
    for (auto* pou : rows.OfType<Ruk_CQQueryPOU>()) out.push_back({pou->m_RefPOUs, pou->m_Name});
    return result;
}

int ReadGroupChoices(Ruk_CGrid& owner, int32_t resourceReference, std::vector<ChoiceRow>& out) {
    Ruk_CObList rows;
    const int result = Read<Ruk_CQQueryParamGroup>(owner, "Group as parameters", "Resources",
                                                   resourceReference, rows);
    for (auto* group : rows.OfType<Ruk_CQQueryParamGroup>())
        out.push_back({group->m_RefGroup, group->m_Name});
    return result;
}

namespace {

// Serves both the record set read and the library read, so their blocks give choices of the same
// form. A block with a father is kept, and `refFather` lets the caller tell it apart.
void AppendBlocks(const Ruk_CObList& rows, std::vector<ChoiceRow>& out) {
    for (auto* block : rows.OfType<Ruk_CPOUFunctionBlocks>()) {
        ChoiceRow row;
        row.reference = block->m_RefPOUs;
        row.name = block->m_Name;
        row.refFather = block->m_RefFather;
        row.language = block->m_RefLanguage;
        row.libraryReference = block->m_lRefLibrary;
        out.push_back(row);
    }
}

}  // namespace

int ReadFunctionBlocks(Ruk_CGrid& owner, const std::string& query, const std::string& parameter,
                       int32_t value, std::vector<ChoiceRow>& out) {
    Ruk_CObList rows;
    const int result = Read<Ruk_CPOUFunctionBlocks>(owner, query, parameter, value, rows);
    AppendBlocks(rows, out);
    return result;
}

int ReadStandardFunctionBlocks(Ruk_CGrid& owner, std::vector<ChoiceRow>& out) {
    Ruk_CObList rows;
    // These choices take just a reference and a name, so father, language and library keep their
    // default of 0.
    const int result = Read<Ruk_CQNodePOU>(owner, "FB standard as parameters", "", 0, rows);
    for (auto* pou : rows.OfType<Ruk_CQNodePOU>()) out.push_back({pou->m_RefPOUs, pou->m_Name});
    return result;
}

int ReadLibraryFunctionBlocks(Ruk_CGrid& owner, const std::string& targetName,
                              int32_t resourceReference, std::vector<ChoiceRow>& out) {
    Ruk_IDataServerServices* server = owner.GetDataServerPtr();
    // Without a data server there is nothing to ask: the result is 0 and `out` stays as it was.
    if (!server) return 0;
    Ruk_CObList rows;
    const int result = server->DsGetPOUFunctionBlocksOfAllLibs(rows, targetName, resourceReference);
    AppendBlocks(rows, out);
    return result;
}

// Both ends of a binding go into one set, so a variable bound twice is held once: bindings from 5
// to 7 and from 7 to 9 give 5, 7 and 9.
std::unordered_set<int32_t> BoundSymbols(const Ruk_CObList& bindings) {
    std::unordered_set<int32_t> bound;
    for (auto* binding : bindings.OfType<Ruk_CQBindingForResource>()) {
        bound.insert(binding->m_RefSymbolSrc);
        bound.insert(binding->m_RefSymbolDest);
    }
    return bound;
}

}  // namespace ruk_grids
