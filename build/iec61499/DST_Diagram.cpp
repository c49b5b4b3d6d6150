#include "build/iec61499/DST_Diagram.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

// The numbers inside "<key>(" ... ")" of a line, e.g. "C=(2,1,0,0)".
std::vector<int32_t> NumbersAfter(const std::string& line, const std::string& key) {
    std::vector<int32_t> out;
    const size_t at = line.find(key);
    if (at == std::string::npos) return out;
    const size_t end = line.find(')', at);
    std::stringstream parts(line.substr(at + key.size(), end - at - key.size()));
    std::string part;
    while (std::getline(parts, part, ',')) out.push_back(static_cast<int32_t>(std::strtol(part.c_str(), nullptr, 10)));
    return out;
}

// "X=" up to the end of the line: names may hold commas.
std::string NameOf(const std::string& line) {
    const size_t at = line.find(",X=");
    return at == std::string::npos ? std::string() : line.substr(at + 3);
}

int32_t NumberOf(const std::string& line) { return static_cast<int32_t>(std::strtol(line.c_str() + 5, nullptr, 10)); }

void ReadPlacement(DST_CElement& element, const std::string& line) {
    element.m_lNumber = NumberOf(line);
    element.m_strName = NameOf(line);
    const auto position = NumbersAfter(line, "P=(");
    const auto size = NumbersAfter(line, "S=(");
    if (position.size() == 2) element.m_lX = position[0], element.m_lY = position[1];
    if (size.size() == 2) element.m_lWidth = size[0], element.m_lHeight = size[1];
}

}  // namespace

DST_CDiagram1499::DST_CDiagram1499(const std::string& path, const std::string& fileName,
                                   const std::string& projectFolder)
    : m_strPath(path),
      m_strFileName(fileName),
      m_strNetworkName(plat::text::ToUpperAscii(plat::paths::StemName(fileName))),
      m_strProjectFolder(projectFolder) {}

DST_CDiagram1499::~DST_CDiagram1499() = default;

void DST_CDiagram1499::Load() {
    QzC_CCryptFile file;
    if (file.Open(m_strPath, qzc::CFile::modeRead, nullptr, nullptr, 1) != 1) return;
    std::string text, line;
    while (file.ReadString(line)) text += line + "\n";
    file.Close();
    // The first section must be the FBD body.
    const size_t info = text.find("#info=");
    if (info == std::string::npos) {
        if (m_pStepReporter) m_pStepReporter->m_strText = m_strPath;
        if (m_pStepReporter) m_pStepReporter->TraceAndShowSyntaxError();
        ++m_lErrorCount;
        return;
    }
    const size_t lineEnd = text.find('\n', info);
    const std::string kind = plat::text::Trim(text.substr(info + 6, lineEnd - info - 6));
    if (kind != "FBD") {
        if (m_pStepReporter) m_pStepReporter->TraceAndShowError(dst_msg::NOT_FBD, {m_strPath});
        ++m_lErrorCount;
        return;
    }
    const size_t end = text.find("#end_info", lineEnd);
    ReadBody(text.substr(lineEnd + 1, end == std::string::npos ? std::string::npos : end - lineEnd - 1));
}

void DST_CDiagram1499::ReadBody(const std::string& body) {
    std::map<int32_t, DST_CElement*> byNumber;
    std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> arcs;
    std::stringstream lines(body);
    std::string line;
    DST_CFBInstance* lastBox = nullptr;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("@BOX:", 0) == 0) {
            auto box = std::make_unique<DST_CFBInstance>();
            ReadPlacement(*box, line);
            const auto pins = NumbersAfter(line, "C=(");
            if (pins.size() == 4) box->m_lInputs = pins[0] + pins[2], box->m_lOutputs = pins[1] + pins[3];
            if (pins.size() == 2) box->m_lInputs = pins[0], box->m_lOutputs = pins[1];
            lastBox = box.get();
            byNumber[box->m_lNumber] = box.get();
            m_elements.push_back(std::move(box));
            continue;
        }
        if (lastBox && (line.rfind("T=", 0) == 0 || line.rfind("t=", 0) == 0)) {
            std::stringstream words(line.substr(2));
            std::string type, resource;
            words >> type >> resource;
            if (type != "0" && resource.size() > 2) {
                lastBox->m_strTypeName = type;
                lastBox->m_strResource = plat::text::ToUpperAscii(resource.substr(2));
                lastBox->m_bPlaced = true;
                m_instances.push_back(lastBox);
            }
            lastBox = nullptr;
            continue;
        }
        lastBox = nullptr;
        if (line.rfind("@VAR:", 0) == 0) {
            auto variable = std::make_unique<DST_CElement>();
            variable->m_lKind = DST_KIND_VARIABLE;
            ReadPlacement(*variable, line);
            byNumber[variable->m_lNumber] = variable.get();
            m_elements.push_back(std::move(variable));
        } else if (line.rfind("@ARC:", 0) == 0) {
            arcs.emplace_back(NumbersAfter(line, "F=("), NumbersAfter(line, "T=("));
        }
    }
    for (const auto& [from, to] : arcs) {
        if (from.size() != 2 || to.size() != 2 || !byNumber.count(from[0]) || !byNumber.count(to[0])) continue;
        DST_CElement* source = byNumber[from[0]];
        DST_CElement* destination = byNumber[to[0]];
        source->m_outputs.push_back({from[1], destination, to[1]});
        destination->m_inputs.push_back({to[1], source, from[1]});
    }
    for (auto& element : m_elements)
        std::stable_sort(element->m_inputs.begin(), element->m_inputs.end(),
                         [](const DST_CPinLink& a, const DST_CPinLink& b) { return a.m_lPin < b.m_lPin; });
    m_bEmpty = m_elements.empty();
}

bool DST_CDiagram1499::AimsResources(std::vector<DST_CResource*>& allResources) {
    for (auto& element : m_elements) {
        if (element->m_lKind == DST_KIND_VARIABLE) {
            m_variables.push_back(element.get());
            continue;
        }
        auto* box = dynamic_cast<DST_CFBInstance*>(element.get());
        if (!box || !box->m_bPlaced) {
            if (m_pStepReporter)
                m_pStepReporter->Trace("DST_CDiagram1499::_AimsResources, pb on FB <" + element->m_strName + ">");
            return false;
        }
        auto own = std::find_if(m_resources.begin(), m_resources.end(),
                                [&](const auto& r) { return r->m_strFullName == box->m_strResource; });
        if (own == m_resources.end()) {
            auto resource =
                std::make_unique<DST_CResource>(box->m_strResource, m_strProjectFolder, m_strNetworkName, m_strFileName);
            auto known = std::find_if(allResources.begin(), allResources.end(),
                                      [&](const DST_CResource* r) { return r->m_strFullName == box->m_strResource; });
            if (known == allResources.end()) {
                resource->m_pOwnErrors = std::make_unique<ERR_CError>();
                resource->m_pOwnErrors->SetErrorFilePath(m_strMessageFile);
                resource->m_reporter.SetErrorService(resource->m_pOwnErrors.get());
                resource->m_reporter.OpenFile(m_strProjectFolder, resource->m_strFullName, resource->m_strName);
                allResources.push_back(resource.get());
            } else {
                resource->m_reporter.SetErrorService((*known)->m_reporter.GetErrorService());
            }
            resource->m_reporter.SetOutputWindow(m_pWindow);
            m_resources.push_back(std::move(resource));
            own = m_resources.end() - 1;
        }
        (*own)->m_instances.push_back(box);
    }
    return true;
}

int32_t DST_CDiagram1499::Convert(std::vector<DST_CResource*>& allResources) {
    if (!AimsResources(allResources)) {
        if (m_pStepReporter) {
            m_pStepReporter->m_strText = m_strPath;
            m_pStepReporter->TraceAndShowSyntaxError();
        }
        ++m_lErrorCount;
        return dst_msg::SYNTAX;
    }
    for (auto& resource : m_resources) {
        const int32_t result = resource->Convert(m_variables);
        if (result) {
            ++m_lErrorCount;
            return result;
        }
    }
    return 0;
}

int32_t DST_CDiagram1499::WritePrograms() {
    for (auto& resource : m_resources)
        if (const int32_t result = resource->WriteProgram(&resource->m_strProgramPassword)) return result;
    return 0;
}
