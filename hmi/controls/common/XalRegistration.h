#pragma once
// Registration of a control class in the registry store: its class key with
// the module's path, its ProgIDs, its display-object category and the object
// lists its description file names.
#include <string>
#include <vector>

namespace xal {

struct XalClassIdentity {
    const char* description;     // "XalPolyCtrl Class"
    const char* progId;          // with its version
    const char* independentId;   // without it
    const char* clsid;           // "{...}"
    const char* typeLibrary;     // "{...}"
    const char* descriptionFile;
    std::vector<const char*> objectLists;  // entries of "ObjectsRegistry" copied under the class key
};

// The classes' root in the store: the local machine's class entries.
inline constexpr const char* kXalClassesRoot = "SOFTWARE\\Classes\\";

// Writes the class's entries; 0 when the class itself was registered, else
// the store's error code. Object lists that are missing or empty are left
// out.
long XalRegisterClass(const XalClassIdentity& identity, const std::string& modulePath);
// Removes the class key with everything below it (object lists and
// categories included) and both ProgID keys. Always 0: a key that is
// already gone is no failure.
long XalUnregisterClass(const XalClassIdentity& identity);
// The same for the module this code is linked into.
long XalRegisterThisModule(const XalClassIdentity& identity);

}  // namespace xal
