/*
 * Writes the structured text that plays a flow chart cycle by cycle. Translate first gives the
 * objects that can be active their flags and labels in m_states and writes the jumps that resume
 * at the active one; WriteObject then follows the links from BEGIN and has WriteCode write the
 * code. This order is needed because jumps name labels of objects not written yet. Errors in LD
 * code are summed in m_lErrors while writing goes on; other failures stop it at once. The texts
 * are appended to, so an instance serves one chart.
 */
#include "toolchain/sfc/Dfc_StWriter.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/ladder/DSI_PouTextCompiler.h"
#include "toolchain/sfc/Dfc_Messages.h"
#include "shared/poutext/DSI_Records.h"

#include <algorithm>

using namespace gclb;

namespace {

const char* Letter(int16_t kind) {
    switch (kind) {
    case DSI_FC_STEP: return "S";
    case DSI_FC_TEST: return "T";
    case DSI_FC_SUBPROGRAM: return "U";
    case DSI_FC_BEGIN: return "BEGIN";
    case DSI_FC_END: return "END";
    default: return "";
    }
}

// Connectors and points carry no label or flag of their own; a jump to one has to be led on to a
// labelled object.
bool IsPassage(const DSI_CFcObject* o) {
    return o && (o->GetKind() == DSI_FC_CONNECTOR || o->GetKind() == DSI_FC_POINT);
}

DSI_CFcObject* FirstTarget(const DSI_CFcObject& o) {
    return o.GetOutLinks().empty() ? nullptr : o.GetOutLinks().front().GetObject();
}

std::string Goto(const std::string& label) { return "__GJ " + label + ";\n"; }

}  // namespace

std::string DFC_JumpIfActive(const std::string& active, const std::string& label) {
    return "if " + active + " then " + "__GJ" + " " + label + "; end_if;\n";
}

Dfc_CStWriter::Dfc_CStWriter(cls_gclb0tsy* types, cls_gclb0tsy* symbols, Tov_IOutputSink* sink, ERR_CError* errors)
    : m_pTypes(types), m_pSymbols(symbols), m_pSink(sink), m_pErrors(errors) {}

Dfc_CStWriter::~Dfc_CStWriter() = default;

int32_t Dfc_CStWriter::Declare(const std::string& name) {
    DSI_DeclareLocalBool(m_pSymbols, m_pTypes, name);
    return 1;
}

int32_t Dfc_CStWriter::Translate(const std::vector<DSI_CFcObject*>& objects, const std::string& name) {
    m_strName = name;
    const std::string flag = "__FCP" + name;
    Declare(flag);
    // This flag tells a calling chart that this one is running: the subprogram code in WriteCode
    // waits while it is TRUE, and the end text clears it.
    m_strStart += flag + " := TRUE;\n";
    m_strEnd += flag + " := FALSE;\n";
    const bool endReached = std::any_of(objects.begin(), objects.end(), [](const DSI_CFcObject* o) {
        const DSI_CFcObject* t = o->GetKind() == DSI_FC_CONNECTOR ? FirstTarget(*o) : nullptr;
        return t && t->GetKind() == DSI_FC_END;
    });
    std::string dispatch;
    for (DSI_CFcObject* o : objects) {
        State& s = m_states[o];
        const std::string n = std::to_string(o->GetNumber());
        const std::string letter = Letter(o->GetKind());
        switch (o->GetKind()) {
        case DSI_FC_STEP:
        case DSI_FC_TEST:
            // For step number 3 the names are __ORKFCM_S3, __ORKFC_S3 and __LG_S3. The cycle text
            // clears the memory flag ahead of the step jumps but leaves the active flag alone, so
            // the active flag carries the place in the chart from one cycle to the next.
            s.memory = "__ORKFCM_" + letter + n;
            Declare(s.memory);
            m_strCycle += s.memory + " := FALSE;\n";
            [[fallthrough]];
        case DSI_FC_SUBPROGRAM:
            s.active = "__ORKFC_" + letter + n;
            Declare(s.active);
            s.label = "__LG_" + letter + n;
            // Collected apart, so that these jumps stand behind the lines that clear the memory
            // flags.
            dispatch += DFC_JumpIfActive(s.active, s.label);
            break;
        case DSI_FC_BEGIN:
            s.active = "__ORKFCBEGIN";
            Declare(s.active);
            m_strStart += s.active + " := TRUE;\n";
            s.label = "__LG_" + letter + n;
            m_strCycle += DFC_JumpIfActive(s.active, s.label);
            break;
        case DSI_FC_END:
            s.active = "__ORKFCEND";
            Declare(s.active);
            // An END can also be entered through a connector that leads to it, even with no
            // incoming links listed. If neither holds, it gets no label and the condition is
            // FALSE, so the chart does not end by itself.
            if (!o->GetInLinks().empty() || endReached) {
                m_strCondition = s.active + ";\n";
                m_strStart += s.active + " := FALSE;\n";
                s.label = "__LG_" + letter + n;
                m_strCycle += DFC_JumpIfActive(s.active, s.label);
            } else {
                m_strCondition = "FALSE;\n";
            }
            break;
        default: break;
        }
    }
    // With no active flag set, the cycle text stops here; the code below is entered only by a
    // jump.
    m_strCycle += dispatch + "return;\n" + "\n";

    const auto begin = std::find_if(objects.begin(), objects.end(), [](const DSI_CFcObject* o) {
        return o->GetLabel().rfind("BEGIN", 0) == 0;
    });
    if (begin == objects.end()) return 1;
    const State& b = m_states[*begin];
    m_strCycle += "__GL " + b.label + ";" + "\n" + b.active + " := FALSE;\n";
    DSI_CFcObject* first = FirstTarget(**begin);
    if (!first) return 1;
    if (!IsPassage(first)) m_strCycle += Goto(m_states[first].label);
    m_strCycle += "\n";
    const int32_t failed = WriteObject(first);
    return failed ? failed : m_lErrors;
}

int32_t Dfc_CStWriter::WriteObject(DSI_CFcObject* object) {
    State& s = m_states[object];
    if (s.visited) return 0;
    const int16_t kind = object->GetKind();
    // A point stays unmarked, so every path that leads to it writes its jump again. For other
    // objects the mark ends loops in the chart.
    if (kind != DSI_FC_POINT) s.visited = true;
    if ((kind >= DSI_FC_STEP && kind <= DSI_FC_POINT) || kind == DSI_FC_END)
        if (const int32_t failed = WriteCode(*object)) return failed;
    for (const DSI_CLinkPoint& link : object->GetOutLinks()) {
        DSI_CFcObject* target = link.GetObject();
        if (!target) continue;
        // Tests, points, ENDs and connectors get their way on from WriteCode. Only the remaining
        // kinds need a jump here, and only to an object with a label.
        const bool branching = kind == DSI_FC_TEST || kind == DSI_FC_POINT || kind == DSI_FC_END;
        if (!branching && kind != DSI_FC_CONNECTOR && !IsPassage(target))
            m_strCycle += Goto(m_states[target].label) + "\n";
        // Tells a connector what it was entered from. It is set for each link just before the
        // descent, as deeper calls overwrite it.
        m_nKind = kind;
        if (const int32_t failed = WriteObject(target)) return failed;
    }
    return 0;
}

std::string Dfc_CStWriter::Pragma(const DSI_CFcObject& o) const {
    const std::string reference = o.GetLabel().empty() ? std::string() : o.GetLabel().substr(0, 1);
    // The item's name is free text: a "*)" in it would end the comment and
    // leave the rest of the name to be compiled as code, and a "(*" would
    // open one where comments nest. A blank goes between the two signs.
    std::string name;
    for (const char c : o.GetName()) {
        if (!name.empty() && ((name.back() == '*' && c == ')') || (name.back() == '(' && c == '*'))) name += ' ';
        name += c;
    }
    return "(*#block=" + reference + "," + std::to_string(o.GetNumber()) + "," + name + "*)\n" +
           "(*#line=1*)\n";
}

// Follows first links from connectors and points to an object with a label. An empty result means
// the way ends before one.
std::string Dfc_CStWriter::TargetLabel(const DSI_CFcObject* object) const {
    // A loop of connectors and junctions ends after as many steps as objects.
    for (size_t guard = 0; IsPassage(object) && guard <= m_states.size(); ++guard) object = FirstTarget(*object);
    const auto found = object ? m_states.find(object) : m_states.end();
    return found == m_states.end() ? std::string() : found->second.label;
}

int32_t Dfc_CStWriter::WriteCode(DSI_CFcObject& o) {
    const State& s = m_states[&o];
    const int16_t kind = o.GetKind();
    if (!IsPassage(&o)) m_strCycle += "__GL " + s.label + ";\n" + s.active + " := TRUE;\n";
    // The active flag is already TRUE when this return is taken. In a loop S3, T4, S3 the second
    // arrival finds the memory flag set and returns, and the next cycle jumps to __LG_S3 again, so
    // a loop runs one round per cycle instead of holding the cycle.
    if (kind == DSI_FC_STEP || kind == DSI_FC_TEST)
        m_strCycle += "if " + s.memory + " then return; end_if;\n" + s.memory + " := TRUE;\n";
    switch (kind) {
    case DSI_FC_STEP: {
        m_strCycle += Pragma(o);
        if (o.GetLanguage() == DSI_LANGUAGE_IL) {
            m_strCycle += "#info= IL\n" + o.GetCode() + "#end_info\n";
        } else if (o.GetLanguage() == DSI_LANGUAGE_RVL) {
            std::string st;
            m_lErrors += TranslateLdCode(o, 4, "", st);
            m_strCycle += st;
        } else {
            m_strCycle += o.GetCode();
        }
        m_strCycle += s.active + " := FALSE;\n";
        break;
    }
    case DSI_FC_TEST: return WriteTest(o);
    case DSI_FC_SUBPROGRAM: {
        const std::string& p = o.GetName();
        const std::string flag = "__FCP" + p;
        // The active flag is cleared only behind end_if, so both returns keep the object active:
        // first the subprogram is started, then its flag is waited for, and once that is clear the
        // subprogram is killed and the chart moves on.
        m_strCycle += " if gstatus (" + p + " ) = 0 then\n" + flag + " := TRUE;\n" + " gstart (" + p +
                      ") ; \n return; \n" + "elsif " + flag + " then \n return;\n else " + "gkill(" + p +
                      ");\n end_if;\n" + s.active + " := FALSE;\n";
        break;
    }
    case DSI_FC_CONNECTOR: {
        const DSI_CFcObject* target = FirstTarget(o);
        if (!target) return 1;
        // After a test no jump is needed, since WriteTest has already sent both branches to their
        // final labels.
        if (m_nKind != DSI_FC_TEST) m_strCycle += Goto(TargetLabel(target)) + "\n";
        break;
    }
    case DSI_FC_POINT: m_strCycle += Goto(TargetLabel(&o)); break;
    case DSI_FC_END: m_strCycle += "return;\n"; break;
    default: break;
    }
    return 0;
}

int32_t Dfc_CStWriter::WriteTest(DSI_CFcObject& o) {
    const State& s = m_states[&o];
    const std::string result = "__FCTEST" + std::to_string(o.GetNumber());
    Declare(result);
    const std::string& code = o.GetCode();
    const std::string always = result + " := TRUE;\n";
    std::string statement;
    switch (o.GetLanguage()) {
    case DSI_LANGUAGE_IL:
        statement = code.empty() ? always : Pragma(o) + "#info= IL\n" + code + "ST " + result + "\n" + "#end_info\n";
        break;
    case DSI_LANGUAGE_ST: statement = code.empty() ? always : result + " := " + "\n" + Pragma(o) + code + ";\n"; break;
    default: {
        std::string st = code;
        if (o.GetLanguage() == DSI_LANGUAGE_RVL) {
            st.clear();
            // With LD errors `st` is empty and the test is written as TRUE, but the error count
            // makes Translate return nonzero, and TranslateFlowChart then drops the text.
            m_lErrors += TranslateLdCode(o, 3, result, st);
        }
        statement = st.empty() ? always : Pragma(o) + st + ";\n";
        break;
    }
    }
    m_strCycle += statement + s.active + " := FALSE;\n";
    const auto& links = o.GetOutLinks();
    const DSI_CFcObject* first = links.size() > 0 ? links[0].GetObject() : nullptr;
    const DSI_CFcObject* second = links.size() > 1 ? links[1].GetObject() : nullptr;
    // Only the first link's test result is read. With a no link to S5 followed by a yes link to S6
    // it is 0, so the second is the yes branch: `yes` is __LG_S6 and `no` is __LG_S5.
    const bool firstIsYes = !links.empty() && links[0].GetTestResult() != 0;
    const std::string yes = TargetLabel(firstIsYes ? first : second);
    const std::string no = TargetLabel(firstIsYes ? second : first);
    m_strCycle += "if " + result + " then " + Goto(yes) + " else " + "__GJ " + no + "; end_if;\n";
    return 0;
}

int32_t Dfc_CStWriter::TranslateLdCode(const DSI_CFcObject& object, int32_t mode, const std::string& result,
                                       std::string& st) {
    st.clear();
    if (object.GetCode().empty()) return 0;
    if (!m_pLdContext) {
        DFC_Post(m_pSink, m_pErrors, dfc_msg::LD_WITHOUT_COMPILE, m_strName, object, "");
        return 1;
    }
    DSI_CPouTextCompiler ld(*m_pLdContext);
    ld.SetName(result, object.GetNumber());
    ld.Compile(object.GetCode(), mode, "", nullptr, nullptr);
    m_lWarnings += ld.GetWarningCount();
    // Callers add this count to m_lErrors and carry on, so LD errors in further objects are found
    // in the same run.
    if (ld.GetErrorCount() != 0) return ld.GetErrorCount();
    st = ld.GetOutput();
    return 0;
}
