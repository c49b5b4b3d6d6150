/*
 * Writes and removes the registry entries that describe a control class, all under the classes'
 * root of the local machine. Registration clears the class key, writes a fixed table of entries
 * through Put, and then adds the object lists read from the class's description file. A failure in
 * the table ends registration with its code, while the lists are optional. The module can also
 * register itself, in which case its own path is looked up first.
 */
#include "hmi/controls/common/XalRegistration.h"

#include <dlfcn.h>

#include "hmi/controls/common/XalDescription.h"
#include "platform/registry/Registry.h"

namespace xal {

namespace {

constexpr const char* kDisplayObjectCategory = "{A7B868C1-4A69-4E7E-A8DA-C0F7977FB62E}";

using plat::registry::Hive;

// Sets the value `name` (empty: the default value) of `subKey` under the
// classes' root, creating the key.
long Put(const std::string& subKey, const std::string& name, const std::string& value) {
    plat::registry::Key key;
    if (const int32_t rc = key.Open(Hive::LocalMachine, kXalClassesRoot + subKey, true, true); rc != 0) return rc;
    const int32_t rc = key.SetString(name, value);
    key.Close();
    return rc;
}

}  // namespace

long XalRegisterClass(const XalClassIdentity& id, const std::string& modulePath) {
    const std::string cls = std::string("CLSID\\") + id.clsid;
    // The class key is written whole each time: what an earlier
    // registration left below it (an object list no longer described) goes.
    plat::registry::DeleteKeyTree(Hive::LocalMachine, kXalClassesRoot + cls);
    // Each entry is a key, a value name and a value. This is a list and not a map because
    // InprocServer32 appears twice, once for the module path and once for the threading model.
    const std::pair<std::string, std::pair<std::string, std::string>> entries[] = {
        {id.progId, {"", id.description}},
        {std::string(id.progId) + "\\CLSID", {"", id.clsid}},
        {id.independentId, {"", id.description}},
        {std::string(id.independentId) + "\\CurVer", {"", id.progId}},
        {cls, {"", id.description}},
        {cls + "\\ProgID", {"", id.progId}},
        {cls + "\\VersionIndependentProgID", {"", id.independentId}},
        {cls + "\\InprocServer32", {"", modulePath}},
        {cls + "\\InprocServer32", {"ThreadingModel", "Apartment"}},
        {cls + "\\Control", {"", ""}},
        {cls + "\\Programmable", {"", ""}},
        {cls + "\\Insertable", {"", ""}},
        {cls + "\\ToolboxBitmap32", {"", modulePath + ", 1"}},
        {cls + "\\MiscStatus", {"", "0"}},
        {cls + "\\MiscStatus\\1", {"", "131473"}},
        {cls + "\\TypeLib", {"", id.typeLibrary}},
        {cls + "\\Version", {"", "1.0"}},
        {cls + "\\Implemented Categories\\" + kDisplayObjectCategory, {"", ""}},
    };
    // The first failure stops the work, and the entries already written stay in place.
    for (const auto& [key, value] : entries)
        if (const long rc = Put(key, value.first, value.second); rc != 0) return rc;
    // The object lists: a list that cannot be written is left out.
    const std::string path = XalDescriptionPath(id.descriptionFile);
    // A list with no text in the description gets no key. As the class key was cleared above, no
    // older list remains either.
    for (const char* list : id.objectLists) {
        const std::string text = XalReadEntry(path, "ObjectsRegistry", list);
        if (!text.empty()) Put(cls + "\\" + list, "", text);
    }
    return 0;
}

long XalUnregisterClass(const XalClassIdentity& id) {
    // The program ids have trees of their own beside the class key, so all three go. The results
    // of the deletions are not looked at, and the method reports success in any case.
    for (const std::string& key : {std::string("CLSID\\") + id.clsid, std::string(id.progId), std::string(id.independentId)})
        plat::registry::DeleteKeyTree(Hive::LocalMachine, kXalClassesRoot + key);
    return 0;
}

long XalRegisterThisModule(const XalClassIdentity& identity) {
    Dl_info info{};
    // dladdr names the loaded file that contains the given address. Passing this function's own
    // address yields the module it is linked into, so this code must be part of each module that
    // registers itself this way. Without a path nothing is written and the result is -1.
    if (!dladdr(reinterpret_cast<void*>(&XalRegisterThisModule), &info) || !info.dli_fname) return -1;
    return XalRegisterClass(identity, info.dli_fname);
}

}  // namespace xal
