#pragma once
// The name a double click on LD code forces while debugging: the element's
// variable qualified as the target knows it (a local with "@" and the POU,
// a parameter through the instance path the chart is shown for), the
// depth of its instance levels, the lock flag, and for a structure or an
// array the elementary member the debugger writes.
#include <cstdint>
#include <string>

class Bosk_CListVar;
class Ruk_CDataServer;

// What forcing asks of the POU's variables and of the data server.
class Orkfc_IForceLookup {
public:
    struct Found {
        int32_t type = 0;
        int32_t library = 0;
        int32_t symbol = 0;     // the variable's row (its own dimensions)
        int32_t parameter = 0;  // the parameter's row
        bool instance = false;  // a function block instance
    };
    virtual ~Orkfc_IForceLookup() = default;
    virtual bool Local(const std::string& name, Found& found) const = 0;
    virtual bool Parameter(const std::string& name, Found& found) const = 0;
    virtual bool Global(const std::string& name, Found& found) const = 0;
    // Follows "<instance>.<member>..." into the block type: the instance
    // levels walked and the type of the member reached; false when the
    // member may not be locked.
    virtual bool FBDepth(int32_t type, int32_t library, const std::string& path, int& depth, int32_t& memberType,
                         int32_t& memberLibrary) const = 0;
    // The text that follows `path` to name an elementary member of the
    // type; empty when there is none to add.
    virtual std::string DisplayMember(int32_t type, int32_t library, const std::string& path, int32_t symbol,
                                      int32_t parameter) const = 0;
};

// The lookup over a POU's variable list and the data server.
class Orkfc_CListVarForceLookup : public Orkfc_IForceLookup {
public:
    Orkfc_CListVarForceLookup(Bosk_CListVar& list, Ruk_CDataServer* server) : m_list(list), m_pServer(server) {}
    bool Local(const std::string& name, Found& found) const override;
    bool Parameter(const std::string& name, Found& found) const override;
    bool Global(const std::string& name, Found& found) const override;
    bool FBDepth(int32_t type, int32_t library, const std::string& path, int& depth, int32_t& memberType,
                 int32_t& memberLibrary) const override;
    std::string DisplayMember(int32_t type, int32_t library, const std::string& path, int32_t symbol,
                              int32_t parameter) const override;

private:
    Bosk_CListVar& m_list;
    Ruk_CDataServer* m_pServer;
};

struct Orkfc_SForceTarget {
    bool force = false;  // false: a constant, TRUE or FALSE; nothing is forced
    std::string name;    // upper case
    int depth = 0;
    int locked = 0;
};

// `text` is the element's text, `instancePath` the path the chart is shown
// for (empty for the program itself).
Orkfc_SForceTarget Orkfc_LdForceTarget(const std::string& text, const std::string& pouName,
                                       const std::string& instancePath, const Orkfc_IForceLookup& lookup);
