// The info document of an export, and the build files of a configuration,
// resource or POU that travel with it under flattened names.
#include <libxml/tree.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/paths/Paths.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_VelscopeDependencies.h"

namespace fs = std::filesystem;

namespace quenxml_dependencies {

const xmlChar* DepX(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// A file of a folder named by an element's names, or nothing when a name
// could leave the folder.
std::optional<std::string> In(const std::string& folder, const std::string& name) {
    return plat::paths::JoinName(folder, name);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace quenxml_dependencies

using namespace quenxml_dependencies;

void Quenxml_CWBTree::MakeOwnInfoElement(int type, const std::string& name) {
    if (!GetInfo()) return;
    delete m_pInfoElement;
    m_pInfoElement = new Quenxml_CElement(nullptr, type, 0);
    m_pInfoElement->AddAttribute(2u, name);
}

void Quenxml_CWBTree::DescribeInInfo(int type, const std::string& name, const std::string& comment) {
    if (!m_bInfo) return;
    if (!m_bNested && !m_pInfoElement) m_pInfoElement = new Quenxml_CElement(nullptr, type, 0);
    if (!m_pInfoElement) return;
    m_pInfoElement->AddAttribute(2u, name);
    m_pInfoElement->AddAttribute(3u, comment);
}

int Quenxml_CWBTree::MakeInfoTree(Quenxml_CElement* info) {
    if (!info) return 1;
    xmlDoc* document = GetDOMDocument();
    if (!document) return 0;
    xmlNode* element = xmlNewDocNode(document, nullptr, DepX(info->GetTag()), nullptr);
    if (!element) return 0;
    for (const Quenxml_CAttribute& attribute : info->GetAttributeList())
        xmlSetProp(element, DepX(attribute.m_strName), DepX(attribute.m_strValue));
    if (xmlNode* previous = xmlDocSetRootElement(document, element)) xmlFreeNode(previous);
    // Saved and read back, so that the elements in memory and the document
    // hold the same root.
    const std::string temporary = plat::paths::Join(GetTargetPath(), "info.tmp.xml");
    SaveToXML(temporary, 0, 1);
    ClearTree(0);
    LoadFromXML(temporary, 0, 1);
    std::remove(plat::paths::ToNative(temporary).c_str());
    AddChildElements(info);
    return 1;
}

namespace quenxml_dependencies {

// The files of the table of one element kind, in their order.
std::vector<std::string> ResourceFiles(const std::string& resource) {
    return {"Compile.ics", "Compile.ict", "Header.rtc", "Header.rws", resource + ".icp",
            resource + "_SymbolsDebug.xtc", resource + "_SymbolsDebug.xws"};
}
std::vector<std::string> POUFiles(const std::string& resource, const std::string& pou) {
    return {"Compile_" + pou + ".ics", "Compile_" + pou + ".ict", resource + "_Pou_" + pou + ".xtc",
            resource + "_Pou_" + pou + ".xws", pou + ".rtc", pou + ".rws"};
}
const std::vector<std::string> kProjectFiles{"Breakpoints.lst", "Compile.ic", "NetworkConf.xtc", "NetworkConf.xws",
                                             "project.gpm"};

}  // namespace quenxml_dependencies

int Quenxml_CWBTree::AddDependantFiles(const std::string& configName, const std::string& resourceName,
                                       const std::string& pouName, int32_t targetRef) {
    const std::string& project = m_strProjectPath;
    const std::string target = GetTargetPath();
    // Copies `from` to `to` when both are sound paths; a copy made is
    // listed.
    const auto copy = [&](const std::optional<std::string>& from, const std::optional<std::string>& to) {
        if (from && to && CopyFileA(*from, *to, 0, 0)) m_FileList.push_back(*to);
    };
    switch (GetDocumentType()) {
        case QUENXML_DOC_PROJECT: {
            // The files of the project's display project, when the caller
            // set its paths.
            Quenxml_VelscopeDependencies display;
            display.ExportVelscopeFiles();
            return 1;
        }
        case QUENXML_DOC_CONFIGURATION: {
            for (const std::string& name : kProjectFiles) copy(In(project, name), In(target, name));
            if (const auto config = In(project, configName)) {
                const std::string downloads = plat::paths::Join(*config, "To Download");
                std::error_code error;
                std::vector<std::string> names;
                for (const auto& entry : fs::directory_iterator(downloads, error))
                    if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
                std::sort(names.begin(), names.end());
                for (const std::string& name : names)
                    copy(In(downloads, name), In(target, configName + ".To Download." + name));
            }
            // The target's definition, through the target definition tool.
            const std::string tool = plat::paths::Join(GetBinPath(), QUENXML_TARGET_DEFINITION_TOOL);
            const auto definition =
                In(plat::paths::Join(project, "VSC"), configName + "." + GetTargetName(targetRef) + ".mvb");
            if (!definition || !CheckElementName(configName, "configuration")) return 0;
            if (::access(plat::paths::ToNative(tool).c_str(), X_OK) != 0) {
                TraceErr("Error: the target definition tool is not available");
                return 0;
            }
            if (!RunTargetDefinitionTool({tool, "-E", "-D", project, "-F", *definition, "-R", std::to_string(targetRef)}))
                return 0;
            m_FileList.push_back(*definition);
            return 1;
        }
        case QUENXML_DOC_RESOURCE: {
            const auto config = In(project, configName);
            const auto folder = config ? In(*config, resourceName) : std::nullopt;
            for (const std::string& name : ResourceFiles(resourceName))
                copy(folder ? In(*folder, name) : std::nullopt,
                     In(target, configName + "." + resourceName + "." + name));
            return 1;
        }
        case QUENXML_DOC_POU: {
            const auto config = In(project, configName);
            const auto folder = config ? In(*config, resourceName) : std::nullopt;
            for (const std::string& name : POUFiles(resourceName, pouName))
                copy(folder ? In(*folder, name) : std::nullopt,
                     In(target, configName + "." + resourceName + "." + name));
            if (m_bIEC61499)
                copy(In(plat::paths::Join(project, "DATA_IEC61499"), "Compile_" + pouName + ".ic"),
                     In(target, Lower("DATA_IEC61499.Compile_" + pouName + ".ic")));
            return 1;
        }
        default:
            return 0;
    }
}

int Quenxml_CWBTree::RestoreDependantFiles(const std::string& configName, const std::string& resourceName,
                                           const std::string& pouName) {
    const std::string& project = m_strProjectPath;
    const std::string target = GetTargetPath();
    const auto copy = [&](const std::optional<std::string>& from, const std::optional<std::string>& to) {
        if (from && to) CopyFileA(*from, *to, 0, 0);
    };
    const auto projectFiles = [&] {
        for (const char* name : {"Compile.ic", "Breakpoints.lst", "NetworkConf.xtc", "NetworkConf.xws", "project.gpm"})
            copy(In(target, name), In(project, name));
    };
    switch (GetDocumentType()) {
        case QUENXML_DOC_PROJECT:
            projectFiles();
            return 1;
        case QUENXML_DOC_CONFIGURATION: {
            if (!m_bNested) projectFiles();
            const auto config = In(project, configName);
            if (!config) return 1;
            const std::string downloads = plat::paths::Join(*config, "To Download");
            if (!plat::paths::IsDirectory(downloads)) return 1;
            const std::string prefix = configName + ".To Download.";
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(plat::paths::ToNative(target), error)) {
                const std::string name = entry.path().filename().string();
                if (!entry.is_regular_file(error) || name.rfind(prefix, 0) != 0) continue;
                copy(In(target, name), In(downloads, name.substr(prefix.size())));
            }
            return 1;
        }
        case QUENXML_DOC_RESOURCE: {
            const auto config = In(project, configName);
            const auto folder = config ? In(*config, resourceName) : std::nullopt;
            for (const std::string& name : ResourceFiles(resourceName))
                copy(In(target, configName + "." + resourceName + "." + name),
                     folder ? In(*folder, name) : std::nullopt);
            return 1;
        }
        case QUENXML_DOC_POU: {
            const auto config = In(project, configName);
            const auto folder = config ? In(*config, resourceName) : std::nullopt;
            for (const std::string& name : POUFiles(resourceName, pouName))
                copy(In(target, configName + "." + resourceName + "." + name),
                     folder ? In(*folder, name) : std::nullopt);
            if (m_bIEC61499) {
                const std::string iec = plat::paths::Join(project, "DATA_IEC61499");
                CreateDirectoryA(iec, 0);
                copy(In(target, Lower("DATA_IEC61499.Compile_" + pouName + ".ic")), In(iec, "Compile_" + pouName + ".ic"));
            }
            return 1;
        }
        default:
            return 0;
    }
}
