// The functions, function blocks and conversions of a target definition
// file and the parameters of the functions and function blocks.
#include <algorithm>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/server/Ruk_CDataServer.h"
#include "tools/mavi/MAVI_CReadFile.h"
#include "tools/mavi/Mavi_Lines.h"
#include "shared/messages/ERR_Error.h"

namespace {

// These are the values of m_RefPOUtype. The class only tells function, function block and
// conversion apart by them, and a conversion shares the Ruk_CTFunctions row of a function.
constexpr int32_t kFunction = 2, kFunctionBlock = 3, kConversion = 4;
// References of parameter directions as the database rows hold them. An input is 1, written as a
// plain number below. They are not the numbers of a conversion's own direction, where 2 is Output
// and 3 is InputOutput.
constexpr int32_t kHiddenDirection = 2, kOutputDirection = 3, kLocalDirection = 4;
constexpr int32_t kStringTypeReference = 6;

// The section tag under which _CreatePOU records an imported POU. A kind that is neither block nor
// conversion gets the function's tag.
const char* PouTag(int32_t kind) {
    return kind == kFunctionBlock ? "[functionBlock]" : kind == kConversion ? "[conversion]" : "[function]";
}

}  // namespace

// Starts a POU in memory only; _CreatePOU writes it later. After it exactly one of m_pFunction and
// m_pBlock is set, and the other methods choose by testing these pointers. A refused name returns
// 0 before anything of the previous POU is cleared.
int MAVI_CReadFile::_OpenPOU(int32_t kind, const std::string& name) {
    if (!_NameAccepted(name, 10, "POU name %s.")) return 0;
    m_pPou = std::make_unique<Ruk_CTPOU>();
    m_pPou->m_Name = name;
    m_pPou->m_RefPOUtype = kind;
    m_pPou->m_RefLanguage = 6;
    m_pPou->m_RefLocalization = 2;
    m_pPou->m_Is1499 = 0;
    m_pFunction.reset();
    m_pBlock.reset();
    m_ParamNames.clear();
    m_strDimension.clear();
    m_strShortName.clear();
    // While this is 0, _OpenPOUParameter refuses parameters, so none can be attached to the POU
    // opened before this one.
    m_lWrittenPou = 0;
    m_lParamOrder = 0;
    if (kind == kFunctionBlock) {
        m_pBlock = std::make_unique<Ruk_CTFunctionBlocks>();
        m_pBlock->m_Keyword = name;
    } else {
        m_pFunction = std::make_unique<Ruk_CTFunctions>();
        m_pFunction->m_RefDefType = 3;
        m_pFunction->m_Keyword = name;
        if (kind == kConversion) m_pFunction->m_ConvDirection = 1;
        // A function's result is stored as a parameter with the function's own name. Reserving the
        // name makes a parameter ADD in the function ADD count as a duplicate. A function block
        // has no such result, so its name stays free.
        m_ParamNames.insert(name);
    }
    m_bOpen[kPou] = true;
    return 1;
}

// Starts a parameter of the POU last written. It needs the reference that _CreatePOU leaves in
// m_lWrittenPou, so the POU has to be created before its first parameter is opened.
int MAVI_CReadFile::_OpenPOUParameter(const std::string& name) {
    if (!_NameAccepted(name, 2, "POU parameter name: %s .")) return 0;
    if (!m_lWrittenPou || !m_pPou) return 0;
    m_pParam = std::make_unique<Ruk_CFbParam>();
    m_pParam->m_Name = name;
    m_pParam->m_RefPOUs = m_lWrittenPou;
    m_pParam->m_RefDefType = 1;
    m_pParam->m_RefParDirection = 1;
    // Default short name, replaced when a ShortName key follows: "Temperature" gives "Temp", and a
    // shorter name is taken whole.
    m_pParam->m_ShortName = name.substr(0, 4);
    // The POU and its parameters share this one string. Without the reset, a function's dimension
    // or that of the previous parameter would be applied to this one.
    m_strDimension.clear();
    // The direction is preset to 1, but that alone does not count: without an accepted Direction
    // key the flag stays false and _CreatePOUParameter leaves the parameter out.
    m_bParamDirectionOk = false;
    // The insertion fails when the name is already in the set. The parameter is opened all the
    // same, so its keys still find a place to go, and is dropped when it would be written.
    m_bParamDuplicate = !m_ParamNames.insert(name).second;
    if (m_bParamDuplicate)
        _Log(mavi::Printf("Duplicate POU parameter %s in POU %s. Only one is created.\n", name, m_pPou->m_Name));
    m_bOpen[kPouParam] = true;
    return 1;
}

// The type of an open POU or POU parameter: a function's result, none for
// a function block.
void MAVI_CReadFile::_SetPOUType(int32_t reference) {
    const bool pou = IsOpen(kPou);
    if (pou && m_pBlock) _Log(mavi::Printf("Type not used for FB %s. \n", m_pPou->m_Name));
    if (pou && m_pFunction) m_pFunction->m_RefDefType = reference;
    if (IsOpen(kPouParam)) {
        m_pParam->m_RefDefType = reference;
        // A string gets the length 255 along with its type; other types leave the size as it is.
        if (reference == kStringTypeReference) m_pParam->m_StringSize = 255;
    }
}

// The keys of an open POU or POU parameter; 0 for a key they do not take.
int MAVI_CReadFile::_SetPOUKey(const std::string& key, const std::string& value) {
    using mavi::SameNoCase;
    const bool pou = IsOpen(kPou), parameter = IsOpen(kPouParam);
    const int32_t kind = m_pPou ? m_pPou->m_RefPOUtype : 0;
    if (SameNoCase(key, "Direction")) {
        if (parameter) {
            // 0 stands for a direction not found in m_ParDirections, and it survives the loop when
            // no name matches.
            int32_t direction = 0;
            if (!m_bParDirectionsRead)
                _Log(mavi::Printf("The parameter direction \"%s\" doesn't exist.", value));
            for (const auto& [name, reference] : m_ParDirections)
                if (SameNoCase(name, value)) direction = reference;
            // Functions and conversions take neither output nor local parameters. A direction of 3
            // or 4 becomes 1 here, which then counts as valid, so the parameter is still created.
            if (kind != kFunctionBlock && (direction == kOutputDirection || direction == kLocalDirection)) {
                _Log(mavi::Printf("The direction of the parameter %s of the function %s was bad. The attribute Input "
                                  "was forced.\n",
                                  m_pParam->m_Name, m_pPou->m_Name));
                direction = 1;
            }
            m_pParam->m_RefParDirection = direction;
            m_bParamDirectionOk = direction != 0;
            if (!direction)
                _Log("The direction of a POU parameter is incorrect. The POU parameter has not been created.\n");
        } else if (pou && kind == kConversion) {
            // The conversion's own direction, kept in its function row. An unknown word is logged
            // and stored as 0, replacing the 1 set by _OpenPOU.
            const int32_t direction = SameNoCase(value, "Input")         ? 1
                                      : SameNoCase(value, "Output")      ? 2
                                      : SameNoCase(value, "InputOutput") ? 3
                                                                         : 0;
            if (!direction)
                _Log(mavi::Printf("The direction \"%s\" for a conversion function doesn't exist.\n", value));
            m_pFunction->m_ConvDirection = direction;
        }
        // The key counts as taken even when nothing used it, for example on a plain function,
        // where it is ignored without a log line.
        return 1;
    }
    if (SameNoCase(key, "ShortName")) {
        // Cut to four characters, like the default. A parameter keeps it in its own row, while a
        // function's goes through m_strShortName to DsUpdateAPOU.
        const std::string shortName = value.substr(0, 4);
        if (parameter)
            m_pParam->m_ShortName = shortName;
        else if (kind == kFunctionBlock)
            _Log("Short are not used in Function block definition\n");
        else
            m_strShortName = shortName;
        return 1;
    }
    if (SameNoCase(key, "InitValue")) {
        if (!parameter) return 1;
        // The test looks at the direction set so far. Direction must therefore come before
        // InitValue in the section, or the preset 1 makes the value be refused with a log line.
        if (m_pParam->m_RefParDirection == kHiddenDirection)
            m_pParam->m_InitValue = value;
        else
            _Log("InitValue used only for hidden parameters.\n");
        return 1;
    }
    // The keys below belong to the POU alone. Returning 0 tells the caller that an open parameter
    // does not take them.
    if (!pou) return 0;
    if (SameNoCase(key, "Help")) {
        if (m_pFunction) m_pFunction->m_Help = value;
        if (m_pBlock) m_pBlock->m_Help = value;
    } else if (SameNoCase(key, "Keyword")) {
        if (m_pFunction) m_pFunction->m_Keyword = value;
        if (m_pBlock) m_pBlock->m_Keyword = value;
    } else if (SameNoCase(key, "InitInstance")) {
        // For a function the key is accepted and has no effect.
        if (m_pBlock) m_pBlock->m_InitInstance = mavi::YesNoOf(value);
    } else if (SameNoCase(key, "Is1499")) {
        m_pPou->m_Is1499 = mavi::YesNoOf(value);
    } else if (SameNoCase(key, "GroupName")) {
        m_pPou->m_GroupName = value;
    } else {
        return 0;
    }
    return 1;
}

// Writes the open POU into the target and then lets its parameters follow. On failure
// m_lWrittenPou stays 0, so _OpenPOUParameter turns the parameters of this POU away.
int MAVI_CReadFile::_CreatePOU() {
    Ruk_CTPOU& pou = *m_pPou;
    if (!_TargetWritten()) return 0;
    if (pou.m_Name.empty()) {
        _Log("A POU has no name. POU and corresponding parameter have not been created.\n");
        return 0;
    }
    m_bReusedConversion = 0;
    // The POU is looked for in the existing target when there is one, otherwise in the target
    // being written.
    const int32_t searched = m_lExistingTarget ? m_lExistingTarget : m_lWrittenTarget;
    if (m_iTargetMode == 1) _WarnResourcePOUOfSameName(pou.m_Name);
    int32_t existing = 0;
    // Asked before the update, because afterwards the new POU bears the same name in this target.
    // In the other modes existing stays 0 and nothing is deleted below.
    if (m_iTargetMode == 0) m_pServer->DsIsPOUExisting(pou.m_Name, m_lWrittenTarget, existing);
    // The cast to the common base gives both branches of the conditional one type; the two row
    // classes would not convert to each other.
    Ruk_CObject* kindRow = m_pFunction ? static_cast<Ruk_CObject*>(m_pFunction.get()) : m_pBlock.get();
    int replaced = 0;
    int result = m_pServer->DsUpdateAPOU(searched, m_lWrittenTarget, pou, kindRow, replaced, m_strShortName);
    // An update replaces the target's POU of that name by the new one.
    if (result && m_iTargetMode == 0 && existing && !replaced)
        result = m_pServer->DsDeleteAPOUFromATarget(existing, m_lWrittenTarget);
    if (!result) return 0;
    _AddImported({PouTag(pou.m_RefPOUtype), pou.m_Name, "", "", pou.m_RefPOUs});
    // The reference is read after DsUpdateAPOU has succeeded. Setting it here is what opens the
    // way for _OpenPOUParameter.
    m_lWrittenPou = pou.m_RefPOUs;
    // Remembered for the first parameter written, which clears the stored ones.
    m_bReusedConversion = replaced;
    // A function's dimension belongs to its result, so the parameter row named like the function
    // is searched and the dimension put on that one.
    if (!m_strDimension.empty() && pou.m_RefPOUtype == kFunction) {
        Ruk_CObList parameters;
        m_pServer->DsGetFFBParameterFromPOU(parameters, m_lWrittenPou);
        for (const auto* parameter : parameters.OfType<Ruk_CQParameterOfFFB>())
            if (parameter->m_Name == pou.m_Name)
                m_pServer->DsPutFFBParameterDimensionFromString(m_strDimension, parameter->m_RefParameter);
    }
    return 1;
}

// A function or function block of a resource named like a target's POU is
// told in the log (the resources' POUs are read once per run).
void MAVI_CReadFile::_WarnResourcePOUOfSameName(const std::string& name) {
    // The flag is set before the reading, so the resources are gone through once even if they
    // yield no POU.
    if (!m_bResourcePOUsRead) {
        m_bResourcePOUsRead = true;
        Ruk_CObList resources;
        m_pServer->DsGetAllResourcesOfProject(resources);
        for (const auto* resource : resources.OfType<Ruk_CQAllResourceOfProject>()) {
            Ruk_CObList blocks, functions;
            m_pServer->DsGetPOUFunctionBlocks(blocks, resource->m_RefResource);
            m_pServer->DsGetPOUFunctions(functions, resource->m_RefResource);
            // The upper-case key makes the comparison ignore case; the value keeps the resource's
            // spelling for the message.
            for (const auto* block : blocks.OfType<Ruk_CPOUFunctionBlocks>())
                m_ResourcePOUs.emplace(mavi::Upper(block->m_Name), block->m_Name);
            for (const auto* function : functions.OfType<Ruk_CPOUFunctions>())
                m_ResourcePOUs.emplace(mavi::Upper(function->m_Name), function->m_Name);
        }
    }
    const auto found = m_ResourcePOUs.find(mavi::Upper(name));
    if (found == m_ResourcePOUs.end()) return;
    std::string text;
    m_pErrors->GetModuleText(6, 126, text);
    // The message catalogue of an older installation may lack the text.
    if (text.empty() || text.rfind("Could not ", 0) == 0)
        text = "The target POU %s has the name of the resource POU %s; the resource's POU hides it there.";
    // The text comes from a file: only its "%s" are filled, nothing else is
    // read as a conversion.
    const std::string names[] = {name, found->second};
    std::string line;
    size_t used = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        // With the names A and B, "%s hides %s" becomes "A hides B". A third "%s", or a lone "%"
        // at the end, is copied as it stands. The extra step of the index skips the "s".
        if (used < 2 && text.compare(at, 2, "%s") == 0) {
            line += names[used++];
            ++at;
        } else {
            line += text[at];
        }
    }
    _Log(line + "\n");
}

// Writes the open parameter. A parameter left out for its name, direction or duplication returns 1
// like a written one; 0 comes from a failed server call.
int MAVI_CReadFile::_CreatePOUParameter() {
    Ruk_CFbParam& parameter = *m_pParam;
    if (parameter.m_Name.empty()) {
        _Log("A POU parameter has no name.\n");
        return 1;
    }
    if (!m_bParamDirectionOk || m_bParamDuplicate) return 1;
    // Counted after the checks, so parameters left out leave no gap: A, a second A and B give A
    // the order 0 and B the order 1.
    parameter.m_Order = m_lParamOrder++;
    // A conversion kept from the replaced target gets the file's parameters
    // in place of its stored ones: those are deleted once, before the first
    // parameter, so that the later ones do not delete the earlier. Its
    // result, which no parameter section can give, is kept.
    if (m_bReusedConversion) {
        Ruk_CObList stored;
        m_pServer->DsGetFFBParameterFromPOU(stored, m_lWrittenPou);
        // The result is copied out before the deletion, since its row goes with the others. The
        // copy is a Ruk_CFbParam because that is what DsAddOrUpdateParameters takes.
        std::vector<Ruk_CFbParam> results;
        for (const auto* row : stored.OfType<Ruk_CQParameterOfFFB>()) {
            // A result is recognised by two things together: the output direction and the name of
            // the POU.
            if (row->m_RefParDirection != kOutputDirection || row->m_Name != m_pPou->m_Name) continue;
            Ruk_CFbParam result;
            result.m_RefPOUs = m_lWrittenPou;
            result.m_Name = row->m_Name;
            result.m_ShortName = row->m_ShortName;
            result.m_Order = row->m_Order;
            result.m_RefDefType = row->m_RefDefType;
            result.m_RefParDirection = row->m_RefParDirection;
            result.m_Extend = row->m_Extend;
            result.m_NbMaxExtend = row->m_NbMaxExtend;
            result.m_SingleTextLine = row->m_SingleTextLine;
            result.m_StringSize = row->m_StringSize;
            result.m_RefParamInstance = row->m_RefParamInstance;
            result.m_InitValue = row->m_InitValue;
            result.m_RefLibrary = row->m_RefLibrary;
            results.push_back(result);
        }
        if (!m_pServer->DsDeleteParameterFromPOU(m_lWrittenPou)) return 0;
        // Cleared only once the deletion has succeeded, and before any row is written, so the next
        // parameter goes straight to its own insertion.
        m_bReusedConversion = 0;
        for (Ruk_CFbParam& result : results)
            if (!m_pServer->DsAddOrUpdateParameters(result)) return 0;
    }
    if (!m_pServer->DsAddOrUpdateParameters(parameter)) return 0;
    // The dimension is attached through the parameter's reference, so the parameter has to be
    // written first.
    if (!m_strDimension.empty())
        return m_pServer->DsPutFFBParameterDimensionFromString(m_strDimension, parameter.m_RefParameter);
    return 1;
}

// Reads the POU back by its reference and stores it again with the collected description as its
// comment. When no row is found nothing happens, and what DsPutPOUs reports is not passed on.
void MAVI_CReadFile::_ApplyPOUDescription(int32_t reference) {
    Ruk_CObList rows;
    m_pServer->DsGetAPOU(rows, reference);
    for (auto* row : rows.OfType<Ruk_CTPOU>()) {
        row->m_Comment = m_strDescText;
        int32_t check = 0, resource = 0;
        std::string text;
        m_pServer->DsPutPOUs(*row, check, text, resource);
    }
}
