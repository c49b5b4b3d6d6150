// Defined words of the project and its libraries (one map for the build,
// conflicts between definitions, words that hide a name) and the check of
// stored initial values against the current types.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/text/Text.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using plat::text::ToUpperAscii;

namespace {

bool Defines(const Ruk_CObList& rows, const std::string& word) {
    return ddi_rows::FindRow<Ruk_CTDefines>(rows, [&](const Ruk_CTDefines& r) { return ToUpperAscii(r.m_Name) == word; });
}

// A parameter named in a warning: its block or function as stored, a point
// and the upper-cased parameter.
std::string Qualified(const std::string& block, const std::string& parameter) {
    return block.empty() ? ToUpperAscii(parameter) : block + "." + ToUpperAscii(parameter);
}

}  // namespace

const DDI_DefinedWordMap& DDI_CDbInterface::LoadDefinedWords(int32_t& ok) {
    QuietThread quiet(*this);
    ok = 1;
    m_definedWords.clear();
    Ruk_CObList rows;
    m_server.DsGetDefinedWords(rows);
    for (const auto* row : rows.OfType<Ruk_CTDefines>()) {
        const std::string name = ToUpperAscii(row->m_Name);
        m_definedWords[name] = DDI_CDefinedWord{name, row->m_Define};
    }
    ok = CheckDefinedWords(rows);
    return m_definedWords;
}

int32_t DDI_CDbInterface::CheckDefinedWords(const Ruk_CObList& projectRows) {
    std::vector<const Ruk_CFBAndParameter*> libraryParameters;
    for (const auto& library : m_libraries) {
        library->m_listDefines.RemoveAll();
        m_server.DsGetDefinedWordsForLib(library->m_listDefines, library->m_lRefLibrary);
        if (const Ruk_CObList* blocks = ddi_rows::Slot(m_libraryBlocks, library->m_lRefLibrary))
            for (const auto* row : blocks->OfType<Ruk_CFBAndParameter>()) libraryParameters.push_back(row);
    }
    for (const auto& library : m_libraries)
        for (const auto* row : library->m_listDefines.OfType<Ruk_CTDefines>()) {
            const std::string word = ToUpperAscii(row->m_Name);
            auto it = m_definedWords.find(word);
            if (it == m_definedWords.end()) {
                m_definedWords[word] = DDI_CDefinedWord{word, row->m_Define};
            } else if (it->second.m_strText != row->m_Define) {
                ReportDefinedWordConflict(word, *library, projectRows);
                return 0;
            }
        }

    // Words that hide a variable or a parameter: nothing to read without
    // a word.
    if (m_definedWords.empty()) return 1;
    Ruk_CObList variables, blocks, functions;
    m_server.DsGetAllSymbols(variables);
    for (const auto& [reference, properties] : m_resourceProperties)
        if (const auto* first = properties.GetAt<Ruk_CTResourceProperties>(0)) {
            m_server.DsGetFBAndParametersFromResource(blocks, first->m_RefResource);
            m_server.DsGetFunctionsAndParametersFromResource(functions, first->m_RefResource);
        }
    // Every name by its upper-cased text, in the order of its list, so that
    // each word looks its names up instead of walking every list.
    std::unordered_set<std::string> projectWords;
    for (const auto* row : projectRows.OfType<Ruk_CTDefines>()) projectWords.insert(ToUpperAscii(row->m_Name));
    std::unordered_map<std::string, std::vector<const Ruk_CTSymbols*>> variablesByName;
    for (const auto* variable : variables.OfType<Ruk_CTSymbols>())
        variablesByName[ToUpperAscii(variable->m_Name)].push_back(variable);
    using Parameters = std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>>;
    const auto byName = [](Parameters& out, const auto& rows) {
        for (const auto* row : rows)
            out[ToUpperAscii(row->m_ParamName)].emplace_back(row->m_POUsName, row->m_ParamName);
    };
    Parameters libraryByName, blocksByName, functionsByName;
    byName(libraryByName, libraryParameters);
    byName(blocksByName, blocks.OfType<Ruk_CFBAndParameter>());
    byName(functionsByName, functions.OfType<Ruk_CFunctionAndParameter>());
    const auto report = [&](int32_t number, const std::string& word, const Parameters& parameters) {
        const auto it = parameters.find(word);
        if (it == parameters.end()) return;
        for (const auto& [block, parameter] : it->second) ReportWarning(number, {word, Qualified(block, parameter)});
    };
    for (const auto& [word, definition] : m_definedWords) {
        const int32_t number = projectWords.count(word) ? ddi_msg::WORD_HIDES_NAME : ddi_msg::LIBRARY_WORD_HIDES_NAME;
        if (const auto it = variablesByName.find(word); it != variablesByName.end())
            for (const Ruk_CTSymbols* variable : it->second) {
                std::string qualified = ToUpperAscii(variable->m_Name);
                if (variable->m_RefScope != RUK_SCOPE_GLOBAL) {
                    Ruk_CObList pous;
                    m_server.DsGetAPOU(pous, variable->m_RefResourcePOU);
                    if (const auto* pou = pous.GetAt<Ruk_CTPOU>(0)) qualified += "@" + pou->m_Name;
                }
                ReportWarning(number, {word, qualified});
            }
        report(ddi_msg::WORD_HIDES_LIBRARY_PARAMETER, word, libraryByName);
        report(number, word, blocksByName);
        report(number, word, functionsByName);
    }
    return 1;
}

void DDI_CDbInterface::ReportDefinedWordConflict(const std::string& word, const DDI_CLibraryEntry& library,
                                                 const Ruk_CObList& projectRows) {
    if (Defines(projectRows, word)) {
        ReportErrorValues(ddi_msg::PROJECT_WORD_CLASH, {word, library.m_strFullPath});
        return;
    }
    for (const auto& first : m_libraries)
        if (Defines(first->m_listDefines, word)) {
            ReportErrorValues(ddi_msg::LIBRARY_WORD_CLASH, {word, library.m_strFullPath, first->m_strFullPath});
            return;
        }
}

bool DDI_CDbInterface::CheckInitValues(int32_t& count, const std::vector<DDI_CResourceContext*>* contexts) {
    QuietThread quiet(*this);
    count = 0;
    if (contexts) {
        for (const DDI_CResourceContext* context : *contexts)
            if (context) CheckInitValueList(context->m_globalVariables, count);
    } else {
        CheckInitValueList(GetGlobalVariables(), count);
    }
    for (const auto& [pou, rows] : m_pouVariables) CheckInitValueList(rows, count);
    for (const auto& [library, pous] : m_libraryPouVariables)
        for (const auto& [pou, rows] : pous) CheckInitValueList(rows, count);
    return count <= 0;
}

void DDI_CDbInterface::CheckInitValueList(const Ruk_CObList& rows, int32_t& count) {
    int32_t last = 0;
    for (const auto* row : rows.OfType<Ruk_CSymbolsAndDimension>()) {
        // A variable of several dimensions comes once per dimension: it is
        // checked once.
        if (row->m_RefSymbols == last && last != 0) continue;
        last = row->m_RefSymbols;
        if (row->m_InitialValue.empty()) continue;
        if (m_server.DsIsOKInitValueCRC(row->m_RefSymbols, row->m_RefDefType, row->m_RefLibrary, row->m_RefVarInstance,
                                        row->m_InitialValue, row->m_CRCInitValueType, row->m_CRCInitValueDim) == 0) {
            ReportWarning(ddi_msg::INIT_VALUE_STALE, {row->m_Name});
            ++count;
        }
    }
}
