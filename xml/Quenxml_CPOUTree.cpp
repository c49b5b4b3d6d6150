/*
 * Exports a POU with its parameters, variables, types and children to XML files beside copies of
 * its source files, and imports such a set again. Child POUs are documents of their own, handled
 * by nested objects of the same class. Both directions first collect the children in
 * m_listChildPOUs while the kind element is handled, and process that list afterwards. An import
 * changes database rows and source files; RunImport covers the rows, while WriteToDatabase itself
 * puts the files back. References that cannot be resolved at once are kept pending until the
 * outermost import settles them.
 */
#include "xml/Quenxml_CPOUTree.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_Caches.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;
using quenxml_values::Number;

namespace quenxml_pou {

constexpr int32_t kProgram = 1, kFunction = 2, kFunctionBlock = 3;

// The empty text marks a kind that has no document; MakePOUType tests for it and refuses the POU.
const char* PouTypeText(int32_t kind) {
    switch (kind) {
        case kProgram: return "program";
        case kFunction: return "function";
        case kFunctionBlock: return "functionBlock";
        default: return "";
    }
}

// Reverse of PouTypeText, matching case exactly: "functionBlock" gives 3. Unknown text gives 0, on
// which WritePOUType gives up.
int32_t PouKind(const std::string& text) {
    if (text == "program") return kProgram;
    if (text == "function") return kFunction;
    if (text == "functionBlock") return kFunctionBlock;
    return 0;
}

// The text after the last point (all of it without one).
std::string AfterLastPoint(const std::string& text) {
    // "Config1.Res1.Main" gives "Main". A text that ends in a point gives an empty name, which
    // callers have to refuse.
    const size_t point = text.rfind('.');
    return point == std::string::npos ? text : text.substr(point + 1);
}

// Overwrites an existing target. With the error code argument a failed copy returns false instead
// of throwing, and a missing target folder is such a failure because copy_file creates none.
bool CopyOver(const std::string& from, const std::string& to) {
    std::error_code error;
    return std::filesystem::copy_file(plat::paths::ToNative(from), plat::paths::ToNative(to),
                                      std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace quenxml_pou

using namespace quenxml_pou;

Quenxml_CPOUTree::Quenxml_CPOUTree(const std::string& projectPath, const std::string& targetPath,
                                   const std::string& binPath, const std::string& configName,
                                   const std::string& resourceName, Quenxml_IOutput* output,
                                   Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement, int import)
    : Quenxml_CWBTree(projectPath, targetPath, binPath, QUENXML_DOC_POU, output, dataServer, infoElement, import),
      m_strConfigName(configName),
      m_strResourceName(resourceName) {}

Quenxml_CPOUTree::~Quenxml_CPOUTree() = default;

std::string Quenxml_CPOUTree::SourceFolder() const {
    if (m_bIs1499Program) return plat::paths::Join(GetProjectPath(), "DATA_IEC61499");
    return plat::paths::Join(plat::paths::Join(GetProjectPath(), m_strConfigName), m_strResourceName);
}

std::string Quenxml_CPOUTree::GetPOUType() const { return GetRoot() ? GetRoot()->GetAttribute(141u) : std::string(); }

int32_t Quenxml_CPOUTree::GetLanguage() const { return GetRoot() ? Number(GetRoot()->GetAttribute(142u)) : 0; }

// Gives the next free order at the root level of a resource for one kind: the highest order plus
// one, at least 1. Orders 1, 2 and 5 give 6, and no POU gives 1. Child POUs are written with order
// 0 and so never raise the result. Kind 0 stands for the kind named in this document's root.
int32_t Quenxml_CPOUTree::GetMaxOrder(int32_t resourceRef, int32_t kind) {
    if (kind == 0) kind = PouKind(GetPOUType());
    int32_t result = 1;
    if (!GetDataServer()) return result;
    Ruk_CObList rows;
    GetDataServer()->DsGetPOUs(rows, resourceRef);
    for (const Ruk_CTPOU* pou : rows.OfType<Ruk_CTPOU>())
        if (pou->m_RefPOUtype == kind && pou->m_Order >= result) result = pou->m_Order + 1;
    return result;
}

// ----- export --------------------------------------------------------------

int Quenxml_CPOUTree::MakeFromDatabase(int32_t pouRef, int32_t resourceRef, int saveChildren, int addDependentFiles) {
    Ruk_CDataServer* server = GetDataServer();
    if (!server) return 0;
    Ruk_CObList rows;
    server->DsGetAPOU(rows, pouRef);
    const Ruk_CTPOU* pou = rows.GetAt<Ruk_CTPOU>(0);
    // A POU that does not exist is no error: the result is 1 and no root is made.
    if (!pou) return 1;
    TraceTitle("Reading POU data...");
    SetProgress(2);
    auto* root = new Quenxml_CElement(nullptr, 7, pouRef);
    m_bIs1499Program = pou->m_Is1499 && pou->m_RefPOUtype == kProgram;
    // Such a program's compile state goes with its dependent files.
    m_bIEC61499 = m_bIs1499Program;
    // The root's attributes are set before MakePOUType calls MakeRoot, which writes the document
    // element from them. One added to the element later would not reach the document.
    root->AddAttribute(2u, pou->m_Name);
    root->AddAttribute(3u, pou->m_Comment);
    root->AddAttribute(142u, static_cast<long>(pou->m_RefLanguage));
    root->AddAttribute(143u, static_cast<long>(pou->m_RefLocalization));
    root->AddAttribute(4u, pou->m_SingleTextLine);
    root->AddAttribute(16u, pou->m_Password);
    root->AddAttribute(144u, static_cast<int>(pou->m_Encrypted != 0));
    root->AddAttribute(29u, static_cast<int>(pou->m_GenerateDebugInfo != 0));
    root->AddAttribute(146u, static_cast<int>(pou->m_UseResPassword != 0));
    root->AddAttribute(145u, static_cast<int>(pou->m_GenerateSymbMon != 0));
    root->AddAttribute(148u, static_cast<int>(pou->m_Is1499 != 0));
    UpdateProgress(0);
    DescribeInInfo(7, pou->m_Name, pou->m_SingleTextLine);
    // The root belongs to this method until MakePOUType has accepted the kind and passed it to
    // SetRoot, so it is deleted here only on refusal.
    if (!MakePOUType(root, *pou)) {
        // A POU of another kind: no document.
        delete root;
        return 1;
    }
    MakeSymbolsFromDatabase(root, pouRef, resourceRef);

    int result = 1;
    // The list was filled by MakeChildPOUs inside MakePOUType above; a plain function never has
    // entries.
    if (!m_listChildPOUs.IsEmpty()) {
        TraceTitle("Reading child data....");
        SetProgress(1);
    }
    for (const Ruk_CTPOU* child : m_listChildPOUs.OfType<Ruk_CTPOU>()) {
        if (!result) break;
        Quenxml_CPOUTree document(GetProjectPath(), GetTargetPath(), GetBinPath(), m_strConfigName,
                                  m_strResourceName, GetOutput(), server, nullptr, 0);
        document.SetNested(1);
        document.SetInfo(GetInfo());
        if (!document.MakeFromDatabase(child->m_RefPOUs, child->m_RefResource, 1, addDependentFiles)) continue;
        // Child "Pump" of resource "Res1" in "Config1" is saved as "Config1.Res1.Pump.xml" with a
        // ".stf" of the same base name. WriteChildren builds the same name to find the files
        // again, so the two places must change together.
        const std::string baseName = m_strConfigName + "." + m_strResourceName + "." + child->m_Name;
        if (saveChildren) {
            const std::string xml = plat::paths::Join(GetTargetPath(), baseName + ".xml");
            result = document.SaveToXML(xml);
            document.CopySTF(baseName);
            m_FileList.push_back(xml);
            m_FileList.push_back(plat::paths::Join(GetTargetPath(), baseName + ".stf"));
            // The child has listed the files of its own children; taking them over gives the
            // outermost document the whole set.
            for (const std::string& file : document.m_FileList) m_FileList.push_back(file);
        }
        // Types that only a child uses are needed in this document as well, so they are added
        // before the types are written below.
        for (int32_t type : document.GetTypeArray()) AddDefType(type);
    }
    if (addDependentFiles == 1) AddDependantFiles(m_strConfigName, m_strResourceName, pou->m_Name, 0);
    // Emptied so that another export with this object does not repeat these children.
    m_listChildPOUs.RemoveAll();
    // Must come after the parameters, variables and children, all of which can add types; called
    // earlier, it would miss those added later.
    MakeAllTypesFromDatabase(root, 0);
    UpdateProgress(0);
    return result;
}

// Gives 0 only for a kind without a text. A missing kind row still gives 1, with a root but no
// kind element. The kind elements live on the stack while their descendants are written. Clearing
// the parent before they go out of scope keeps their nodes in the document.
int Quenxml_CPOUTree::MakePOUType(Quenxml_CElement* root, const Ruk_CTPOU& pou) {
    const char* kindText = PouTypeText(pou.m_RefPOUtype);
    if (!*kindText) return 0;
    root->AddAttribute(141u, kindText);
    // The document element is written from the root; the root stays the
    // caller's element (its descendants are made below it).
    MakeRoot(root, 1);
    SetRoot(root);
    Ruk_CDataServer& server = *GetDataServer();
    Ruk_CObList rows;
    if (pou.m_RefPOUtype == kProgram) {
        server.DsGetPrograms(rows, pou.m_RefPOUs);
        const Ruk_CTPrograms* program = rows.GetAt<Ruk_CTPrograms>(0);
        if (!program) return 1;
        TraceTitle("Reading Program data...");
        Quenxml_CElement element(root, 64, pou.m_RefPOUs);
        if (program->m_RefFather != 0) element.AddAttribute(147u, GetPOUName(program->m_RefFather));
        AddElement(&element);
        MakeChildPOUs(kProgram, pou.m_RefPOUs, &element);
        // The kind element stays also without a father and children: the
        // import needs it to know the POU's kind.
        element.SetParent(nullptr);
    } else if (pou.m_RefPOUtype == kFunction) {
        server.DsGetFunctions(rows, pou.m_RefPOUs);
        const Ruk_CTFunctions* function = rows.GetAt<Ruk_CTFunctions>(0);
        if (!function) return 1;
        TraceTitle("Reading Function data...");
        Quenxml_CElement element(root, 65, pou.m_RefPOUs);
        element.AddAttribute(149u, static_cast<long>(function->m_IdentifierNb));
        element.AddAttribute(150u, function->m_Help);
        element.AddAttribute(151u, function->m_Keyword);
        element.AddAttribute(152u, static_cast<long>(function->m_ConvDirection));
        element.AddAttribute(38u, GetDefType(function->m_RefDefType));
        // The return type is referred to by name in the attribute; adding it here gets its
        // definition into the document too.
        AddDefType(function->m_RefDefType);
        AddElement(&element);
        MakeFFBParams(&element, pou.m_RefPOUs);
        element.SetParent(nullptr);
    } else {
        server.DsGetFunctionBlocks(rows, pou.m_RefPOUs);
        const Ruk_CTFunctionBlocks* block = rows.GetAt<Ruk_CTFunctionBlocks>(0);
        if (!block) return 1;
        Quenxml_CElement element(root, 66, pou.m_RefPOUs);
        element.AddAttribute(149u, static_cast<long>(block->m_IdentifierNb));
        element.AddAttribute(150u, block->m_Help);
        element.AddAttribute(151u, block->m_Keyword);
        element.AddAttribute(153u, static_cast<int>(block->m_InitInstance != 0));
        element.AddAttribute(154u, static_cast<long>(block->m_CRC));
        element.AddAttribute(155u, block->m_strCRC);
        element.AddAttribute(156u, static_cast<long>(block->m_SFCFactor));
        // Stored as a name, because a reference number means nothing in another database. Unlike
        // for a program, the attribute is written without a father too, as an empty text.
        element.AddAttribute(147u, block->m_RefFather != 0 ? GetPOUName(block->m_RefFather) : std::string());
        element.AddAttribute(157u, static_cast<long>(block->m_SymbMonExtraBytes));
        AddElement(&element);
        MakeChildPOUs(kFunctionBlock, pou.m_RefPOUs, &element);
        MakeFFBParams(&element, pou.m_RefPOUs);
        element.SetParent(nullptr);
    }
    return 1;
}

int Quenxml_CPOUTree::MakeChildPOUs(int32_t kind, int32_t fatherRef, Quenxml_CElement* kindElement) {
    Ruk_CDataServer& server = *GetDataServer();
    // The POUs of the father's resource and kind whose father it is.
    Ruk_CObList fatherRows;
    server.DsGetAPOU(fatherRows, fatherRef);
    const Ruk_CTPOU* father = fatherRows.GetAt<Ruk_CTPOU>(0);
    if (!father) return 1;
    std::unique_ptr<Quenxml_CElement> childs;
    for (const auto& [pou, order] :
         quenxml_caches::Caches().ChildPOUsOf(server, father->m_RefResource, kind, fatherRef)) {
        // The list element is made at the first child, so a POU without children has none and
        // WriteChildPOUs finds nothing to read.
        if (!childs) {
            childs = std::make_unique<Quenxml_CElement>(kindElement, 67, 0);
            AddElement(childs.get());
        }
        Quenxml_CElement child(childs.get(), 68, pou->m_RefPOUs);
        child.AddAttribute(2u, pou->m_Name);
        child.AddAttribute(47u, static_cast<long>(order));
        AddElement(&child);
        // The row belongs to the look-up cache. The list gets a copy of its own, because the
        // export loop uses it later, when nested exports have been through the cache as well.
        auto copy = std::make_unique<Ruk_CTPOU>();
        static_cast<Ruk_POUColumns&>(*copy) = static_cast<const Ruk_POUColumns&>(*pou);
        copy->m_Order = pou->m_Order;
        m_listChildPOUs.AddTail(std::move(copy));
    }
    return 1;
}

int Quenxml_CPOUTree::MakeFFBParams(Quenxml_CElement* kindElement, int32_t pouRef) {
    Ruk_CDataServer& server = *GetDataServer();
    Ruk_CObList rows;
    server.DsGetParameterFromPOU(rows, pouRef);
    const auto parameters = rows.OfType<Ruk_CQParameterOfFFB>();
    if (parameters.empty()) return 1;
    TraceTitle("Reading Parameter data....");
    SetProgress(static_cast<int>(parameters.size()));
    Quenxml_CElement list(kindElement, 69, 0);
    AddElement(&list);
    bool resolve = true;
    for (const Ruk_CQParameterOfFFB* parameter : parameters) {
        const std::string libraryPath =
            parameter->m_RefLibrary > 0 ? GetLibraryFullPath(parameter->m_RefLibrary) : std::string();
        std::string typeName;
        if (parameter->m_RefLibrary > 0 && libraryPath.empty()) resolve = false;
        if (resolve) {
            if (!libraryPath.empty()) {
                // Instance kind 1 means the reference is that of a defined type; with another
                // value it is that of a function block. WriteFFBParams makes the same choice when
                // it turns the name back into a reference.
                typeName = parameter->m_RefParamInstance == 1
                               ? GetDefTypeInLib(parameter->m_RefDefType, parameter->m_RefLibrary)
                               : GetFBNameInLib(parameter->m_RefDefType, parameter->m_RefLibrary);
            } else {
                typeName = parameter->m_RefParamInstance == 1 ? GetDefType(parameter->m_RefDefType)
                                                              : GetPOUName(parameter->m_RefDefType);
                AddDefType(parameter->m_RefDefType);
            }
        }
        Quenxml_CElement element(&list, 70, parameter->m_RefParameter);
        element.AddAttribute(2u, parameter->m_Name);
        element.AddAttribute(47u, static_cast<long>(parameter->m_Order));
        element.AddAttribute(44u, static_cast<long>(parameter->m_RefParDirection));
        element.AddAttribute(158u, parameter->m_ShortName);
        element.AddAttribute(4u, parameter->m_SingleTextLine);
        element.AddAttribute(42u, static_cast<long>(parameter->m_StringSize));
        element.AddAttribute(159u, static_cast<long>(parameter->m_RefParamInstance));
        element.AddAttribute(36u, parameter->m_InitValue);
        element.AddAttribute(160u, static_cast<long>(parameter->m_Extend));
        element.AddAttribute(161u, static_cast<long>(parameter->m_NbMaxExtend));
        // The library goes out as a path and the type as a name, so that the import can look both
        // up in its own project.
        element.AddAttribute(52u, libraryPath);
        element.AddAttribute(38u, typeName);
        AddElement(&element);
        // An array parameter gets one element per dimension with start, end and order. An array of
        // 1..4 by 0..2 therefore has two, the first with start 1 and end 4.
        Ruk_CObList dimensions;
        server.DsGetDimensionForParameter(dimensions, parameter->m_RefParameter);
        for (const Ruk_CTFFBParameterDimension* row : dimensions.OfType<Ruk_CTFFBParameterDimension>()) {
            Quenxml_CElement dimension(&element, 92, 0);
            dimension.AddAttribute(53u, static_cast<long>(row->m_Start));
            dimension.AddAttribute(54u, static_cast<long>(row->m_End));
            dimension.AddAttribute(55u, static_cast<long>(row->m_Order));
            AddElement(&dimension);
        }
        UpdateProgress(0);
    }
    return 1;
}

// Sorts the variables by direction: 3 goes to the locals, 1 to the inputs, 2 to the outputs. Rows
// with another direction or another instance kind than 1 or 2 are left out. If the query fails or
// finds nothing, no interface element is made at all, and the result is still 1.
int Quenxml_CPOUTree::MakeSymbolsFromDatabase(Quenxml_CElement* root, int32_t pouRef, int32_t resourceRef) {
    Ruk_CDataServer& server = *GetDataServer();
    Ruk_CObList rows;
    if (server.DsGetLocalVariablesFromAPOU(rows, pouRef) != 1 || rows.IsEmpty()) return 1;
    std::vector<const Ruk_CTSymbols*> byDirection[3];  // locals, inputs, outputs
    for (const Ruk_CTSymbols* row : rows.OfType<Ruk_CTSymbols>()) {
        if (row->m_RefVarInstance != 1 && row->m_RefVarInstance != 2) continue;
        if (row->m_RefDirection == 3) byDirection[0].push_back(row);
        if (row->m_RefDirection == 1) byDirection[1].push_back(row);
        if (row->m_RefDirection == 2) byDirection[2].push_back(row);
    }
    Quenxml_CElement interface(root, 71, 0);
    AddElement(&interface);
    static const char* const kTitles[] = {"Reading Local Variables for POU.", "Reading Input Variables for POU.",
                                          "Reading Output Variables for POU."};
    static const int kTags[] = {72, 73, 74};
    for (int i = 0; i < 3; ++i) {
        TraceTitle(kTitles[i]);
        SetProgress(static_cast<int>(byDirection[i].size()));
        if (byDirection[i].empty()) continue;
        Quenxml_CElement list(&interface, kTags[i], 0);
        AddElement(&list);
        for (const Ruk_CTSymbols* row : byDirection[i]) {
            MakeSymbolFromDatabase(&list, row, GetGroupName(resourceRef, row->m_RefGroup), 0, 0, 0);
            UpdateProgress(0);
        }
    }
    // An interface without variables stays, as an empty element.
    interface.SetParent(nullptr);
    return 1;
}

// Copies the source beside the exported XML. With "Config1.Res1.Main" it takes "Main.stf" from the
// POU's source folder and writes "Config1.Res1.Main.stf" to the target path. An empty
// configuration, resource or POU name gives 0, as does a name JoinName refuses.
int Quenxml_CPOUTree::CopySTF(const std::string& baseName) {
    if (m_strConfigName.empty() || m_strResourceName.empty()) return 0;
    const std::string pouName = AfterLastPoint(baseName);
    if (pouName.empty()) return 0;
    const auto source = plat::paths::JoinName(SourceFolder(), pouName, ".stf");
    if (!source) return 0;
    return CopyOver(*source, plat::paths::Join(GetTargetPath(), baseName + ".stf")) ? 1 : 0;
}

// The way back of CopySTF: the long name in the target path becomes the short one in the source
// folder.
int Quenxml_CPOUTree::RestoreSTF(const std::string& sourceBaseName, const char* newName, const char* pouName) {
    if (m_strConfigName.empty() || m_strResourceName.empty() || sourceBaseName.empty()) return 0;
    const std::string source = plat::paths::Join(GetTargetPath(), sourceBaseName + ".stf");
    if (m_bIs1499Program) {
        if (GetProjectPath().empty()) return 0;
        if (!CreateDirectoryA(SourceFolder(), 0)) return 0;
    } else if (GetProjectPath().empty()) {
        return 0;
    }
    // A new name wins over the POU name, and both win over the last part of the base name. Base
    // "Config1.Res1.Pump" with new name "CopyOfPump" is stored as "CopyOfPump.stf", so the source
    // follows the name its row will have.
    std::string name = newName && *newName ? newName : pouName && *pouName ? pouName : AfterLastPoint(sourceBaseName);
    if (name.empty()) return 0;
    const auto destination = plat::paths::JoinName(SourceFolder(), name, ".stf");
    if (!destination) return 0;
    return CopyOver(source, *destination) ? 1 : 0;
}

// ----- import --------------------------------------------------------------

int Quenxml_CPOUTree::DeleteDBData(int32_t pouRef, int32_t resourceRef) {
    m_lReplacedPOU = pouRef;
    SetProgress(4);
    BackupAETags();
    Ruk_CDataServer& server = *GetDataServer();
    Ruk_CObList rows;
    server.DsGetAPOU(rows, pouRef);
    std::string name;
    if (const Ruk_CTPOU* pou = rows.GetAt<Ruk_CTPOU>(0)) {
        name = pou->m_Name;
        m_lReplacedOrder = pou->m_Order;
        Ruk_CObList kindRows;
        if (pou->m_RefPOUtype == kProgram) {
            m_bReplacedIs1499 = pou->m_Is1499;
            server.DsGetPrograms(kindRows, pouRef);
            if (auto* row = kindRows.GetAt<Ruk_CTPrograms>(0)) m_lReplacedOrderInFather = row->m_Order;
        } else if (pou->m_RefPOUtype == kFunctionBlock) {
            server.DsGetFunctionBlocks(kindRows, pouRef);
            if (auto* row = kindRows.GetAt<Ruk_CTFunctionBlocks>(0)) m_lReplacedOrderInFather = row->m_Order;
        }
    }
    server.DsDeletePOUs(pouRef, resourceRef, RUK_KEEP_MAIN_RECORD);
    // The rows of the POU and of its variables stay: the look-up caches
    // still hold them.
    quenxml_caches::Caches().POUEmptied(pouRef);
    // The replaced source goes aside until the import is over.
    const std::string folder = m_bReplacedIs1499
                                   ? plat::paths::Join(GetProjectPath(), "DATA_IEC61499")
                                   : plat::paths::Join(plat::paths::Join(GetProjectPath(), m_strConfigName),
                                                       m_strResourceName);
    const auto home = plat::paths::JoinName(folder, name, ".stf");
    const auto aside = plat::paths::JoinName(folder, "_BAK_" + name, ".stf");
    // "Main.stf" becomes "_BAK_Main.stf". Both paths are remembered, and WriteToDatabase uses them
    // to remove the copy after success or to rename it back after a failure.
    if (home && aside && plat::paths::IsFile(*home)) {
        SetHomePath(*home);
        SetSetAsidePath(*aside);
        std::rename(home->c_str(), aside->c_str());
    }
    return 1;
}

// Returns the reference of the written POU, or 0 on failure. A `replacedPOU` of 0 adds a new POU,
// an empty or null `newName` keeps the document's name, and an `order` of 0 without a father keeps
// the order of the replaced POU. With a father, `order` is the place among its children.
int32_t Quenxml_CPOUTree::WriteToDatabase(int32_t replacedPOU, int32_t resourceRef, const std::string& sourceBaseName,
                                          int withChildren, int32_t fatherRef, int32_t order, const char* newName,
                                          int restoreDependentFiles) {
    Quenxml_CElement* root = GetRoot();
    Ruk_CDataServer* server = GetDataServer();
    if (!root || !server) return 0;
    const std::string name = newName && *newName ? std::string(newName) : root->GetAttribute(2u);
    TraceTitle(Format("Updating %s data.", name));
    // Names become rows and paths: one that could leave its folder is
    // refused before anything is touched.
    if (!CheckElementName(name, "POU") || !CheckElementName(m_strConfigName, "configuration") ||
        !CheckElementName(m_strResourceName, "resource"))
        return 0;
    if (!BackupDatabase()) return 0;
    // Lives outside the callback because the clean-up after RunImport needs it. When a POU is
    // replaced under its own name, its old source has just been renamed away, so the path counts
    // as free then too.
    std::string broughtSource;
    const int32_t result = RunImport([&]() -> int32_t {
        int32_t result = 0;
        if (replacedPOU) {
            DeleteDBData(replacedPOU, resourceRef);
        } else if (!GetProjectPath().empty()) {
            DeleteFiles(SourceFolder(), ".STF.PXF");
        }
        // A source the import brings where none was is taken away again
        // when the import fails.
        if (const auto own = plat::paths::JoinName(SourceFolder(), name, ".stf"); own && !plat::paths::Exists(*own))
            broughtSource = *own;
        // The source comes first: if it cannot be copied, no row is written and the result stays
        // 0.
        if (RestoreSTF(sourceBaseName, name.c_str(), nullptr)) {
            Ruk_CTPOU pou;
            pou.m_RefPOUs = replacedPOU;
            pou.m_Name = name;
            pou.m_RefResource = resourceRef;
            pou.m_RefLanguage = Number(root->GetAttribute(142u));
            pou.m_RefLocalization = Number(root->GetAttribute(143u));
            pou.m_Comment = root->GetAttribute(std::string("comment"));
            pou.m_SingleTextLine = root->GetAttribute(4u);
            pou.m_Password = root->GetAttribute(16u);
            pou.m_Encrypted = Number(root->GetAttribute(144u));
            pou.m_GenerateDebugInfo = Number(root->GetAttribute(29u));
            pou.m_UseResPassword = Number(root->GetAttribute(146u));
            pou.m_GenerateSymbMon = Number(root->GetAttribute(145u));
            pou.m_Is1499 = Number(root->GetAttribute(148u));
            pou.m_VSCStatus = IsImport() ? "N" : "U";
            int32_t orderInFather = 0;
            // A POU has two orders, one at the root level and one below its father, and uses one
            // of them. Order 3 with a father gives m_Order 0 and orderInFather 3; order 3 without
            // a father gives m_Order 3 and orderInFather 0.
            if (fatherRef) {
                pou.m_Order = 0;
                orderInFather = order;
            } else {
                pou.m_Order = order ? order : m_lReplacedOrder;
            }
            result = WritePOUType(root, pou, fatherRef, orderInFather);
            m_bIs1499Program = pou.m_Is1499 && pou.m_RefPOUtype == kProgram;
            m_bIEC61499 = m_bIs1499Program;
            if (result) {
                // Types go before the variables that use them. Both writers run before either
                // result is tested, so a failure among the types does not hide messages about the
                // variables.
                const int typesWritten = WriteTypesToDatabase(root);
                const int symbolsWritten = WriteSymbolsToDatabase(root, resourceRef, result);
                if (!typesWritten || !symbolsWritten) result = 0;
            }
            // Children need this POU's reference as their father, so they follow once its own rows
            // are written.
            if (result && withChildren) result = WriteChildren(resourceRef, result, sourceBaseName);
            if (result && restoreDependentFiles == 1) RestoreDependantFiles(m_strConfigName, m_strResourceName, name);
            m_listChildPOUs.RemoveAll();
            // A nested document leaves these steps to the outer one, which gathers its open
            // references through TakePendingOf. Settled earlier, a reference to a POU imported
            // later would find nothing.
            if (result && !IsNested()) {
                UpdatePendingInternalBindings();
                UpdatePendingBindingErrorSymbols();
                UpdatePendingArrayBaseType();
                UpdatePendingStructureFields();
                UpdatePendingSymbols();
                UpdatePendingFFBParam();
            }
            // Tested after the pending steps, which can still produce failed declarations.
            if (result && !IsNested() && (IsDeclarationFailed() || !DeleteNonImportedSymbols())) result = 0;
        }
        return result;
    });
    // The source files are handled here by hand, after RunImport has finished with the database:
    // on success the copy set aside is dropped, on failure the source that was brought is removed.
    if (result) {
        if (!GetSetAsidePath().empty()) std::remove(plat::paths::ToNative(GetSetAsidePath()).c_str());
        SetSetAsidePath("");
    } else {
        if (!broughtSource.empty()) std::remove(broughtSource.c_str());
        if (!IsNested()) {
            // The new file goes before the old one is renamed back, because std::rename does not
            // replace an existing file on every platform.
            if (!GetHomePath().empty()) std::remove(plat::paths::ToNative(GetHomePath()).c_str());
            if (replacedPOU && !GetSetAsidePath().empty())
                std::rename(plat::paths::ToNative(GetSetAsidePath()).c_str(),
                            plat::paths::ToNative(GetHomePath()).c_str());
            SetSetAsidePath("");
        }
    }
    return result;
}

// Writes the POU row together with the row of its kind and returns the POU's reference, or 0 if
// the kind is unknown, its element is missing or the server refuses. It completes the caller's
// `pou`, whose kind and reference are read again afterwards.
int32_t Quenxml_CPOUTree::WritePOUType(Quenxml_CElement* root, Ruk_CTPOU& pou, int32_t fatherRef,
                                       int32_t orderInFather) {
    const int32_t kind = PouKind(root->GetAttribute(141u));
    if (kind == 0) return 0;
    pou.m_RefPOUtype = kind;
    // The type text and the element must agree: a root of type "function" that holds only a
    // program element is refused.
    Quenxml_CElement* element =
        root->GetElement(static_cast<unsigned>(kind == kProgram ? 64 : kind == kFunction ? 65 : 66), 0, nullptr,
                         nullptr, 0, 0);
    if (!element) return 0;
    Ruk_CDataServer& server = *GetDataServer();
    std::unique_ptr<Ruk_CObject> kindRow;
    int32_t returnLibrary = 0;
    if (kind == kFunction) {
        auto row = std::make_unique<Ruk_CTFunctions>();
        row->m_RefPOUs = pou.m_RefPOUs;
        row->m_IdentifierNb = Number(element->GetAttribute(149u));
        row->m_Help = element->GetAttribute(150u);
        row->m_Keyword = element->GetAttribute(151u);
        row->m_ConvDirection = Number(element->GetAttribute(152u));
        const std::string libraryPath = element->GetAttribute(52u);
        // No library path means one of the project's own types; the name is then looked up in the
        // project instead of the library.
        returnLibrary = libraryPath.empty() ? 0 : _GetLibraryRef(libraryPath);
        row->m_RefDefType = returnLibrary ? FindRefTypeInLib(element->GetAttribute(38u), returnLibrary)
                                          : FindRefType(element->GetAttribute(38u));
        kindRow = std::move(row);
    } else {
        const std::string fatherName = element->GetAttribute(147u);
        // The father given by the caller wins. A nested child import passes it, so the name in the
        // document matters only when the POU is imported by itself.
        int32_t father = fatherRef ? fatherRef : FindRefPOU(fatherName, pou.m_RefResource);
        // Only a POU of the resource can be a father.
        if (father && !fatherRef) {
            Ruk_CObList rows;
            server.DsGetAPOU(rows, father);
            const Ruk_CTPOU* found = rows.GetAt<Ruk_CTPOU>(0);
            if (!found || found->m_RefResource != pou.m_RefResource) father = 0;
        }
        int32_t below = father ? orderInFather : (orderInFather ? m_lReplacedOrderInFather : 0);
        if (father) pou.m_Order = 0;
        if (!fatherName.empty() && !father) {
            TraceErr("Warning: POU '" + pou.m_Name + "''s father POU named '" + fatherName +
                     "' could not be found for this project, the POU will be inserted at the root level of the "
                     "resource.");
            // A father that is named but not found does not stop the import. The POU goes behind
            // the others at the root level: with orders 1 and 2 taken by its kind, it gets 3.
            pou.m_Order = GetMaxOrder(pou.m_RefResource, kind);
            below = 0;
        }
        if (kind == kProgram) {
            auto row = std::make_unique<Ruk_CTPrograms>();
            row->m_RefPOUs = pou.m_RefPOUs;
            row->m_RefFather = father;
            row->m_Order = below;
            kindRow = std::move(row);
        } else {
            auto row = std::make_unique<Ruk_CTFunctionBlocks>();
            row->m_RefPOUs = pou.m_RefPOUs;
            row->m_IdentifierNb = Number(element->GetAttribute(149u));
            row->m_Help = element->GetAttribute(150u);
            row->m_Keyword = element->GetAttribute(151u);
            row->m_InitInstance = Number(element->GetAttribute(153u));
            row->m_CRC = Number(element->GetAttribute(154u));
            row->m_strCRC = element->GetAttribute(155u);
            row->m_SFCFactor = Number(element->GetAttribute(156u));
            row->m_SymbMonExtraBytes = Number(element->GetAttribute(157u));
            row->m_RefFather = father;
            row->m_Order = below;
            kindRow = std::move(row);
        }
    }
    int32_t check = 0, resource = pou.m_RefResource;
    std::string checkText;
    // Both rows go in with one call, so a POU row never stands without its kind row through this
    // method. From here on pou.m_RefPOUs is the reference that the parameters, variables and
    // children are tied to, for a new POU too.
    const bool added = server.DsAddPOUs(pou, kindRow.get(), check, checkText, resource, 0, returnLibrary, "");
    if (!added) return 0;
    // Entered at once so that later look-ups by name can find the new POU, such as those for
    // parameter types.
    quenxml_caches::Caches().PutPOU(pou.m_RefResource, pou.m_Name, pou.m_RefPOUs);
    Trace(checkText);
    DeclareImportedElement(pou.m_RefPOUs, pou.m_RefResource, IMP_TMPTABLE_ROWT_POU);
    WriteChildPOUs(element, pou.m_RefResource);
    // The result is not used: MakeFFBParams writes no list for a POU without parameters, and the 0
    // for a missing list is then no failure.
    if (kind != kProgram) WriteFFBParams(element, pou.m_RefPOUs, pou.m_RefResource, kind == kFunction);
    return pou.m_RefPOUs;
}

// Only collects the children; WriteChildren imports them once this POU's types and variables are
// in. Each entry keeps the name, the order below the father, and the reference of a POU of that
// name in the resource, compared without case, or 0 if there is none.
int Quenxml_CPOUTree::WriteChildPOUs(Quenxml_CElement* kindElement, int32_t resourceRef) {
    Quenxml_CElement* childs = kindElement->GetElement(67u, 0, nullptr, nullptr, 0, 0);
    if (!childs) return 1;
    for (Quenxml_CElement* child : childs->GetChildList()) {
        if (child->GetTag() != "child") continue;
        auto row = std::make_unique<Ruk_CTPOU>();
        row->m_Name = child->GetAttribute(2u);
        row->m_RefResource = resourceRef;
        row->m_Order = Number(child->GetAttribute(47u));
        row->m_RefPOUs = 0;
        Ruk_CObList pous;
        GetDataServer()->DsGetPOUs(pous, resourceRef);
        for (const Ruk_CTPOU* pou : pous.OfType<Ruk_CTPOU>())
            if (plat::text::EqualsNoCase(pou->m_Name, row->m_Name)) row->m_RefPOUs = pou->m_RefPOUs;
        m_listChildPOUs.AddTail(std::move(row));
    }
    return 1;
}

int Quenxml_CPOUTree::WriteFFBParams(Quenxml_CElement* kindElement, int32_t pouRef, int32_t resourceRef,
                                     bool function) {
    Quenxml_CElement* list = kindElement->GetElement(69u, 0, nullptr, nullptr, 0, 0);
    if (!list) return 0;
    Ruk_CDataServer& server = *GetDataServer();
    TraceTitle("Importing Parameters");
    SetProgress(static_cast<int>(list->GetChildList().size()));
    for (Quenxml_CElement* element : list->GetChildList()) {
        if (element->GetTag() != "ffbParameter") continue;
        Ruk_CFbParam row(nullptr, "FB");
        row.m_RefPOUs = pouRef;
        row.m_Name = element->GetAttribute(2u);
        // A name that contains "***" is replaced as a whole by a generated one for this POU.
        if (row.m_Name.find("***") != std::string::npos) row.m_Name = GetAutoIncrementFFBParamName(pouRef);
        row.m_Order = Number(element->GetAttribute(47u));
        row.m_ShortName = element->GetAttribute(158u);
        row.m_Extend = Number(element->GetAttribute(160u));
        row.m_NbMaxExtend = Number(element->GetAttribute(161u));
        row.m_SingleTextLine = element->GetAttribute(4u);
        row.m_StringSize = Number(element->GetAttribute(42u));
        row.m_RefParamInstance = Number(element->GetAttribute(159u));
        row.m_InitValue = element->GetAttribute(36u);
        row.m_RefParDirection = Number(element->GetAttribute(44u));
        const std::string libraryPath = element->GetAttribute(52u);
        row.m_RefLibrary = libraryPath.empty() ? 0 : _GetLibraryRef(libraryPath);
        const std::string typeName = element->GetAttribute(38u);
        if (row.m_RefLibrary)
            row.m_RefDefType = row.m_RefParamInstance == 1 ? FindRefTypeInLib(typeName, row.m_RefLibrary)
                                                           : FindRefFBInLib(typeName, row.m_RefLibrary);
        else
            row.m_RefDefType =
                row.m_RefParamInstance == 1 ? FindRefType(typeName) : FindRefPOU(typeName, resourceRef);
        // A function's parameter of direction 3 may have a row already. Taking over its reference
        // makes the call below update that row instead of adding a second one.
        if (function && row.m_RefParDirection == 3) {
            Ruk_CObList existing;
            server.DsGetParameterFromPOU(existing, pouRef);
            for (const Ruk_CQParameterOfFFB* parameter : existing.OfType<Ruk_CQParameterOfFFB>())
                if (parameter->m_RefParDirection == 3) row.m_RefParameter = parameter->m_RefParameter;
        }
        // Gathered before the type is tested, because a parameter that has to wait needs its
        // dimensions later as well.
        std::vector<std::array<int32_t, 3>> dimensions;
        for (Quenxml_CElement* child : element->GetChildList())
            if (child->GetTag() == "dimension")
                dimensions.push_back({Number(child->GetAttribute(53u)), Number(child->GetAttribute(54u)),
                                      Number(child->GetAttribute(55u))});
        // The type may be one that is imported later, such as a function block among the children.
        // The parameter is put aside with its type name, resource and dimensions for
        // UpdatePendingFFBParam. It needs a copy of the row, since the local one ends with this
        // pass of the loop.
        if (row.m_RefDefType == 0) {
            auto pending = std::make_unique<structPendingFFBParam>();
            pending->m_Dimensions = dimensions;
            pending->m_pRow = std::make_unique<Ruk_CFbParam>(nullptr, "FB");
            pending->m_pRow->CopyMembersFrom(row);
            pending->m_strTypeName = typeName;
            pending->m_lResource = resourceRef;
            m_PendingFFBParams.push_back(std::move(pending));
            UpdateProgress(0);
            continue;
        }
        if (server.DsAddOrUpdateParameters(row)) {
            Trace(Format("Updating Parameter %s", row.m_Name));
            // Has to follow the call above: the dimensions are tied to the parameter by
            // m_RefParameter, which a new row has only after it was added.
            AddParameterDimensions(row.m_RefParameter, dimensions);
        }
        UpdateProgress(0);
    }
    return 1;
}

// Gives 0 only for a null root; a document without an interface has no variables to write. Single
// variables that fail do not change the result here, and WriteToDatabase asks IsDeclarationFailed
// at the end. The lists are read in the fixed order locals, inputs, outputs, whatever their order
// in the document.
int Quenxml_CPOUTree::WriteSymbolsToDatabase(Quenxml_CElement* root, int32_t resourceRef, int32_t pouRef) {
    if (!root) return 0;
    Quenxml_CElement* interface = root->GetElement(71u, 0, nullptr, nullptr, 0, 0);
    if (!interface) return 1;
    const int32_t config = FindRefConfig(m_strConfigName, 1);
    static const char* const kTitles[] = {"Importing Local Variables", "Importing Input Variables",
                                          "Importing Output Variables"};
    static const unsigned kTags[] = {72, 73, 74};
    for (int i = 0; i < 3; ++i) {
        Quenxml_CElement* list = interface->GetElement(kTags[i], 0, nullptr, nullptr, 0, 0);
        if (!list) continue;
        TraceTitle(kTitles[i]);
        SetProgress(static_cast<int>(list->GetChildList().size()));
        for (Quenxml_CElement* variable : list->GetChildList()) {
            if (variable->GetTag() == "variable") WriteSymbolToDatabase(variable, config, resourceRef, pouRef, 1, 0, 1);
            UpdateProgress(0);
        }
    }
    return 1;
}

// Imports the collected children as nested documents and returns `pouRef` when none failed, so the
// caller can use the result as its own. Each child imports its own children in the same way, which
// carries the whole tree over.
int32_t Quenxml_CPOUTree::WriteChildren(int32_t resourceRef, int32_t pouRef, const std::string& sourceBaseName) {
    if (m_listChildPOUs.IsEmpty()) return pouRef;
    TraceTitle("Importing Child POUs");
    SetProgress(1);
    for (const Ruk_CTPOU* child : m_listChildPOUs.OfType<Ruk_CTPOU>()) {
        Quenxml_CPOUTree document(GetProjectPath(), GetTargetPath(), GetBinPath(), m_strConfigName,
                                  m_strResourceName, GetOutput(), GetDataServer(), nullptr, IsImport());
        document.SetNested(1);
        // The child's own file: the configuration and resource names the
        // exchange was written under (those of this POU's file), and the
        // child's name.
        const size_t point = sourceBaseName.rfind('.');
        // Parent file "Config1.Res1.Main" and child "Pump" give "Config1.Res1.Pump", even if the
        // import goes into another resource. Without a point in the base name, the names of this
        // document are used.
        const std::string baseName =
            (point == std::string::npos ? m_strConfigName + "." + m_strResourceName + "."
                                        : sourceBaseName.substr(0, point + 1)) +
            child->m_Name;
        // A child whose file cannot be loaded is passed over and does not fail the import.
        if (!document.LoadFromXML(plat::paths::Join(GetTargetPath(), baseName + ".xml"))) continue;
        // A name the resource holds already is announced and written as a
        // copy, never over the POU that has it.
        std::string name = child->m_Name;
        int32_t replaced = child->m_RefPOUs;
        // Outside an import the child replaces the POU that WriteChildPOUs found under its name.
        // In an import a taken name gets "CopyOf" in front until it is free: with "Pump" and
        // "CopyOfPump" present it becomes "CopyOfCopyOfPump". Resetting `replaced` to 0 is what
        // makes it a new POU. The loop ends because the name grows and the list of POUs stays the
        // same.
        if (IsImport()) {
            Ruk_CObList pous;
            GetDataServer()->DsGetPOUs(pous, resourceRef);
            const auto taken = [&](const std::string& candidate) {
                for (const Ruk_CTPOU* pou : pous.OfType<Ruk_CTPOU>())
                    if (plat::text::EqualsNoCase(pou->m_Name, candidate)) return true;
                return false;
            };
            while (taken(name)) {
                name = "CopyOf" + name;
                replaced = 0;
            }
        }
        const int32_t written = document.WriteToDatabase(replaced, resourceRef, baseName, 1, pouRef, child->m_Order,
                                                         name == child->m_Name ? nullptr : name.c_str(), 0);
        // One failed child fails the parent as well, so the import as a whole is given up and no
        // POU stays with only some of its children.
        if (!written) {
            TraceErr(Format("Warning: Could not add POU '%s' to project.", name));
            TraceErr("Warning: Import of one or more POUs failed");
            return 0;
        }
        Trace(Format("Adding POU '%s'.", name));
        // The nested document ends with this pass, so its open references have to move to this one
        // now; otherwise nobody would settle them.
        TakePendingOf(document);
    }
    return pouRef;
}
