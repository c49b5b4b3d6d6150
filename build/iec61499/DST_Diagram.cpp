#include "build/iec61499/DST_Diagram.h"

#include "build/frontend/DSI_PouReader.h"
#include "build/iec61499/DST_NetworkReader.h"

#include <algorithm>
#include <map>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

// The step's copy of a diagram element: a box becomes an instance, placed
// when its type line named a resource.
std::unique_ptr<DST_CElement> CopyOf(const Dft_CElement& e, const DST_CNetworkReader::Placement* placement) {
    std::unique_ptr<DST_CElement> copy;
    if (e.kind == DFT_BOX) {
        auto box = std::make_unique<DST_CFBInstance>();
        if (placement) {
            box->m_strTypeName = placement->m_strType;
            box->m_strResource = placement->m_strResource;
            box->m_bPlaced = !placement->m_strResource.empty();
        }
        copy = std::move(box);
    } else {
        copy = std::make_unique<DST_CElement>();
    }
    copy->m_lNumber = e.number;
    copy->m_lKind = e.kind;
    copy->m_lInputs = e.inputCount;
    copy->m_lOutputs = e.outputCount;
    copy->m_strName = e.name;
    copy->m_lX = e.x, copy->m_lY = e.y, copy->m_lWidth = e.width, copy->m_lHeight = e.height;
    return copy;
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
    DSI_CPouReader reader;
    reader.SetOutput(m_pWindow, m_pBuildErrors);
    const int32_t read = reader.ReadFile(file, m_strPath);
    if (read == DSI_READ_NOT_OPENED) return;
    if (read != DSI_READ_DONE) {
        if (m_pStepReporter) {
            m_pStepReporter->m_strText = m_strPath;
            m_pStepReporter->TraceAndShowSyntaxError();
        }
        ++m_lErrorCount;
        return;
    }
    // The first section must be the FBD body.
    const DSI_CPouHeader* header = reader.GetPass().GetHeader();
    const DSI_CPouCode* body = nullptr;
    for (const auto& record : reader.GetPass().GetElementList())
        if ((body = dynamic_cast<const DSI_CPouCode*>(record.get()))) break;
    if (!header || header->GetLanguage() != DSI_LANGUAGE_FBD || !body) {
        if (m_pStepReporter) m_pStepReporter->TraceAndShowError(dst_msg::NOT_FBD, {m_strPath});
        ++m_lErrorCount;
        return;
    }
    ReadBody(body->GetText());
}

void DST_CDiagram1499::ReadBody(const std::string& body) {
    m_bEmpty = plat::text::Trim(body).empty();
    if (m_bEmpty) return;
    DST_CNetworkReader reader;
    if (reader.Read(body) != 0) {
        if (m_pStepReporter) {
            m_pStepReporter->m_strText = m_strPath;
            m_pStepReporter->TraceAndShowSyntaxError();
        }
        ++m_lErrorCount;
        return;
    }
    std::map<const Dft_CElement*, DST_CElement*> copies;
    std::vector<const Dft_CElement*> read;  // in the order of the copies
    auto placementOf = [&](const Dft_CElement* e) -> const DST_CNetworkReader::Placement* {
        for (const auto& [box, placement] : reader.Placements())
            if (box == e) return &placement;
        return nullptr;
    };
    for (auto* list : {&reader.Elements(), &reader.PinlessElements()})
        for (const Dft_CElement* e : *list) {
            m_elements.push_back(CopyOf(*e, placementOf(e)));
            copies[e] = m_elements.back().get();
            read.push_back(e);
        }
    for (const auto& [box, placement] : reader.Placements())
        if (auto* instance = static_cast<DST_CFBInstance*>(copies[box]); instance->m_bPlaced)
            m_instances.push_back(instance);
    // Every wire once, from the output list of its source.
    for (const Dft_CElement* source : read)
        for (size_t k = 0; k < source->outputs.size(); ++k) {
            DST_CElement* copy = copies[source];
            DST_CElement* target = copies[source->outputs[k]];
            copy->m_outputs.push_back({source->outputPins[k], target, source->targetPins[k]});
            target->m_inputs.push_back({source->targetPins[k], copy, source->outputPins[k]});
        }
    for (auto& element : m_elements)
        std::stable_sort(element->m_inputs.begin(), element->m_inputs.end(),
                         [](const DST_CPinLink& a, const DST_CPinLink& b) { return a.m_lPin < b.m_lPin; });
    for (const auto& network : reader.Networks())
        for (const Dft_CElement* e : network->ordered) {
            DST_CElement* copy = copies[e];
            if (std::find(m_walk.begin(), m_walk.end(), copy) != m_walk.end()) continue;
            copy->m_lSection = network->number;
            m_walk.push_back(copy);
        }
    for (auto& element : m_elements)
        if (std::find(m_walk.begin(), m_walk.end(), element.get()) == m_walk.end()) m_walk.push_back(element.get());
}

bool DST_CDiagram1499::AimsResources(std::vector<DST_CResource*>& allResources) {
    for (DST_CElement* element : m_walk) {
        if (element->m_lKind == DST_KIND_VARIABLE) {
            if (m_pDefinedWords) {
                auto word = m_pDefinedWords->find(plat::text::ToUpperAscii(element->m_strName));
                if (word != m_pDefinedWords->end()) element->m_strName = word->second;
            }
            m_variables.push_back(element);
            continue;
        }
        auto* box = dynamic_cast<DST_CFBInstance*>(element);
        if (!box) return false;
        if (!box->m_bPlaced) {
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
