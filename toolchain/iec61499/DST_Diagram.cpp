/*
 * Turns one network file into elements, wires and instances, then shares the instances out among
 * resources that convert themselves and write their programs. Load must come first, then Convert,
 * then WritePrograms, as each works on what the one before left in the members. The reader's
 * elements are copied, so the diagram does not depend on the reader once the body is read.
 * m_elements owns the copies, while the instance, variable and walk lists point into it. Reporting
 * and defined words have to be set before the steps that use them.
 */
#include "toolchain/iec61499/DST_Diagram.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "toolchain/frontend/DSI_PouReader.h"
#include "toolchain/iec61499/DST_NetworkReader.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

// The step's copy of a diagram element: a box becomes an instance, placed
// when its type line named a resource.
std::unique_ptr<DST_CElement> CopyOf(const Dft_CElement& e, const DST_CNetworkReader::Placement* placement) {
    // The dynamic type carries the kind from here on: later code finds boxes by casting to
    // DST_CFBInstance, so a box must never be made as a plain element.
    std::unique_ptr<DST_CElement> copy;
    if (e.kind == DFT_BOX) {
        auto box = std::make_unique<DST_CFBInstance>();
        if (placement) {
            box->m_strTypeName = placement->m_strType;
            box->m_strResource = placement->m_strResource;
            // A type line with an empty resource name still gives the box its type but leaves it
            // unplaced, and AimsResources later refuses it.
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

// The step's copies of the reader's elements, in reading order.
struct Copies {
    // Keyed by the address of the reader's element, so the map is usable only while the reader
    // lives.
    std::map<const Dft_CElement*, DST_CElement*> byOriginal;
    // Kept beside the map because the map is ordered by address, which says nothing about reading
    // order.
    std::vector<const Dft_CElement*> originals;
    DST_CElement* Of(const Dft_CElement* e) const {
        auto at = byOriginal.find(e);
        return at == byOriginal.end() ? nullptr : at->second;
    }
};

// Copies every element; the placed boxes become the instances, in the order
// of their type lines.
Copies CopyElements(DST_CNetworkReader& reader, std::vector<std::unique_ptr<DST_CElement>>& elements,
                    std::vector<DST_CFBInstance*>& instances) {
    Copies copies;
    // Holds pointers to the reader's own placements and serves as a lookup by box; a box without a
    // type line gets null.
    std::unordered_map<const Dft_CElement*, const DST_CNetworkReader::Placement*> placements;
    for (const auto& [box, placement] : reader.Placements()) placements.emplace(box, &placement);
    auto placementOf = [&](const Dft_CElement* e) -> const DST_CNetworkReader::Placement* {
        const auto at = placements.find(e);
        return at == placements.end() ? nullptr : at->second;
    };
    // Both lists are copied, so an element without pins also becomes part of the diagram, after
    // those with pins.
    for (auto* list : {&reader.Elements(), &reader.PinlessElements()})
        for (const Dft_CElement* e : *list) {
            elements.push_back(CopyOf(*e, placementOf(e)));
            copies.byOriginal[e] = elements.back().get();
            copies.originals.push_back(e);
        }
    for (const auto& [box, placement] : reader.Placements())
        if (auto* instance = dynamic_cast<DST_CFBInstance*>(copies.Of(box)); instance && instance->m_bPlaced)
            instances.push_back(instance);
    return copies;
}

// Every wire once, from the output list of its source, at both its ends;
// inputs end in pin order.
void JoinWires(const Copies& copies, std::vector<std::unique_ptr<DST_CElement>>& elements) {
    // A wire from output 1 of A to input 0 of B becomes {1, B, 0} in A's outputs and {0, A, 1} in
    // B's inputs. Going through the outputs alone is what keeps a wire from being entered twice.
    for (const Dft_CElement* source : copies.originals)
        for (size_t k = 0; k < source->outputs.size(); ++k) {
            DST_CElement* copy = copies.Of(source);
            DST_CElement* target = copies.Of(source->outputs[k]);
            // A wire whose target has no copy is dropped at both ends.
            if (!target) continue;
            copy->m_outputs.push_back({source->outputPins[k], target, source->targetPins[k]});
            target->m_inputs.push_back({source->targetPins[k], copy, source->outputPins[k]});
        }
    // The sort is stable, so several wires on one input pin keep the order in which they were
    // joined.
    for (auto& element : elements)
        std::stable_sort(element->m_inputs.begin(), element->m_inputs.end(),
                         [](const DST_CPinLink& a, const DST_CPinLink& b) { return a.m_lPin < b.m_lPin; });
}

// The elements by diagram network (each remembers its network), then those
// of none.
std::vector<DST_CElement*> WalkByNetwork(DST_CNetworkReader& reader, const Copies& copies,
                                         const std::vector<std::unique_ptr<DST_CElement>>& elements) {
    std::vector<DST_CElement*> walk;
    std::unordered_set<const DST_CElement*> walked;
    for (const auto& network : reader.Networks())
        for (const Dft_CElement* e : network->ordered) {
            DST_CElement* copy = copies.Of(e);
            // An element listed by two networks stays with the first: the set refuses it the
            // second time, and its section number is not overwritten.
            if (!copy || !walked.insert(copy).second) continue;
            copy->m_lSection = network->number;
            walk.push_back(copy);
        }
    // What no network listed follows in copying order and gets no section number here.
    for (const auto& element : elements)
        if (walked.insert(element.get()).second) walk.push_back(element.get());
    return walk;
}

}  // namespace

// The network name is the file's stem in upper case, so net1.x gives NET1. The database pass looks
// up the network's POU rows by this name.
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
    // A file that was not opened adds nothing to the error count here. m_bEmpty stays false, so
    // the network does not pass for an empty one.
    if (read == DSI_READ_NOT_OPENED) return;
    if (read != DSI_READ_DONE) {
        if (m_pStepReporter) {
            m_pStepReporter->m_strText = m_strPath;
            m_pStepReporter->TraceAndShowSyntaxError();
        }
        // Counted even without a reporter, so the caller can rely on the count alone.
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
    // A body of nothing but white space is no error. The flag tells the database pass that the
    // network is empty.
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
    // The order matters: wires need every copy to exist, and the walk needs the map. All three use
    // the reader, which ends with this method.
    const Copies copies = CopyElements(reader, m_elements, m_instances);
    JoinWires(copies, m_elements);
    m_walk = WalkByNetwork(reader, copies, m_elements);
}

// Meant to run once per loaded network: a second call would append the variables and instances
// again. On false, the elements handled so far stay where they were put.
bool DST_CDiagram1499::AimsResources(std::vector<DST_CResource*>& allResources) {
    for (DST_CElement* element : m_walk) {
        if (element->m_lKind == DST_KIND_VARIABLE) {
            if (m_pDefinedWords) {
                // The words are keyed in upper case, so the lookup ignores ASCII case: with SPEED
                // mapped to N1, a variable named Speed becomes N1.
                auto word = m_pDefinedWords->find(plat::text::ToUpperAscii(element->m_strName));
                if (word != m_pDefinedWords->end()) element->m_strName = word->second;
            }
            m_variables.push_back(element);
            continue;
        }
        auto* box = dynamic_cast<DST_CFBInstance*>(element);
        // An element that is neither a variable nor a box fails the whole network.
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
            // Two networks that use the same resource each get their own object for it, but share
            // one error service. The first object owns the service and the others borrow it, so
            // the first must outlive their reports.
            auto known = std::find_if(allResources.begin(), allResources.end(),
                                      [&](const DST_CResource* r) { return r->m_strFullName == box->m_strResource; });
            if (known == allResources.end()) {
                resource->m_pOwnErrors = std::make_unique<ERR_CError>();
                resource->m_pOwnErrors->SetErrorFilePath(m_strMessageFile);
                // The service has to be set before OpenFile, which does nothing without one.
                resource->m_reporter.SetErrorService(resource->m_pOwnErrors.get());
                resource->m_reporter.OpenFile(m_strProjectFolder, resource->m_strFullName, resource->m_strName);
                allResources.push_back(resource.get());
            } else {
                resource->m_reporter.SetErrorService((*known)->m_reporter.GetErrorService());
            }
            resource->m_reporter.SetOutputWindow(m_pWindow);
            m_resources.push_back(std::move(resource));
            // The insertion may move the vector's storage, so the iterator is taken anew. The
            // resource objects stay in place, which keeps the pointers in allResources valid.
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
        // Every resource is given the variables of the whole network, not a share of them. The
        // first failure ends the conversion and counts as one error.
        const int32_t result = resource->Convert(m_variables);
        if (result) {
            ++m_lErrorCount;
            return result;
        }
    }
    return 0;
}

// A failure leaves the programs written before it in place, and the error count unchanged.
int32_t DST_CDiagram1499::WritePrograms() {
    for (auto& resource : m_resources)
        if (const int32_t result = resource->WriteProgram(&resource->m_strProgramPassword)) return result;
    return 0;
}
