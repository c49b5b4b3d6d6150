// One resource's share of an IEC 61499 network: the instances placed on it,
// border variables for the data connections that cross to other resources,
// and the wires of its FBD program.
#include <algorithm>
#include "platform/paths/Paths.h"

#include "toolchain/iec61499/DST_Network.h"
#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"

namespace {

// Joins resource, box number, box name, side and pin with underscores. Pin 0 on the input side of
// box 2, CONS, in RES2 gives RES2_2_CONS_In_0, which AddVariable stores as both name and symbol
// name.
std::string BorderName(const std::string& resource, const DST_CElement& box, const char* side, int32_t pin) {
    return resource + "_" + std::to_string(box.m_lNumber) + "_" + box.m_strName + "_" + side + "_" +
           std::to_string(pin);
}

// Null for a null element, for an element of another class and for a box that is not placed, so
// callers need no checks of their own.
const DST_CFBInstance* AsPlacedBox(const DST_CElement* element) {
    const auto* box = dynamic_cast<const DST_CFBInstance*>(element);
    return box && box->m_bPlaced ? box : nullptr;
}

}  // namespace

// Upper-cases the full name first, so both parts cut from it are upper case too. The cut is at the
// last backslash: cfg\res1 gives configuration CFG and name RES1. Without a backslash the whole
// text is the name and the configuration stays empty.
DST_CResource::DST_CResource(const std::string& fullName, const std::string& projectFolder,
                             const std::string& networkName, const std::string& networkFile)
    : m_strFullName(plat::text::ToUpperAscii(fullName)),
      m_strProjectFolder(projectFolder),
      m_strNetworkName(networkName),
      m_strNetworkFile(networkFile) {
    const size_t cut = m_strFullName.rfind('\\');
    m_strName = cut == std::string::npos ? m_strFullName : m_strFullName.substr(cut + 1);
    m_strConfiguration = cut == std::string::npos ? std::string() : m_strFullName.substr(0, cut);
}

// Serves both directions: the other end may be the source of an input or the destination of an
// output. Null ends, network variables and unplaced boxes are never foreign, nor is a box of
// another section, even when its resource differs.
bool DST_CResource::IsForeign(const DST_CFBInstance& box, const DST_CElement* other) const {
    const DST_CFBInstance* source = AsPlacedBox(other);
    return source && source->m_strResource != box.m_strResource && source->m_lSection == box.m_lSection;
}

// Mixes the four numbers in order, so a wire and its reverse normally hash differently.
size_t DST_CResource::WireHash::operator()(const std::array<int32_t, 4>& ends) const {
    size_t h = 0;
    for (const int32_t e : ends) h = h * 1000003u ^ std::hash<int32_t>()(e);
    return h;
}

DST_CVariable* DST_CResource::FindVariable(int32_t number) const {
    const auto it = m_variableByNumber.find(number);
    return it == m_variableByNumber.end() ? nullptr : it->second;
}

// The variable is held by a unique_ptr, so the returned reference and the pointers kept in the
// index and in the boxes stay valid while m_variables grows.
DST_CVariable& DST_CResource::AddVariable(int32_t direction, int32_t newSymbol, int32_t number,
                                          const std::string& name) {
    auto variable = std::make_unique<DST_CVariable>();
    variable->m_lDirection = direction;
    variable->m_bNewSymbol = newSymbol;
    variable->m_lNumber = number;
    variable->m_strName = name;
    variable->m_strSymbolName = name;
    variable->m_pOwner = this;
    // Must come before the move below, which leaves the local pointer null. If the number is
    // already indexed, emplace keeps the earlier entry.
    m_variableByNumber.emplace(number, variable.get());
    m_variables.push_back(std::move(variable));
    return *m_variables.back();
}

// Direction and box count only when the variable is created. Inputs are converted before outputs,
// so a variable met in both passes keeps the input direction and the box it got there.
DST_CVariable& DST_CResource::NetworkVariable(const DST_CElement& element, int32_t direction, DST_CFBInstance& box) {
    DST_CVariable* variable = FindVariable(element.m_lNumber);
    if (!variable) {
        variable = &AddVariable(direction, 0, element.m_lNumber, element.m_strName);
        variable->m_pElement = &box;
    }
    return *variable;
}

// The ends are recorded on each call, also when the check is off, so that later calls with
// unlessPresent see this wire. The kind is not part of the key: the same four ends with another
// kind count as present. The stored arc lists both elements before both pins, unlike the
// parameters.
void DST_CResource::AddWire(uint8_t kind, int32_t from, int32_t fromPin, int32_t to, int32_t toPin,
                            bool unlessPresent) {
    const bool added = m_wireEnds.insert({from, fromPin, to, toPin}).second;
    if (unlessPresent && !added) return;
    m_wires.push_back({kind, from, to, fromPin, toPin});
}

bool DST_CResource::CheckNames(const DST_CFBInstance& box) {
    // Another instance of the name with another number.
    if (m_nameTwice[box.m_strName]) {
        // The message needs the network's path as its source, which can be set only if the
        // reporter has an error service.
        if (ERR_CError* errors = m_reporter.GetErrorService())
            errors->sourceName = plat::paths::ToNative(m_strProjectFolder + "/" + m_strFullName + "/" + m_strNetworkName);
        m_reporter.TraceAndShowErrorAt(dst_msg::NAME_TWICE, "", box.m_lX, box.m_lY,
                                       {box.m_strName, m_strNetworkName, box.m_strResource});
        return false;
    }
    return true;
}

// Converts the inputs of a box with at least one foreign source; its local links pass through here
// too. A pin out of range is reported and skipped so that the other links are still handled, while
// a foreign source on an occupied pin ends the box at once. Returns 0 or the message number.
int32_t DST_CResource::ConvertForeignInputs(DST_CFBInstance& box) {
    int32_t error = 0;
    int32_t counted = 0;
    int32_t lastCreated = -1;
    for (size_t i = 0; i < box.m_inputs.size(); ++i) {
        const DST_CPinLink& link = box.m_inputs[i];
        const int32_t pin = link.m_lPin;
        DST_CElement* source = link.m_pOther;
        if (pin >= box.m_lInputs) {
            m_reporter.TraceAndShowError(dst_msg::INPUTS, {box.m_strName, box.m_strResource});
            error = dst_msg::INPUTS;
            continue;
        }
        if (!source) continue;
        if (source->m_lKind == DST_KIND_VARIABLE) {
            DST_CVariable* variable = FindVariable(source->m_lNumber);
            if (!variable) variable = &AddVariable(DST_DIR_INPUT, 0, source->m_lNumber, source->m_strName);
            AddWire(DST_ARC_VAR_TO_BOX, source->m_lNumber, 0, box.m_lNumber, pin, true);
            variable->m_pElement = &box;
            variable->m_lPin = pin;
            box.m_inputVariables.push_back(variable);
            box.m_constants.push_back({pin, source, source->m_strName});
        } else if (IsForeign(box, source)) {
            // box.m_inputVariables holds the network variables and the border variables met so
            // far, so either kind already on this pin makes the foreign source a second feed.
            const bool fedTwice = std::any_of(box.m_inputVariables.begin(), box.m_inputVariables.end(),
                                              [&](const DST_CVariable* v) { return v->m_lPin == pin; });
            if (fedTwice) {
                m_reporter.TraceAndShowError(dst_msg::INPUT_TWICE, {box.m_strName, m_strNetworkFile});
                return dst_msg::INPUT_TWICE;
            }
            // m_lLastNumber stands still during the loop, and the link index keeps the numbers
            // apart. With a last number of 9, foreign links at index 0 and 2 get 10 and 12;
            // afterwards the last number becomes 12 and the next box starts from there.
            const int32_t number = m_lLastNumber + static_cast<int32_t>(i) + 1;
            DST_CVariable& variable = AddVariable(DST_DIR_INPUT, 1, number, BorderName(m_strName, box, "In", pin));
            AddWire(DST_ARC_VAR_TO_BOX, number, 0, box.m_lNumber, pin, false);
            variable.m_pElement = &box;
            variable.m_lPin = pin;
            // Remembers the box and pin on the other resource, since the wire added above ends at
            // the border variable.
            variable.m_farEnds.push_back({link.m_lOtherPin, source, {}});
            box.m_inputVariables.push_back(&variable);
            lastCreated = number;
        } else {
            AddWire(DST_ARC_OTHER, source->m_lNumber, link.m_lOtherPin, box.m_lNumber, pin, true);
        }
        ++counted;
    }
    // Links without a source were not counted, so a shortfall means an open input. It is not
    // reported when a pin out of range has already been.
    if (!error && counted < box.m_lInputs) {
        m_reporter.TraceAndShowError(dst_msg::INPUTS, {box.m_strName, box.m_strResource});
        error = dst_msg::INPUTS;
    }
    if (lastCreated >= 0) m_lLastNumber = lastCreated;
    return error;
}

void DST_CResource::ConvertLocalInputs(DST_CFBInstance& box) {
    for (const DST_CPinLink& link : box.m_inputs) {
        DST_CElement* source = link.m_pOther;
        if (!source) continue;
        AddWire(DST_ARC_OTHER, source->m_lNumber, link.m_lOtherPin, box.m_lNumber, link.m_lPin, true);
        if (source->m_lKind != DST_KIND_VARIABLE) continue;
        NetworkVariable(*source, DST_DIR_INPUT, box);
        box.m_constants.push_back({link.m_lPin, source, source->m_strName});
    }
}

// Makes one border variable per output pin, however many links leave it: if pin 0 feeds two boxes
// on other resources, the second link only adds a far end to the variable made for the first.
void DST_CResource::ConvertForeignOutputs(DST_CFBInstance& box) {
    for (size_t i = 0; i < box.m_outputs.size(); ++i) {
        const DST_CPinLink& link = box.m_outputs[i];
        DST_CElement* destination = link.m_pOther;
        if (!destination) continue;
        const int32_t pin = link.m_lPin;
        auto known = std::find_if(box.m_outputVariables.begin(), box.m_outputVariables.end(),
                                  [&](const DST_CVariable* v) { return v->m_lPin == pin; });
        if (known != box.m_outputVariables.end()) {
            (*known)->m_farEnds.push_back({link.m_lOtherPin, destination, {}});
            continue;
        }
        if (destination->m_lKind != DST_KIND_BOX) {
            // A network variable fed by this output is wired as in a program
            // without border: it keeps its own element and name.
            AddWire(DST_ARC_OTHER, box.m_lNumber, pin, destination->m_lNumber, link.m_lOtherPin, true);
            NetworkVariable(*destination, DST_DIR_OUTPUT, box);
            continue;
        }
        const int32_t number = m_lLastNumber + static_cast<int32_t>(i) + 1;
        DST_CVariable& variable = AddVariable(DST_DIR_OUTPUT, 1, number, BorderName(m_strName, box, "Out", pin));
        variable.m_lPin = pin;
        variable.m_pElement = &box;
        variable.m_farEnds.push_back({link.m_lOtherPin, destination, {}});
        AddWire(DST_ARC_BOX_TO_VAR, box.m_lNumber, pin, number, 0, false);
        box.m_outputVariables.push_back(&variable);
    }
    // Raises the last number past the gaps left by numbering with the link index, so the next box
    // cannot reuse a number.
    for (const DST_CVariable* variable : box.m_outputVariables)
        m_lLastNumber = std::max(m_lLastNumber, variable->m_lNumber);
}

void DST_CResource::ConvertLocalOutputs(DST_CFBInstance& box) {
    for (const DST_CPinLink& link : box.m_outputs) {
        DST_CElement* destination = link.m_pOther;
        if (!destination) continue;
        // A wire between two local boxes has the same four ends seen from its output as from its
        // input, so the one added in the input pass is not doubled.
        AddWire(DST_ARC_OTHER, box.m_lNumber, link.m_lPin, destination->m_lNumber, link.m_lOtherPin, true);
        if (destination->m_lKind == DST_KIND_VARIABLE) NetworkVariable(*destination, DST_DIR_OUTPUT, box);
    }
}

// Converts all inputs, then all outputs. A doubled name stops the run at once. Other input errors
// let the remaining boxes go on, so their errors are reported in the same run, but the first one
// is returned and the outputs are left alone.
int32_t DST_CResource::Convert(const std::vector<DST_CElement*>& networkVariables) {
    m_variableByNumber.clear();
    // The lookup tables are rebuilt from the variables and wires already held, so that these are
    // found again instead of added twice.
    for (const auto& variable : m_variables) m_variableByNumber.emplace(variable->m_lNumber, variable.get());
    m_wireEnds.clear();
    for (const DST_CArc& w : m_wires) m_wireEnds.insert({w.m_lFrom, w.m_lFromPin, w.m_lTo, w.m_lToPin});
    m_nameTwice.clear();
    std::unordered_map<std::string, int32_t> firstNumber;
    for (const DST_CFBInstance* box : m_instances) {
        const auto [first, added] = firstNumber.emplace(box->m_strName, box->m_lNumber);
        bool& twice = m_nameTwice[box->m_strName];
        // Only a different number makes a name doubled; the same number under the same name is
        // accepted. Working this out beforehand spares CheckNames a search through the instances.
        if (!added && first->second != box->m_lNumber) twice = true;
    }

    m_lLastNumber = 0;
    // New border variables are numbered above the instances here and the network variables: with
    // instances 2 and 7 and a variable 9, the first possible number is 10.
    for (const DST_CFBInstance* box : m_instances) m_lLastNumber = std::max(m_lLastNumber, box->m_lNumber);
    for (const DST_CElement* variable : networkVariables)
        m_lLastNumber = std::max(m_lLastNumber, variable->m_lNumber);

    int32_t result = 0;
    for (DST_CFBInstance* box : m_instances) {
        if (!CheckNames(*box)) return dst_msg::NAME_TWICE;
        // A single foreign source sends the whole box through the border conversion, which alone
        // checks pin range and open inputs.
        const bool foreign = std::any_of(box->m_inputs.begin(), box->m_inputs.end(),
                                         [&](const DST_CPinLink& l) { return IsForeign(*box, l.m_pOther); });
        if (!foreign) {
            ConvertLocalInputs(*box);
            continue;
        }
        const int32_t error = ConvertForeignInputs(*box);
        if (error && !result) result = error;
    }
    if (result) return result;
    for (DST_CFBInstance* box : m_instances) {
        if (!CheckNames(*box)) return dst_msg::NAME_TWICE;
        const bool foreign = std::any_of(box->m_outputs.begin(), box->m_outputs.end(),
                                         [&](const DST_CPinLink& l) { return IsForeign(*box, l.m_pOther); });
        if (foreign)
            ConvertForeignOutputs(*box);
        else
            ConvertLocalOutputs(*box);
    }
    return 0;
}
