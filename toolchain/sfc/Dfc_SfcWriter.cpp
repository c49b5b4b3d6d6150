/*
 * Turns a flow chart into the text of an SFC program in two stages. Dfc_CSfcWriter picks the chart
 * objects out of the record list and has Dfc_CCheck count the structure errors; only a count of 0
 * lets Dfc_CStWriter produce the start, cycle, end and condition texts, which DFC_SfcText sets
 * into a fixed frame of three steps. A nonzero result from either stage ends the translation with
 * the SFC text empty. FcTranslationFile opens the output file and is not used by the translation
 * itself.
 */
#include "toolchain/sfc/Dfc_SfcWriter.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/sfc/Dfc_Messages.h"
#include "toolchain/sfc/Dfc_StWriter.h"
#include "platform/text/Text.h"
#include "shared/poutext/DSI_CreateList.h"
#include "shared/poutext/DSI_Records.h"

namespace {

constexpr int32_t kAny = -1;
// The descriptor part a called subprogram's symbol must have.
constexpr uint32_t kSubprogram = 0x2000;

}  // namespace

// ---------------------------------------------------------------- check

void Dfc_CCheck::Post(int32_t number, const DSI_CFcObject& o, const std::string& argument) {
    DFC_Post(m_pSink, m_pErrors, number, m_strName, o, argument);
}

// Too many incoming links are reported only with `exactly`: a step or test may be entered from
// several places, a connector or subprogram from one only.
int32_t Dfc_CCheck::CheckLinks(const DSI_CFcObject& o, int32_t successors, int32_t predecessors, bool exactly) {
    int32_t errors = 0;
    const auto& out = o.GetOutLinks();
    const int32_t outCount = static_cast<int32_t>(out.size());
    if (successors > 0) {
        if (outCount == 0) {
            Post(dfc_msg::NO_SUCCESSOR, o);
            ++errors;
        } else if (outCount > successors) {
            Post(dfc_msg::TOO_MANY_SUCCESSORS, o);
            ++errors;
        } else if (outCount < successors) {
            // Reached only when a test has a single link: if that one is the yes branch, the no
            // branch is the missing one, and the other way round.
            Post(out.front().GetTestResult() != 0 ? dfc_msg::MISSING_BRANCH_NO : dfc_msg::MISSING_BRANCH_YES, o);
            ++errors;
        }
    } else if (successors == 0 && outCount > 0) {
        Post(dfc_msg::TOO_MANY_SUCCESSORS, o);
        ++errors;
    }
    const int32_t inCount = static_cast<int32_t>(o.GetInLinks().size());
    if (predecessors > 0 && inCount == 0) {
        Post(dfc_msg::NO_PREDECESSOR, o);
        ++errors;
    } else if (exactly && predecessors != kAny && inCount > predecessors) {
        Post(dfc_msg::TOO_MANY_PREDECESSORS, o);
        ++errors;
    }
    return errors;
}

int32_t Dfc_CCheck::Check(const std::string& name, const std::vector<DSI_CFcObject*>& objects) {
    m_strName = name;
    int32_t errors = 0;
    bool begin = false, end = false;
    for (DSI_CFcObject* o : objects) {
        switch (o->GetKind()) {
        case DSI_FC_STEP: errors += CheckLinks(*o, 1, 1, false); break;
        case DSI_FC_TEST: errors += CheckLinks(*o, 2, 1, false); break;
        case DSI_FC_SUBPROGRAM: {
            errors += CheckLinks(*o, 1, 1, true);
            const std::string called = plat::text::ToUpperAscii(o->GetName());
            bool found = false;
            // Without a symbol table nothing is found, so each call is reported. The chart's
            // spelling is upper-cased before the comparison; the symbol's name is taken as it
            // stands.
            if (m_pSymbols)
                m_pSymbols->ForEach([&](cls_gclb0smb* s) {
                    if (!found && s->GetName() == called && s->Compare(kSubprogram) == 0) found = true;
                });
            if (!found) {
                Post(dfc_msg::NO_SUCH_SUBPROGRAM, *o, name);
                ++errors;
            }
            break;
        }
        case DSI_FC_CONNECTOR: errors += CheckLinks(*o, 1, 1, true); break;
        case DSI_FC_BEGIN:
            errors += CheckLinks(*o, 1, 0, true);
            begin = true;
            break;
        case DSI_FC_END: end = true; break;
        default: break;
        }
    }
    // Only the first object labelled END is checked, and only where an END is required: it needs
    // exactly one incoming link and may have none going out.
    if (m_bEndRequired && end) {
        for (DSI_CFcObject* o : objects) {
            if (o->GetLabel().rfind("END", 0) != 0) continue;
            errors += CheckLinks(*o, 0, 1, true);
            break;
        }
    }
    if (m_bEndRequired && !end) ++errors;
    if (!begin) ++errors;
    return errors;
}

// ---------------------------------------------------------------- writer

Dfc_CSfcWriter::~Dfc_CSfcWriter() = default;

// The texts are set in unchanged right before END_ACTION and END_TRANSITION, so each non-empty one
// must end in a line break, and `condition` must bring its own ';'.
std::string DFC_SfcText(const std::string& name, const std::string& start, const std::string& cycle,
                        const std::string& end, const std::string& condition) {
    std::string t = "PROGRAM " + name + "\n";
    t += "TRANSITION __GT0 \nFROM TO __GS1 :\nEND_TRANSITION\n\n";
    t += "INITIAL_STEP __GS1:\n__GA1(P1);\nEND_STEP\n\n";
    t += "TRANSITION __GT1 \nFROM __GS1 TO __GS2 :\nEND_TRANSITION\n\n";
    t += "STEP __GS2:\n__GA2(N);\nEND_STEP\n\n";
    t += "TRANSITION __GT2 \nFROM __GS2 TO __GS3 :\n " + condition + "END_TRANSITION\n\n";
    t += "STEP __GS3:\n__GA3(P1);\nEND_STEP\n\n";
    t += "ACTION __GA1:\n" + start + "END_ACTION\n\n";
    t += "ACTION __GA2:\n" + cycle + "END_ACTION\n\n";
    t += "ACTION __GA3:\n" + end + "END_ACTION\n\n";
    t += "\nEND_PROGRAM";
    return t;
}

int32_t Dfc_CSfcWriter::TranslateFlowChart(const DSI_CCreateList& pass, const std::string& name,
                                           cls_gclb0tsy* types, cls_gclb0tsy* symbols, Tov_IOutputSink* sink,
                                           ERR_CError* errors, bool endRequired, std::string& sfc) {
    sfc.clear();
    std::vector<DSI_CFcObject*> objects;
    // Records of other kinds are passed over. The pointers stay owned by `pass`, and the order of
    // its list is kept.
    for (const auto& record : pass.GetElementList())
        if (auto* o = dynamic_cast<DSI_CFcObject*>(record.get())) objects.push_back(o);
    if (const int32_t count = Dfc_CCheck(symbols, sink, errors, endRequired).Check(name, objects)) return count;
    Dfc_CStWriter st(types, symbols, sink, errors);
    st.SetLdContext(m_pLdContext);
    // The texts gathered so far go with `st` when this fails, so no partial program reaches `sfc`.
    if (const int32_t result = st.Translate(objects, name)) return result;
    sfc = DFC_SfcText(name, st.m_strStart, st.m_strCycle, st.m_strEnd, st.m_strCondition);
    return 0;
}

// ---------------------------------------------------------------- file

FcTranslationFile::~FcTranslationFile() = default;

int32_t FcTranslationFile::OpenForWrite(const std::string& name, const char* key) {
    // The null test comes first because the key is read next. Only a result of exactly 1 from
    // either call counts as open; other results become 0.
    if (key && *key == '\0')
        return m_stream.Open(name, qzc::CFile::modeCreate | qzc::CFile::modeWrite, nullptr, "") == 1 ? 1 : 0;
    return m_stream.Create(nullptr, name, nullptr, key) == 1 ? 1 : 0;
}
