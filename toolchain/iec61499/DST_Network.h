#pragma once
// The IEC 61499 step's view of one network: its function-block instances,
// each placed on a resource ("CONFIG\RESOURCE"), its variable elements, and
// each resource's share as the content of an FBD program: the instances as
// boxes, a variable for every data connection that crosses the resource's
// border, the network variables that touch its instances, and the wires.
//
// The elements are given as the diagram analysis leaves them: every input
// pin knows the element and pin it comes from, every output the elements and
// pins it leads to.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolchain/iec61499/DST_Error.h"
#include "shared/messages/ERR_Error.h"

class DST_CElement;
class DST_CResource;

enum : int32_t { DST_KIND_BOX = 0, DST_KIND_VARIABLE = 2 };
enum : int32_t { DST_DIR_INPUT = 1, DST_DIR_OUTPUT = 2 };
enum : uint8_t { DST_ARC_VAR_TO_BOX = 1, DST_ARC_BOX_TO_VAR = 2, DST_ARC_OTHER = 3 };

// One end of a pin connection: a pin of this element and the element and pin
// at the other end (no element and pin -1 when unconnected).
struct DST_CPinLink {
    int32_t m_lPin = 0;
    DST_CElement* m_pOther = nullptr;
    int32_t m_lOtherPin = -1;
};

// An element of the diagram after its analysis.
class DST_CElement {
public:
    virtual ~DST_CElement() = default;
    int32_t m_lNumber = 0;
    int32_t m_lKind = DST_KIND_BOX;
    int32_t m_lInputs = 0, m_lOutputs = 0;
    std::string m_strName;
    int32_t m_lX = 0, m_lY = 0, m_lWidth = 0, m_lHeight = 0;
    std::vector<DST_CPinLink> m_inputs;   // one per input position
    std::vector<DST_CPinLink> m_outputs;  // one per output position and destination
    int32_t m_lSection = 0;               // the diagram network that holds it
};

class DST_CFBType;
class DST_CVariable;

// A reference to an element's pin; a constant also keeps the variable
// element's name.
struct DST_CPinRef {
    int32_t m_lPin = 0;
    DST_CElement* m_pElement = nullptr;
    std::string m_strConstant;
};

class DST_CFBInstance : public DST_CElement {
public:
    std::string m_strResource;  // "CONFIG\RESOURCE", upper case
    DST_CFBType* m_pType = nullptr;
    bool m_bPlaced = false;
    std::vector<DST_CVariable*> m_inputVariables;
    std::vector<DST_CVariable*> m_outputVariables;
    std::vector<DST_CPinRef> m_constants;
    std::string m_strTypeName;  // the FB type named by the box's type line
};

class DST_CVariable {
public:
    int32_t m_lNumber = 0;
    std::string m_strName;
    std::string m_strSymbolName;
    int32_t m_bNewSymbol = 1;
    int32_t m_lDirection = DST_DIR_INPUT;
    int32_t m_lPin = 0;
    DST_CFBInstance* m_pElement = nullptr;
    int32_t m_lRefType = -1;
    int32_t m_lRefLibrary = 0;
    std::vector<DST_CPinRef> m_farEnds;
    DST_CResource* m_pOwner = nullptr;
    int32_t m_lRefSymbol = 0;
    int32_t m_lStringSize = 0;
    int32_t m_bCreated = 0;
    int32_t m_lRefParameter = 0;
};

struct DST_CArc {
    uint8_t m_kind = DST_ARC_OTHER;
    int32_t m_lFrom = 0, m_lTo = 0, m_lFromPin = 0, m_lToPin = 0;
    bool SameWire(const DST_CArc& other) const {
        return m_lFrom == other.m_lFrom && m_lFromPin == other.m_lFromPin && m_lTo == other.m_lTo &&
               m_lToPin == other.m_lToPin;
    }
};

// One resource's share of a network.
class DST_CResource {
public:
    // `fullName` "CONFIG\RESOURCE" (kept upper case).
    DST_CResource(const std::string& fullName, const std::string& projectFolder, const std::string& networkName,
                  const std::string& networkFile);

    // Numbers, inputs, then outputs; 0 or the error number (8, 11 or 15),
    // reported through the resource's reporter.
    int32_t Convert(const std::vector<DST_CElement*>& networkVariables);

    // The FBD program text of this share ("PROGRAM ... END_PROGRAM").
    std::string ProgramText() const;
    // The resource's folder, "<project>/<CONFIG>/<RESOURCE>", as the project
    // spells it (found whatever its case; spelt upper case when missing).
    std::string Folder() const;
    // The program in the resource's folder: "<folder>/<network file>".
    std::string ProgramPath() const;
    // Writes the program, protected with `password` when one is given; 0, or
    // 2 (reported) when the file cannot be created.
    int32_t WriteProgram(const std::string* password = nullptr);
    // The password of the program's POU row in this resource (found by the
    // database pass): a protected program is written protected again.
    std::string m_strProgramPassword;

    std::string m_strFullName, m_strName, m_strConfiguration;
    std::vector<DST_CFBInstance*> m_instances;
    std::vector<std::unique_ptr<DST_CVariable>> m_variables;
    std::vector<DST_CArc> m_wires;
    int32_t m_lLastNumber = 0;
    int32_t m_lRefResource = -1, m_lRefConfiguration = -1;
    DST_CError m_reporter;
    // The error service of the first resource object of this name in the
    // build (its error file); the others share it.
    std::unique_ptr<ERR_CError> m_pOwnErrors;
    std::string m_strProjectFolder, m_strNetworkName, m_strNetworkFile;

private:
    bool IsForeign(const DST_CFBInstance& box, const DST_CElement* other) const;
    bool CheckNames(const DST_CFBInstance& box);
    int32_t ConvertForeignInputs(DST_CFBInstance& box);
    void ConvertLocalInputs(DST_CFBInstance& box);
    void ConvertForeignOutputs(DST_CFBInstance& box);
    void ConvertLocalOutputs(DST_CFBInstance& box);
    DST_CVariable* FindVariable(int32_t number) const;
    DST_CVariable& AddVariable(int32_t direction, int32_t newSymbol, int32_t number, const std::string& name);
    DST_CVariable& NetworkVariable(const DST_CElement& element, int32_t direction, DST_CFBInstance& box);
    void AddWire(uint8_t kind, int32_t from, int32_t fromPin, int32_t to, int32_t toPin, bool unlessPresent);

    // Looked up while converting (set up by Convert from what the share
    // holds): the first variable of each number, the wires by their ends, and
    // per instance name whether instances of different numbers carry it.
    struct WireHash {
        size_t operator()(const std::array<int32_t, 4>& ends) const;
    };
    std::unordered_map<int32_t, DST_CVariable*> m_variableByNumber;
    std::unordered_set<std::array<int32_t, 4>, WireHash> m_wireEnds;
    std::unordered_map<std::string, bool> m_nameTwice;
};
