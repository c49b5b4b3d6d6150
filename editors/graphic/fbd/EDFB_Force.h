#pragma once
// What forcing a variable, contact or coil sends to the debugger: the full
// upper-case name of the variable with its POU or resource, the depth of
// its instance path and whether it may be locked.
#include <cstdint>
#include <string>

class EDFBCtx;
class Bosk_CListVar;
class Ruk_CDataServer;

// The variable list of the POU, as forcing asks it.
class EDFB_IForceLookup {
public:
    struct Found {
        int32_t type = 0;
        int32_t library = 0;
        bool instance = false;  // a function block instance
        int32_t direction = 0;  // of a variable: 1 and 2 are inputs and outputs
    };
    virtual ~EDFB_IForceLookup() = default;
    virtual bool Local(const std::string& name, Found& found) const = 0;
    virtual bool Parameter(const std::string& name, Found& found) const = 0;
    virtual bool Global(const std::string& name, Found& found) const = 0;
    // Follows "<instance>.<member>..." into the block type: the depth of
    // the members walked; false when the last member may not be locked.
    virtual bool FBDepth(int32_t type, int32_t library, const std::string& path, int& depth) const = 0;
    // What the debugger appends to reach an elementary member of the type.
    virtual std::string DisplayMember(int32_t type, int32_t library) const = 0;
    // Follows "<instance>.<member>..." from the instance's block type (type
    // and library in) to the type of the last member (out); false when the
    // path names no member.
    virtual bool MemberType(const std::string& path, int32_t& type, int32_t& library) const = 0;
};

// The lookup over the view's variable list and the database server.
class EDFB_CListVarLookup : public EDFB_IForceLookup {
public:
    EDFB_CListVarLookup(Bosk_CListVar& list, Ruk_CDataServer* server) : m_list(list), m_pServer(server) {}
    bool Local(const std::string& name, Found& found) const override;
    bool Parameter(const std::string& name, Found& found) const override;
    bool Global(const std::string& name, Found& found) const override;
    bool FBDepth(int32_t type, int32_t library, const std::string& path, int& depth) const override;
    std::string DisplayMember(int32_t type, int32_t library) const override;
    bool MemberType(const std::string& path, int32_t& type, int32_t& library) const override;

private:
    Bosk_CListVar& m_list;
    Ruk_CDataServer* m_pServer;
};

struct EDFB_SForceTarget {
    bool force = false;  // false: a constant, TRUE or FALSE, nothing is forced
    std::string name;
    int depth = 1;
    int notLockable = 0;
    // The path runs through a generated instance.
    int generated = 0;
};

EDFB_SForceTarget EDFB_ComputeForceTarget(const EDFBCtx& ctx, const std::string& name,
                                          const EDFB_IForceLookup& lookup);

// A name qualified by the function-block instance path the POU is shown
// for: "P.name", or with a qualifier "@Q" in the path "P.name@Q"; the name
// itself without a path.
std::string EDFB_QualifyByInstancePath(const std::string& name, const std::string& path);

// The name under which the target knows what an element shows (upper case;
// empty for a constant): a local X of POU P is X@P, a global G is G, a
// parameter is qualified by the instance path, an unnamed block output
// __MO_n is __MO_n@P (qualified instead when the POU is shown as an
// instance), a type with a display member reaches it. The I/O flag is 1
// for a local or global input or output variable.
struct EDFB_SMonitorName {
    std::string name;
    uint16_t ioFlag = 0;
    bool declared = false;  // a local, parameter or global
    // The name looked for among the IEC 61499 blocks of the diagram (the
    // variable, qualified for a parameter, without any "@" qualifier).
    std::string lookupName;
};
EDFB_SMonitorName EDFB_ComputeMonitoringName(const std::string& name, const std::string& instancePath,
                                             const std::string& pouName, const EDFB_IForceLookup& lookup);
