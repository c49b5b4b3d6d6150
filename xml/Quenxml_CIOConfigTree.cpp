/*
 * Keeps an open I/O configuration document and the project database in step. Opening loads or
 * builds the document, gives the configuration's resources their tags, synchronises on request and
 * then copies "resources" into m_savedResources. Later synchronisations compare with that copy,
 * rebuild the elements from the libxml nodes, and write devices before wiring. Elements and parser
 * nodes are two views of the same data, so an attribute change has to reach both. The matched mark
 * on an element is a scratch flag of one writing pass and is cleared when the pass ends.
 */
#include "xml/Quenxml_CIOConfigTree.h"

#include <libxml/tree.h>

#include <map>
#include <vector>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_Caches.h"
#include "xml/Quenxml_Values.h"

using plat::text::EqualsNoCase;
using quenxml_values::Format;
using quenxml_values::Number;

namespace {

const xmlChar* IoX(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// Looks at direct children, takes the first with exactly this tag, and accepts null, so look-ups
// can be chained: a resource that is not found simply gives no "devices".
Quenxml_CElement* Child(Quenxml_CElement* element, const char* tag) {
    if (!element) return nullptr;
    for (Quenxml_CElement* child : element->GetChildList())
        if (child->GetTag() == tag) return child;
    return nullptr;
}

// The "resource" of that name anywhere below `element`.
Quenxml_CElement* ResourceNamed(Quenxml_CElement* element, const std::string& name) {
    return element ? element->GetElement(std::string("resource"), 1, "name", name.c_str(), 0, 0) : nullptr;
}

void ClearMarks(Quenxml_CElement* element) {
    if (!element) return;
    for (Quenxml_CElement* child : element->GetChildList()) child->SetMatched(0);
}

}  // namespace

Quenxml_CIOConfigTree::Quenxml_CIOConfigTree(const std::string& projectPath, const std::string& targetPath,
                                             const std::string& binPath, Ruk_CDataServer* dataServer,
                                             int32_t configRef, int synchronizeOnOpen, const char* filePath,
                                             Quenxml_IOutput* output)
    : Quenxml_CWBTree(projectPath, targetPath, binPath, QUENXML_DOC_IO_CONFIG, nullptr, dataServer, nullptr, 1),
      m_lConfig(configRef),
      m_pNotify(output) {
    // A file that cannot be loaded is handled like no file at all: a new document with empty
    // "ioTree" and "resources" elements takes its place. The local root serves MakeRoot and is
    // then deleted; from there on the code goes through GetRoot(), which may be null.
    if (!filePath || !LoadFromXML(filePath, 1, 1)) {
        auto* root = new Quenxml_CElement(nullptr, 0, 0);
        root->SetTag("ioConfiguration", 0);
        MakeRoot(root, 0);
        delete root;
        if (GetRoot()) GetRoot()->SetDOMNode(xmlDocGetRootElement(GetDOMDocument()));
        for (const char* tag : {"ioTree", "resources"}) {
            if (!GetRoot()) break;
            auto* element = new Quenxml_CElement(GetRoot(), 0, 0);
            element->SetTag(tag, 0);
            // An element that AddElement refuses still belongs to the caller and has to be deleted
            // here; an accepted one stays with the tree.
            if (!AddElement(element)) delete element;
        }
    }
    Quenxml_CElement* root = GetRoot();
    if (!root) return;
    // The document element stands for the root element.
    root->SetDOMNode(xmlDocGetRootElement(GetDOMDocument()));
    const std::string configName = GetConfigName(m_lConfig);
    CreateAttribute(root, "configName", configName);
    // Written anew at each opening, so a project that was moved does not keep its old folder.
    // Project path "C:\P" and configuration "Config1" give "C:\P\Config1".
    CreateAttribute(root, "path", GetProjectPath() + "\\" + configName);
    if (dataServer) {
        Ruk_CObList rows;
        dataServer->DsGetResources(rows, m_lConfig);
        for (const Ruk_CTResource* row : rows.OfType<Ruk_CTResource>())
            _VerifyResourceTags(GetResources(), row->m_Name);
    }
    if (synchronizeOnOpen) SynchronizeDatabase(1);
    // Taken after the optional synchronisation, and also when none was asked for. In that case the
    // state as opened becomes the baseline, and an unforced SynchronizeDatabase reacts to later
    // edits, not to differences that were there before.
    KeepResources();
}

Quenxml_CIOConfigTree::~Quenxml_CIOConfigTree() { m_savedResources.RemoveAllChilds(); }

Quenxml_CElement* Quenxml_CIOConfigTree::GetResources() const { return Child(GetRoot(), "resources"); }

void Quenxml_CIOConfigTree::KeepResources() {
    m_savedResources.RemoveAllChilds();
    m_savedResources.RemoveAllAttribute();
    if (Quenxml_CElement* resources = GetResources()) m_savedResources = *resources;
}

// Changes an attribute that exists and adds none, neither in the element nor on its node;
// CreateAttribute does that. xmlSetProp on an existing attribute replaces its value and keeps the
// attribute itself, so the loop can go on to the next one.
int Quenxml_CIOConfigTree::ReplaceAttribute(Quenxml_CElement* element, const std::string& name,
                                            const std::string& value) {
    if (!element) return 0;
    element->ReplaceAttribute(name, value);
    if (xmlNode* node = element->GetDOMNode())
        for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
            if (name == reinterpret_cast<const char*>(attribute->name)) xmlSetProp(node, attribute->name, IoX(value));
    return 1;
}

int Quenxml_CIOConfigTree::CreateAttribute(Quenxml_CElement* element, const std::string& name,
                                           const std::string& value) {
    if (!element) return 0;
    // An attribute already there takes the value: a second one of the same
    // name would make the file unreadable.
    if (!element->ReplaceAttribute(name, value)) element->AddAttribute(name, value);
    xmlNode* node = element->GetDOMNode();
    // The root may not be tied to its node yet; the document element stands in, otherwise the
    // value would stay in memory and be missing from the saved file.
    if (!node && element == GetRoot()) node = xmlDocGetRootElement(GetDOMDocument());
    if (node) xmlSetProp(node, IoX(name), IoX(value));
    return 1;
}

std::string Quenxml_CIOConfigTree::GetConfigFolder() const {
    return GetRoot() ? plat::paths::ToNative(GetRoot()->GetAttribute(std::string("path"))) : std::string();
}

// Can be repeated without harm: a resource that is already there keeps its content and gains
// whichever of "devices" and "wiredVars" it lacks.
void Quenxml_CIOConfigTree::_VerifyResourceTags(Quenxml_CElement* resources, const std::string& resourceName) {
    if (!Child(GetRoot(), "resources") || !resources) return;
    Quenxml_CElement* resource = ResourceNamed(GetRoot(), resourceName);
    if (!resource) {
        resource = new Quenxml_CElement(resources, 0, 0);
        resource->SetTag("resource", 0);
        resource->AddAttribute(2u, resourceName);
        if (!AddElement(resource)) {
            delete resource;
            return;
        }
    }
    for (const char* tag : {"devices", "wiredVars"}) {
        if (Child(resource, tag)) continue;
        auto* element = new Quenxml_CElement(resource, 0, 0);
        element->SetTag(tag, 0);
        if (!AddElement(element)) delete element;
    }
}

int Quenxml_CIOConfigTree::AddResource(const std::string& resourceName) {
    if (Quenxml_CElement* resources = GetResources()) _VerifyResourceTags(resources, resourceName);
    return 1;
}

// Changes the document and leaves the database alone. The element is taken out of its parent and
// loses its parent link before it is deleted, so that nothing refers to it afterwards. An unknown
// name also gives 1.
int Quenxml_CIOConfigTree::RemoveResource(const std::string& resourceName) {
    Quenxml_CElement* resource = ResourceNamed(GetRoot(), resourceName);
    if (resource && resource->GetParent()) {
        resource->GetParent()->RemoveElement(resource);
        resource->SetParent(nullptr);
        delete resource;
    }
    return 1;
}

// The parser nodes decide: whatever the elements below held is dropped and parsed again. Element
// pointers taken below this one before the call must not be used after it. An element without a
// node ends up with no children.
int Quenxml_CIOConfigTree::VerifyTree(Quenxml_CElement* element) {
    if (!element) return 0;
    // The elements go without taking their nodes with them.
    for (Quenxml_CElement* child : element->GetChildList()) {
        child->ClearDOMNode(1);
        child->SetParent(nullptr);
    }
    element->RemoveAllChilds();
    if (xmlNode* node = element->GetDOMNode())
        for (xmlNode* child = node->children; child; child = child->next) ParseDOMNode(child, element);
    return 1;
}

int Quenxml_CIOConfigTree::VerifyResourceDevices(const char* resourceName) {
    if (!resourceName) return 1;
    Quenxml_CElement* resource = ResourceNamed(GetResources(), resourceName);
    if (!resource) return 1;
    VerifyTree(resource);
    WriteDeviceOfResourceToDatabase(resource);
    WriteWiringOfResourceToDatabase(resource);
    return 1;
}

int Quenxml_CIOConfigTree::SynchronizeDatabase(int force) {
    Quenxml_CElement* resources = GetResources();
    if (!resources) return 1;
    // The comparison works on elements, not on parser nodes. Edits that exist on the nodes alone
    // are found here only if VerifyTree ran before, as SaveToXML takes care to do.
    if (force || !AreElementsIdentical(&m_savedResources, resources)) {
        VerifyTree(resources);
        WriteDevicesToDatabase();
        WriteIOWiringToDatabase();
    }
    return 1;
}

int Quenxml_CIOConfigTree::SaveToXML(const std::string& path, int synchronize, int withProgress, int option) {
    if (synchronize) {
        // An exception ends the synchronisation but not the save: the file is written below in
        // either case. KeepResources is then skipped, so the old copy stays and the next
        // synchronisation sees the difference again.
        try {
            VerifyTree(GetResources());
            SynchronizeDatabase(0);
            // Must follow the synchronisation, which compares with the old copy. Renewed earlier,
            // the copy would equal the document and no change would be written.
            KeepResources();
        } catch (...) {
        }
    }
    return Quenxml_CWBTree::SaveToXML(path, withProgress, option);
}

int Quenxml_CIOConfigTree::WriteDevicesToDatabase() {
    if (Quenxml_CElement* resources = GetResources())
        for (Quenxml_CElement* resource : resources->GetChildList())
            if (resource->GetTag() == "resource") WriteDeviceOfResourceToDatabase(resource);
    return 1;
}

int Quenxml_CIOConfigTree::WriteIOWiringToDatabase() {
    if (Quenxml_CElement* resources = GetResources())
        for (Quenxml_CElement* resource : resources->GetChildList())
            if (resource->GetTag() == "resource") WriteWiringOfResourceToDatabase(resource);
    return 1;
}

// Works in two passes. The first goes through the database: an instance with an identical element
// marks that element, any other instance is deleted. The second goes through the document and
// writes the devices that are not both marked and unchanged since the saved copy. If the device at
// index 1 was edited and the one at index 0 was not, instance 1 is deleted and written anew while
// instance 0 stays.
int Quenxml_CIOConfigTree::WriteDeviceOfResourceToDatabase(Quenxml_CElement* resource) {
    Ruk_CDataServer* server = GetDataServer();
    if (!resource || !server) return 0;
    const int32_t resourceRef = FindRefResource(resource->GetAttribute(2u), GetConfigName(m_lConfig));
    // A "resource" that names no resource of the configuration writes nothing.
    if (resourceRef == 0) return 0;
    const int32_t target = FindRefTargetFromConfig(m_lConfig);
    Quenxml_CElement* devices = Child(resource, "devices");
    if (devices) {
        ForgetDevices();
        // The device elements by index, so that each instance finds its own
        // among them at once.
        std::map<int32_t, std::vector<Quenxml_CElement*>> byIndex;
        for (Quenxml_CElement* device : devices->GetChildList())
            if (device->GetTag() == "device") byIndex[Number(device->GetAttribute(std::string("index")))].push_back(device);
        Ruk_CObList rows;
        server->DsGetDevicesForResource(rows, resourceRef);
        for (const Ruk_CQDeviceForResource* row : rows.OfType<Ruk_CQDeviceForResource>()) {
            // A simple device inside a complex one is left to that complex device. Compared on its
            // own it could fail to find an element and would be deleted.
            if (IsSimpleOfComplexDevice(resourceRef, row->m_RefInstance)) continue;
            Quenxml_CElement* element = nullptr;
            for (Quenxml_CElement* candidate : byIndex[row->m_Index])
                if (EqualsNoCase(candidate->GetAttribute(2u), row->m_Name) &&
                    EqualsNoCase(candidate->GetAttribute(std::string("driverName")), row->m_DriverName) &&
                    EqualsNoCase(candidate->GetAttribute(std::string("packageName")), row->m_PackageName)) {
                    element = candidate;
                    break;
                }
            // Equal index, name, driver and package only pair the two. The contents must agree as
            // well; otherwise the instance goes and the second pass writes it from the element.
            if (element && AreDevicesIdentical(row, element, target))
                element->SetMatched(1);
            else
                server->DsDeleteInstanceOfDevice(row->m_RefInstance, 0);
        }
        ForgetDevices();
    }
    // Without a saved twin of the resource, as during the first synchronisation from the
    // constructor, `saved` is null: every device is then written and nobody is notified.
    Quenxml_CElement* savedResource = ResourceNamed(&m_savedResources, resource->GetAttribute(2u));
    Quenxml_CElement* saved = Child(savedResource, "devices");
    std::map<std::string, Quenxml_CElement*> savedByIndex;
    if (saved)
        for (Quenxml_CElement* twin : saved->GetChildList())
            if (twin->GetTag() == "device") savedByIndex.emplace(twin->GetAttribute(std::string("index")), twin);
    if (devices)
        for (Quenxml_CElement* device : devices->GetChildList()) {
            if (device->GetTag() != "device") continue;
            if (saved) {
                const auto twin = savedByIndex.find(device->GetAttribute(std::string("index")));
                if (device->GetMatched() && twin != savedByIndex.end() && AreElementsIdentical(device, twin->second)) {
                    device->SetMatched(0);
                    continue;
                }
                if (m_pNotify) m_pNotify->ResourceModified(resourceRef);
            }
            WriteDeviceToDatabase(device, resourceRef, target, 0, 0);
            device->SetMatched(0);
        }
    return 1;
}

// Goes through the resource's variables, not through the "variable" elements, so an element that
// names no variable writes nothing. The database loses wirings the document no longer has, and
// takes over new or changed ones. It relies on the device rows being written already, since it
// reads them from the database.
int Quenxml_CIOConfigTree::WriteWiringOfResourceToDatabase(Quenxml_CElement* resource) {
    Ruk_CDataServer* server = GetDataServer();
    if (!resource || !server) return 0;
    const int32_t resourceRef = FindRefResource(resource->GetAttribute(2u), GetConfigName(m_lConfig));
    if (resourceRef == 0) {
        // The marks are cleared on this way out too; left standing, they would pass for claimed
        // elements in the next pass.
        ClearMarks(Child(resource, "wiredVars"));
        return 0;
    }
    Ruk_CObList devices, parts, variables;
    server->DsGetDevicesForResource(devices, resourceRef);
    server->DsGetComplexInstanceListForResource(parts, resourceRef);
    server->DsGetAllVariablesFromResource(variables, resourceRef);
    Quenxml_CElement* wired = Child(resource, "wiredVars");
    if (wired) {
        // The "variable" elements by name and by channel (case-blind), in
        // document order.
        std::map<std::string, std::vector<Quenxml_CElement*>> byName, byWiring;
        for (Quenxml_CElement* element : wired->GetChildList()) {
            if (element->GetTag() != "variable") continue;
            byName[plat::text::ToUpperAscii(element->GetAttribute(2u))].push_back(element);
            byWiring[plat::text::ToUpperAscii(element->GetAttribute(std::string("wiring")))].push_back(element);
        }
        const auto otherUnmarked = [](const std::vector<Quenxml_CElement*>& list, const Quenxml_CElement* self) {
            for (Quenxml_CElement* element : list)
                if (element != self && !element->GetMatched()) return element;
            return static_cast<Quenxml_CElement*>(nullptr);
        };
        std::map<int32_t, std::string> pouNames;
        for (Ruk_CTSymbols* row : variables.OfType<Ruk_CTSymbols>()) {
            if (row->m_RefVarInstance != 1) continue;
            std::string key = row->m_Name;
            // Variables of scope 2 carry their POU in the key, because two POUs may use the same
            // local name: "Lamp" in POU "Main" is looked up as "LAMP@MAIN". The POU names are kept
            // in a map so that each is fetched once.
            if (row->m_RefScope == 2) {
                auto name = pouNames.find(row->m_RefResourcePOU);
                if (name == pouNames.end())
                    name = pouNames.emplace(row->m_RefResourcePOU, GetPOUName(row->m_RefResourcePOU)).first;
                key += "@" + name->second;
            }
            const auto named = byName.find(plat::text::ToUpperAscii(key));
            Quenxml_CElement* element = named == byName.end() ? nullptr : named->second.front();
            bool done = false;
            // Whether the variable still sits on a channel in the database.
            bool onChannel = !row->m_Wiring.empty();
            if (!row->m_Wiring.empty()) {
                if (!element) {
                    row->m_Wiring.clear();
                    server->DsUnWireVariable(row->m_RefSymbols, resourceRef);
                    done = true;
                } else {
                    element->SetMatched(1);
                    // A second element of the same name brings a warning and nothing more; the
                    // first in document order supplies the channel.
                    if (otherUnmarked(named->second, element))
                        ShowInvalidWiring(Format("Warning: The IO Config XML file is not valid.\n\n The '%s' variable "
                                                 "is wired to more than one I/O channel.",
                                                 row->m_Name));
                    // The old channel is released before the new one is taken. Clearing onChannel
                    // keeps the conflict branch below from releasing it a second time.
                    if (!EqualsNoCase(element->GetAttribute(std::string("wiring")), row->m_Wiring)) {
                        server->DsUnWireVariable(row->m_RefSymbols, resourceRef);
                        onChannel = false;
                    }
                }
            }
            if (element && !done) {
                element->SetMatched(1);
                const std::string wiring = element->GetAttribute(std::string("wiring"));
                // Finds another element on the same channel that no variable has claimed yet. If A
                // and B both name one channel and A comes first, B gets marked and A loses its
                // wiring. When B's turn comes, A is already marked, no rival is found, and B keeps
                // the channel. One warning is shown, not two.
                Quenxml_CElement* other = otherUnmarked(byWiring[plat::text::ToUpperAscii(wiring)], element);
                if (other) {
                    ShowInvalidWiring(Format("Warning: The IO Config XML file is not valid.\n\nThe '%s' I/O channel is "
                                             "wired to more than one variable.",
                                             wiring));
                    other->SetMatched(1);
                    // The channel goes to the other variable: this one
                    // leaves it, not only its wiring text.
                    if (onChannel) server->DsUnWireVariable(row->m_RefSymbols, resourceRef);
                    row->m_Wiring.clear();
                } else {
                    row->m_Wiring = wiring;
                }
            }
            if (server->DsAddSymbols(*row, resourceRef)) quenxml_caches::Caches().PutVariable(*row, "");
            WriteWiringToDatabase(&devices, &parts, row->m_Wiring, row->m_RefSymbols, "");
        }
    }
    ClearMarks(wired);
    return 1;
}
