/*
 * Collects the C text of a resource in memory as a set of files and saves each one whole at the
 * end. The first generator fills one common header and one header per POU in a single pass, where
 * header 0 is the common one and header k + 1 belongs to POU k. During that pass it also counts
 * step and transition locals and gathers the complex types the variables and parameters need. The
 * second generator writes the dispatcher source and asks the first one which POUs take SFC
 * arguments, so the first must have generated before it and both must be given the same POU list.
 */
#include "toolchain/image/Dxi_Appli.h"

#include <algorithm>
#include <cstdio>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/image/Dxi_ClassTables.h"
#include "toolchain/image/Dxi_Code.h"
#include "toolchain/image/Dxi_CTypes.h"
#include "toolchain/image/Dxi_ModuleGenerator.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace dxi_appli {

// Define lines are this long when the name and value leave room.
constexpr size_t kDefineWidth = 70;
// Applies only once name and value no longer fit with one blank between them.
constexpr size_t kDefineMinimumBlanks = 5;

// The path of a file of the build folder (empty when `name` cannot name a
// file in it).
std::string FileOf(const std::string& folder, const std::string& name, const char* suffix) {
    // An empty path is not reported here: Save refuses it later, so the file ends up among the
    // unwritten ones.
    return plat::paths::JoinName(folder, name, suffix).value_or("");
}

// The defines of a table's names by number: "_SCC_" + prefix + name.
void WriteNumberDefines(DXI_CSccHeaderFile& file, const char* title, const std::string& prefix,
                        const std::vector<std::string>& names) {
    // A table without a single usable name gets no title either.
    if (std::none_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); }))
        return;
    file.WriteLine(title);
    // An empty name leaves a gap and does not shift the numbers after it: {"", "ABS", "", "SIN"}
    // gives ABS the value 1 and SIN the value 3.
    for (size_t number = 0; number < names.size(); ++number)
        if (!names[number].empty())
            file.WriteDefine("_SCC_" + prefix + names[number], static_cast<uint32_t>(number));
    file.WriteBlankLines();
}

// The class names of a class table's entries by number.
std::vector<std::string> ClassNames(const dxi_CDefFblTable::EntryArray& entries) {
    // A missing entry keeps its position as an empty name, so the names behind it still match
    // their class numbers.
    std::vector<std::string> names(entries.size());
    for (size_t number = 0; number < entries.size(); ++number)
        if (entries[number]) names[number] = entries[number]->GetName();
    return names;
}

}  // namespace dxi_appli

using namespace dxi_appli;

// ---------------------------------------------------------------- a C file

std::string DXI_CSccHeaderFile::DefineLine(const std::string& name, uint32_t value) {
    const std::string head = "#define " + name;
    // Eight hexadecimal digits and the terminator are the most a 32-bit value needs.
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    const std::string number = std::string("0x") + text;
    const size_t n = head.size(), v = number.size();
    // "#define _SCC_MAIN" (17) with "0x1A" (4) gets 49 blanks, which ends the line at column 70. A
    // sum of 69 still fits with one blank; from 70 on the line takes five blanks and grows past
    // the width, 75 characters for a sum of 70.
    const size_t blanks = n + v + 1 <= kDefineWidth ? kDefineWidth - n - v : kDefineMinimumBlanks;
    return head + std::string(blanks, ' ') + number;
}

bool DXI_CSccHeaderFile::Save() const {
    if (m_strPath.empty()) return false;
    // The line ends are converted here and not while the text is built, so GetText keeps plain
    // "\n". A short fwrite makes the callback return false, which reports the file as not written.
    return dxi_module_generator::WriteWhole(m_strPath, [this](std::FILE* file) {
        std::string text;
        text.reserve(m_strText.size() + m_strText.size() / 8);
        for (const char c : m_strText) {
            if (c == '\n') text += '\r';
            text += c;
        }
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
}

// ---------------------------------------------------------------- appli.h

DXI_CGenerateAppliH::DXI_CGenerateAppliH() = default;
DXI_CGenerateAppliH::~DXI_CGenerateAppliH() = default;

// Puts the per-run results back to empty, so Generate can be called again with another folder. The
// tables set by the caller stay as they are. It has to run first, because the other steps index
// m_headers, m_steps and m_transitions by POU position without checking their size.
void DXI_CGenerateAppliH::_Reset(const std::string& folder) {
    m_headers.clear();
    m_headers.push_back(std::make_unique<DXI_CSccHeaderFile>(FileOf(folder, "appli", ".h")));
    for (size_t k = 0; k < PouCount(); ++k)
        m_headers.push_back(
            std::make_unique<DXI_CSccHeaderFile>(FileOf(folder, Pou(k).m_strName, ".h")));
    m_pouIndex.clear();
    m_pouIndex.reserve(PouCount());
    // emplace does not replace an existing key, so with two POUs of one name the first keeps the
    // index.
    for (size_t k = 0; k < PouCount(); ++k)
        m_pouIndex.emplace(Pou(k).m_strName, static_cast<int32_t>(k));
    m_steps.assign(PouCount(), 0);
    m_transitions.assign(PouCount(), 0);
    m_complexTypes.clear();
    m_unwritten.clear();
}

int32_t DXI_CGenerateAppliH::_PouIndex(const std::string& name) const {
    const auto found = m_pouIndex.find(name);
    return found == m_pouIndex.end() ? -1 : found->second;
}

// The counts come from _Variables; before that step has run, and for a position outside the list,
// the answer is false.
bool DXI_CGenerateAppliH::NeedsSfcArguments(size_t pou) const {
    return (pou < m_steps.size() && m_steps[pou] != 0) ||
           (pou < m_transitions.size() && m_transitions[pou] != 0);
}

// Decided by the block symbol with the POU's name: it must be a block whose index is not -1.
// Without a block table no POU counts as an SFC block.
bool DXI_CGenerateAppliH::IsSfcBlock(size_t pou) const {
    if (!m_pBlocks || pou >= PouCount()) return false;
    const cls_gclb0smb* block = m_pBlocks->FindByName(Pou(pou).m_strName);
    return block && block->GetObject() == gclb::OBJ_B && block->GetIndex() != -1;
}

void DXI_CGenerateAppliH::_Programs() {
    if (PouCount() == 0) return;
    DXI_CSccHeaderFile& appli = *m_headers[0];
    appli.WriteLine("/* Programs */");
    // Functions and function blocks get a number here too, since the whole list is walked; the
    // case labels in appli.c use these names.
    for (size_t k = 0; k < PouCount(); ++k)
        appli.WriteDefine("_SCC_" + Pou(k).m_strName, static_cast<uint32_t>(Pou(k).m_lNumber));
    appli.WriteBlankLines();
}

void DXI_CGenerateAppliH::_CFunctions() {
    if (!m_pFunctions) return;
    WriteNumberDefines(*m_headers[0], "/* Standard C functions */", "STD_",
                       m_pFunctions->GetStandardNames());
    // User names carry no "STD_", which keeps them apart from a standard function of the same
    // name.
    WriteNumberDefines(*m_headers[0], "/* User C functions */", "", m_pFunctions->GetUserNames());
}

void DXI_CGenerateAppliH::_CFunctionBlocks() {
    if (!m_pClasses) return;
    WriteNumberDefines(*m_headers[0], "/* Standard C FB */", "STD_",
                       ClassNames(m_pClasses->GetStandardEntries()));
    WriteNumberDefines(*m_headers[0], "/* User C FB */", "",
                       ClassNames(m_pClasses->GetUserEntries()));
}

void DXI_CGenerateAppliH::_Variables() {
    DXI_CSccHeaderFile& appli = *m_headers[0];
    appli.WriteLine("/* System variables */");
    // The titles are written before the variable list is tested, so the headers have them even
    // without variables.
    for (size_t k = 1; k < m_headers.size(); ++k) m_headers[k]->WriteLine("/* Local symbols */");
    DXI_CLookingType walker;
    // The walker collects into m_complexTypes, which _ComplexTypes later extends and writes out.
    walker.SetVisitedList(&m_complexTypes);
    walker.SetTypeTable(m_pTypes);
    if (!m_pVariables) return;
    bool userGlobals = false;
    for (const Dlk_CVariable* v : *m_pVariables) {
        if (!v) continue;
        if (v->m_sScope == DLK_SCOPE_GLOBAL) {
            // The globals before the first one not named "__..." are the
            // system variables.
            if (!userGlobals && v->m_strName.rfind("__", 0) != 0) {
                // The switch is made once: a "__..." global that comes later in the list stays
                // under the second title.
                userGlobals = true;
                appli.WriteLine("/* Global symbols */");
            }
            appli.WriteDefine("_SCC_" + v->m_strName, v->m_ulAddress);
        } else if (const int32_t owner = _PouIndex(v->m_strOwner); owner >= 0) {
            // The define uses the POU's spelling from the list, which may differ in case from the
            // owner name stored with the variable. A local whose owner is not in the list gets no
            // define, but its type is still looked at below.
            const auto k = static_cast<size_t>(owner);
            m_headers[k + 1]->WriteDefine("_SCC_" + Pou(k).m_strName + "_" + v->m_strName,
                                          v->m_ulAddress);
            // These counts decide in NeedsSfcArguments whether the POU's code function takes the
            // two SFC arguments.
            if (v->m_sTypeCode == DLK_TYPE_STEP) ++m_steps[k];
            if (v->m_sTypeCode == DLK_TYPE_TRANS) ++m_transitions[k];
        }
        // A type that generated C refers to is declared in C: the types it
        // marked, and the structure, block and array types of the
        // variables, which it reaches through their C types.
        if (const cls_gclb0smb* type = v->m_pTypeSymbol) {
            const uint32_t kind = type->GetObject();
            if (type->Compare(gclb::USED_OPT_MARK) == 0 || kind == gclb::OBJ_S || kind == gclb::OBJ_B ||
                kind == gclb::OBJ_A)
                walker.Visit(const_cast<cls_gclb0smb*>(type));
        }
        // A variable declared with an array of its own has the array type
        // of its name ("__<POU>__<name>", "__<name>" for a global), which
        // the C code reaches it through.
        if (m_pTypes && v->m_strName.rfind("__", 0) != 0) {
            // "Buf" gives "__Buf" as a global and "__MAIN__Buf" as a local of MAIN.
            const std::string own = v->m_sScope == DLK_SCOPE_GLOBAL
                                        ? "__" + v->m_strName
                                        : "__" + v->m_strOwner + "__" + v->m_strName;
            cls_gclb0smb* array = m_pTypes->FindByName(own);
            if (array && array->GetObject() == gclb::OBJ_A) walker.Visit(array);
        }
    }
}

void DXI_CGenerateAppliH::_SfcBlockFields() {
    for (size_t k = 0; k < PouCount(); ++k) {
        if (!IsSfcBlock(k) || !m_pTypes) continue;
        const auto* instance =
            dynamic_cast<const cls_gclb0str*>(m_pTypes->FindByName(Pou(k).m_strName));
        if (!instance) continue;
        // The two calls count differently: GetField takes the position from 0, GetFieldOffset from
        // 1. Changing the loop's start means changing both.
        for (int32_t i = 1; i <= instance->GetFieldCount(); ++i) {
            const cls_gclb0smb* field = instance->GetField(i - 1);
            if (!field) continue;
            const std::string& name = field->GetName();
            const size_t dot = name.find('.');
            // Only the part up to the first dot is dropped: "A.B" becomes "B", "A.B.C" becomes
            // "B.C".
            const std::string shortName = dot == std::string::npos ? name : name.substr(dot + 1);
            m_headers[k + 1]->WriteDefine("_SCC_" + Pou(k).m_strName + "_" + shortName,
                                          static_cast<uint32_t>(instance->GetFieldOffset(i)));
        }
    }
}

void DXI_CGenerateAppliH::_ComplexTypes() {
    std::vector<std::string> parameterLines;
    if (PouCount() != 0) {
        DXI_CListedTypes listed;
        for (size_t k = 0; k < PouCount(); ++k) {
            const cls_gclb0smb* function =
                m_pFunctionSymbols ? m_pFunctionSymbols->FindByName(Pou(k).m_strName) : nullptr;
            // Both lists are shared by the functions of the loop: the typedef lines are held back
            // in parameterLines, while m_complexTypes already holds what _Variables found.
            if (function && function->GetObject() == gclb::OBJ_F)
                DXI_ParameterTypedefs(*function, parameterLines, m_complexTypes, listed);
        }
        // The instance types of the function block POUs.
        DXI_CLookingType walker;
        walker.SetVisitedList(&m_complexTypes);
        walker.SetTypeTable(m_pTypes);
        for (size_t k = 0; k < PouCount() && m_pTypes; ++k) {
            cls_gclb0smb* instance = m_pTypes->FindByName(Pou(k).m_strName);
            if (instance && instance->GetObject() == gclb::OBJ_S) walker.Visit(instance);
        }
    }
    // With nothing to declare, the title is left out as well.
    if (m_complexTypes.empty() && parameterLines.empty()) return;
    DXI_CSccHeaderFile& appli = *m_headers[0];
    appli.WriteBlankLines();
    DXI_CComplexTypeWriter writer(appli);
    writer.WriteTitle();
    // The types go out before the parameter typedef lines, because C needs a name declared before
    // a typedef can refer to it.
    for (const cls_gclb0smb* type : m_complexTypes)
        if (type) writer.WriteType(*type);
    for (const std::string& line : parameterLines) appli.WriteLine(line);
}

void DXI_CGenerateAppliH::_ParameterData() {
    // These are declarations only; appli.c defines the same three objects, so the names and types
    // must change in both places.
    DXI_CSccHeaderFile& appli = *m_headers[0];
    appli.WriteBlankLines();
    appli.WriteLine("/* Data used to store the relative address and type of function parameter */");
    appli.WriteLine("extern typVa _SCC_VA_RET_SUB;");
    appli.WriteLine("extern strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];");
    appli.WriteLine("extern strParamVa _SCC_RET_PARAMVA;");
}

void DXI_CGenerateAppliH::_CodeExport() {
    for (size_t k = 0; k < PouCount(); ++k) {
        DXI_CSccHeaderFile& header = *m_headers[k + 1];
        header.WriteBlankLines();
        header.WriteLine("/* Code export */");
        // The prototype has to agree with the call _Case writes for the same POU: two arguments
        // for a POU with steps or transitions and for an SFC block, none otherwise.
        const char* parameters =
            NeedsSfcArguments(k) || IsSfcBlock(k) ? "typVa, uchar" : "void";
        header.WriteLine("extern uchar _SCC_" + Pou(k).m_strName + "_Code( " + parameters + " );");
    }
}

// The order matters. _Variables must come before _ComplexTypes, which writes the types it found,
// and before _CodeExport, which reads its step and transition counts. Nothing reaches the disk
// until the texts are complete.
int32_t DXI_CGenerateAppliH::Generate(const std::string& folder) {
    _Reset(folder);
    _Programs();
    _CFunctions();
    _CFunctionBlocks();
    _Variables();
    _SfcBlockFields();
    _ComplexTypes();
    _ParameterData();
    _CodeExport();
    // A failed file does not stop the loop; the remaining headers are still saved and the return
    // value counts the failures.
    for (const auto& header : m_headers)
        if (!header->Save()) {
            // A header without a path is reported by the folder, so the entry in the list is never
            // blank unless the folder is.
            const std::string path =
                header->GetPath().empty() ? folder : header->GetPath();
            DXI_TraceText("DXI_CGenerateAppliH::Generate cannot write " + path);
            m_unwritten.push_back(path);
        }
    return static_cast<int32_t>(m_unwritten.size());
}

// ---------------------------------------------------------------- appli.c

void DXI_CGenerateAppliC::_Includes(DXI_CSccHeaderFile& file) const {
    for (const char* header : {"dsys0def", "dker0def", "dker0pro", "dfbl0sfc"})
        file.WriteLine(std::string("#include <") + header + ".h>");
    file.WriteBlankLines();
    file.WriteLine("#include <appli.h>");
    file.WriteBlankLines();
    // The POU headers follow appli.h because their prototypes use its environment: the kernel
    // headers come first, then the common header, then these.
    if (m_pPous)
        for (const Drb_CImagePou* pou : *m_pPous) file.WriteLine("#include <" + pou->m_strName + ".h>");
    file.WriteBlankLines();
    file.WriteLine("/* Data used to store the relative address and type of function parameter */");
    file.WriteLine("typVa _SCC_VA_RET_SUB;");
    file.WriteLine("strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];");
    file.WriteLine("strParamVa _SCC_RET_PARAMVA;\n");
}

void DXI_CGenerateAppliC::_Case(DXI_CSccHeaderFile& file, const std::string& pou,
                                bool sfcArguments) {
    // The label is the define _Programs wrote for the POU, and the code function is that name with
    // "_Code" added. The arguments passed are parameters of the generated ticDec, so their names
    // must match its signature.
    const std::string label = "_SCC_" + pou;
    file.WriteLine("\t\tcase " + label + " :");
    file.WriteLine("\t\t\tcuResult = " + label + "_Code( " +
                   (sfcArguments ? "SfcStpTrsVa, cuCodeType" : "") + " );");
    file.WriteLine("\t\t\tbreak;");
}

void DXI_CGenerateAppliC::_Dispatcher(DXI_CSccHeaderFile& file) const {
    file.WriteBlankLines();
    file.WriteLine("uchar ticDec( typVa *mic, typVa PouVa, typVa SfcStpTrsVa, uchar cuCodeType ) \n{");
    file.WriteLine("\tuchar cuResult;\n\n");
    file.WriteLine("\tswitch( PouVa ) \n\t{");
    const size_t count = m_pPous ? m_pPous->size() : 0;
    // The programs come first in the list, the functions and function
    // blocks after them.
    const size_t programs =
        count - std::min(count, static_cast<size_t>(std::max<int32_t>(m_lFunctions, 0)));
    for (size_t k = 0; k < programs; ++k)
        _Case(file, (*m_pPous)[k]->m_strName, m_pAppliH && m_pAppliH->NeedsSfcArguments(k));
    // Of the functions and function blocks, just the SFC blocks get a case; the others fall to the
    // default, which returns 0. Without the appli.h writer no block gets a case and programs are
    // called without arguments.
    for (size_t k = 0; k < count; ++k)
        if (m_pAppliH && m_pAppliH->IsSfcBlock(k)) _Case(file, (*m_pPous)[k]->m_strName, true);
    file.WriteLine("\t\tdefault :\n\t\t\tcuResult = ( uchar ) 0;\n\t\t\tbreak;\n");
    file.WriteLine("\t}");
    file.WriteLine("\treturn( cuResult );");
    file.WriteLine("}");
    file.WriteBlankLines();
}

bool DXI_CGenerateAppliC::Generate(const std::string& folder) {
    DXI_CSccHeaderFile file(FileOf(folder, "appli", ".c"));
    // Set before anything is written, so GetPath names the file, or the folder when there is no
    // path, after a failure too.
    m_strPath = file.GetPath().empty() ? folder : file.GetPath();
    _Includes(file);
    _Dispatcher(file);
    file.WriteBlankLines();
    // The rest are fixed entry points that do not depend on the POU list. ticParamVaSet stores the
    // value its argument points to in entry 0 of the parameter table defined by _Includes.
    file.WriteLine("uchar resCodeTypeGet( typVa typVaPouNumber ) \n{ \n\treturn( VMO_RESCODETYPE_SCC );\n}");
    file.WriteLine(
        "\n\n\n\n\n\nvoid ticParamVaSet( typVa *mic )\n{ \n\t_SCC_TB_PARAMVA[0].huType = "
        "VMO_TYPBLOCK;\n\t_SCC_TB_PARAMVA[0].Va = *mic++;\n}");
    file.WriteLine("\n\n\nvoid ticCycleStart(  )\n{\n}\n");
    if (file.Save()) return true;
    DXI_TraceText("DXI_CGenerateAppliC::Generate cannot write " + m_strPath);
    return false;
}
