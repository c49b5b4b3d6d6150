// The SFC compile of the POU compiler: a chart from the reader's records to
// one compiled element per step and per transition.
//
// Four stages: a child SFC (an SFC function block) has its names prefixed;
// the chart is sorted and checked; every step and transition gets its state
// variable (a program's local, or a member of the block's type declared by
// the build from the auto-instantiation items); then each step's actions are
// compiled qualifier by qualifier and each transition's condition as an
// assignment to its receptivity.
#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/compiler/Gctr_PouCompiler.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/sfc/Gcst_Rename.h"
#include "platform/text/Text.h"
#include "shared/poutext/DSI_CreateList.h"
#include "shared/poutext/DSI_Records.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

using namespace gclb;

namespace {

// Bits shared by the state variables that a program's chart declares in the symbol table. The
// variables of a block do not use them, since they are handed over as auto-instantiation items.
constexpr uint32_t kStateVariable = OBJ_V | STO_L | GEN_O | ATT_INTERN;
constexpr uint32_t kStepVariable = kStateVariable | ACC_R | DC_STEP;
constexpr uint32_t kTransitionVariable = kStateVariable | ACC_W | DC_TRANS;

// The qualifier passes of a step, in their order.
constexpr const char* kPasses[] = {"BOOL", "N", "P1", "S", "P0", "R"};

// Whether an action's qualifier is one a pass takes ("P" counts as "P1"):
// the timed ones (L, D, SD, DS, SL) are not, since no action of a chart
// runs for a time.
// The word of a qualifier, which a timed one follows with its time ("L,T#5s").
std::string QualifierWord(const std::string& qualifier) { return qualifier.substr(0, qualifier.find(',')); }

// The search starts behind "BOOL", which names a pass and is not a qualifier an action may carry.
bool IsPassQualifier(const std::string& qualifier) {
    return qualifier == "P" || std::find(std::begin(kPasses) + 1, std::end(kPasses), qualifier) != std::end(kPasses);
}

GSFC_Code StCode(const std::string& qualifier, const std::string& code) {
    return {DSI_LANGUAGE_ST, code, "", qualifier};
}

// Joins the code of two passes that end up in the same list of a step. The first list is taken
// over whole and later ones are appended behind it, so the order of the passes is the order of the
// code. Once list is set, more must not be null.
void Extend(std::unique_ptr<GCOB_CiList>& list, std::unique_ptr<GCOB_CiList> more) {
    if (!list)
        list = std::move(more);
    else
        list->splice(list->end(), *more);
}

}  // namespace

// Runs the stages in order and returns the error count of the compile so far. The prefixing has to
// come first, because the check, the state variables and the compiled elements all take their
// names from the chart. A pass without a header is handled as a program.
int32_t cls_gctr0pou::CompileSfc(const DSI_CCreateList& pass) {
    const DSI_CPouHeader* header = pass.GetHeader();
    m_bBlock = header && header->GetKind() == DSI_POU_FUNCTION_BLOCK;
    GSFC_Chart chart = GSFC_ReadChart(pass);
    if (m_bBlock) GSFC_PrefixChildNames(chart);
    if (!CheckChart(chart)) return m_lErrors;
    if (!DeclareStateVariables(chart, m_bBlock)) return m_lErrors;
    CompileChart(chart, m_bBlock);
    return m_lErrors;
}

// Posts one message placed at an element of the chart; with a null element the place stays empty
// and only the POU is named. It counts nothing, so the caller does that.
void cls_gctr0pou::ReportAt(const GSFC_Element* element, int32_t number, const std::string& argument) {
    // The element is the whole place: the context's block name is left from
    // an earlier action or diagram and names nothing of the chart.
    gctr_msg::Place place;
    if (element) place = {element->name, element->first, element->second, "", 0};
    gctr_msg::Post(m_rCtx, number, argument, place, m_pRequest->m_strPouName);
}

// Reports every finding before it decides, so the user sees them all in one compile. Warnings are
// counted apart, and the verdict comes from GSFC_Passes and not from the error count.
bool cls_gctr0pou::CheckChart(GSFC_Chart& chart) {
    const std::vector<GSFC_Finding> findings = GSFC_CheckChart(chart);
    for (const GSFC_Finding& f : findings) {
        ReportAt(f.element, f.number, f.argument);
        if (f.warning)
            ++m_lWarnings;
        else
            CountError();
    }
    return GSFC_Passes(findings);
}

// A block only queues items in m_oAin, while a program gets real symbols in its table. False ends
// the compile, but only a name clash counts an error here: a missing table or block type returns
// without a message.
bool cls_gctr0pou::DeclareStateVariables(const GSFC_Chart& chart, bool block) {
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    cls_gclb0tsy* types = m_rCtx.GetTypeTable();
    if (!table || !types) return false;
    if (block) {
        // Names the symbol table does not know are skipped. A known instance CH is queued with its
        // symbol's name as type and "__CH" as member name. This happens before the type test
        // below, so the items stay queued when that test fails.
        if (m_pInstances)
            for (const std::string& name : *m_pInstances)
                if (const cls_gclb0smb* s = table->FindByName(name))
                    m_oAin.AddItem("FB", s->GetName(), GSFC_CHILD_PREFIX + name);
        const std::string pou = plat::text::ToUpperAscii(m_pRequest->m_strPouName);
        // Without its type the block gets no members: nothing to compile.
        if (!types->FindByName(pou) || !table->FindByName(pou)) return false;
        // Kind 1 is a step and kind 2 a transition. Two walks over the chart queue all steps ahead
        // of all transitions, whatever their order in the chart.
        for (const int16_t kind : {int16_t{1}, int16_t{2}})
            for (const GSFC_Element& e : chart)
                if (e.kind == kind)
                    m_oAin.AddItem("VAR", kind == 1 ? "_STEP_TYPE" : "_TRANSITION_TYPE",
                                   plat::text::ToUpperAscii(e.name));
        return true;
    }
    cls_gclb0smb* stepType = types->FindByName("_STEP_TYPE");
    cls_gclb0smb* transitionType = types->FindByName("_TRANSITION_TYPE");
    for (const GSFC_Element& e : chart) {
        const std::string name = plat::text::ToUpperAscii(e.name);
        // Names are compared in upper case, so "s1" clashes with a declared "S1". Each state
        // variable is added to this same table, so a name used by an earlier element of the chart
        // clashes as well.
        if (table->FindByName(name)) {
            ReportAt(&e, e.IsStep() ? gsfc_msg::STEP_NAME_TWICE : gsfc_msg::TRANSITION_NAME_TWICE, "");
            CountError();
            return false;
        }
        cls_gclb0smb* type = e.IsStep() ? stepType : transitionType;
        cls_gclb0smb* v = table->NewSymbol(OBJ_V);
        v->SetCode(e.IsStep() ? kStepVariable : kTransitionVariable);
        v->put_text(name);
        v->SetTypeSymbol(type);
        v->SetStoredTypeNumber(type ? type->GetNumber() : 0);
        v->ComputeSize();
        // Falls back to the size of the type when the computed size is zero. The type can be null
        // when the type table lacks it; then its number is stored as 0 and the size is left alone.
        if (v->GetSize() == 0 && type) v->SetSize(type->GetSize());
        // The number is taken from the count as it stands just before Add, so these two lines must
        // keep their order.
        v->SetNumber(table->GetCount());
        table->Add(v);
    }
    return true;
}

// Fills m_elements with all steps in chart order, followed by all transitions. The action records
// of the steps are rewritten on the way, which is why the chart is not const.
void cls_gctr0pou::CompileChart(GSFC_Chart& chart, bool block) {
    for (GSFC_Element& e : chart) {
        if (!e.IsStep()) continue;
        // Name and position go into the context before any code is handled, since RenameChartText
        // and the messages of the actions take their place from there.
        m_rCtx.SetSourceName(e.name);
        m_rCtx.SetObjPos(e.first, e.second);
        std::unique_ptr<DCP_CSfcObject> step = CreateElement(DCP_KIND_STEP);
        step->SetPredecessors(e.predecessors);
        step->SetSuccessors(e.successors);
        step->SetName(e.name);
        if (e.codes.empty()) {
            step->SetCode(std::make_unique<GCOB_CiList>(), e.name, "");
        } else {
            // Must run before the passes, which compile these texts. ST that the passes generate
            // themselves is added later and does not go through the renaming.
            if (block)
                for (GSFC_Code& code : e.codes)
                    if (code.language == DSI_LANGUAGE_ST && !code.code.empty())
                        m_lErrors += RenameChartText(code.code, chart);
            // A qualifier such as "L,T#5s" equals no pass name, so the passes would skip the
            // action without a word. It is therefore refused here.
            RefuseTimedQualifiers(e.codes);
            // The order of the passes matters. "BOOL" and "N" append P1 and P0 records, which the
            // later passes must still find. "S" and "R" turn child actions into P1 and P0 records,
            // and since the P1 and P0 passes are over by then, these are not compiled twice.
            for (const char* q : kPasses) CompileActionPass(*step, e.codes, q);
        }
        m_elements.push_back(std::move(step));
    }
    for (GSFC_Element& e : chart) {
        if (!e.IsTransition()) continue;
        std::unique_ptr<DCP_CSfcObject> transition = CreateElement(DCP_KIND_TRANSITION);
        transition->SetPredecessors(e.predecessors);
        transition->SetSuccessors(e.successors);
        transition->SetName(e.name);
        m_rCtx.SetSourceName(e.name);
        // The last action of the steps left its name in the context; a condition has none.
        m_rCtx.SetBlockName("");
        m_rCtx.SetObjPos(e.first, e.second);
        // Only the first code record is the condition. A transition without one, or with an empty
        // text, is still added to the elements but gets no code.
        if (!e.codes.empty() && !e.codes.front().code.empty()) {
            GSFC_Code& condition = e.codes.front();
            std::string text = condition.code;
            if (condition.language == DSI_LANGUAGE_ST) {
                if (block) m_lErrors += RenameChartText(text, chart);
                // For T1 with the condition "a AND b" this gives "T1.R:=a AND b;". The renaming
                // comes before the wrapping, so it sees the user's text and not the transition's
                // own name. Since text is a copy, the chart keeps the condition as written.
                text = e.name + ".R" + ":=" + text + ";";
            } else if (condition.language == DSI_LANGUAGE_IL) {
                ReportMessage(gsfc_msg::IL_CONDITION, "");
                CountError();
            }
            CompileElement(*transition, text, condition.language, e.name, condition.qualifier);
        }
        m_elements.push_back(std::move(transition));
    }
}

void cls_gctr0pou::RefuseTimedQualifiers(std::vector<GSFC_Code>& actions) {
    // A boolean action's qualifier is checked by its expansion.
    for (const GSFC_Code& action : actions) {
        if (action.language == DSI_LANGUAGE_BOO || IsPassQualifier(action.qualifier)) continue;
        m_rCtx.SetBlockName(action.name);
        // The time is cut off for the message, so "L,T#5s" is reported as "L". A child SFC and a
        // code action have different message numbers.
        ReportMessage(action.language == DSI_LANGUAGE_SFC ? gsfc_msg::BAD_QUALIFIER : gsfc_msg::BAD_ACTION_QUALIFIER,
                      action.name, QualifierWord(action.qualifier));
        CountError();
    }
}

// Compiles the actions whose qualifier is q and attaches the result to the step. The compiler
// writes its instructions to the output file, so the pass notes where the file ends, compiles, and
// reads back what was added behind that point. Without an output file nothing is done.
void cls_gctr0pou::CompileActionPass(DCP_CSfcObject& step, std::vector<GSFC_Code>& actions, const std::string& q) {
    std::FILE* file = m_rCtx.Out().GetFile();
    if (!file) return;
    std::fseek(file, 0, SEEK_END);
    const long position = std::ftell(file);
    bool compiled = false;
    // Records appended during the pass are visited after the others.
    for (size_t i = 0; i < actions.size();) {
        GSFC_Code& action = actions[i];
        m_rCtx.SetBlockName(action.name);
        const bool pulse = action.qualifier == "P";
        const std::string effective = pulse ? "P1" : action.qualifier;
        bool removed = false;
        // Not tied to q, so the first pass already expands these records, ahead of the passes that
        // compile the result.
        if (!pulse && action.language == DSI_LANGUAGE_BOO) {
            // A copy, because the erase destroys the record and the expansion then appends to the
            // same vector.
            const GSFC_Code flag = action;
            actions.erase(actions.begin() + static_cast<long>(i));
            CheckBooleanAction(flag, &actions);
            continue;
        }
        if (!pulse && effective == q) {
            cls_gclb0smb* child = FindChildSfc(action.name);
            // Copied because the record is overwritten or erased below while its name is still
            // needed.
            const std::string name = action.name;
            if (action.language != DSI_LANGUAGE_SFC) {
                if (child) {
                    ReportMessage(gsfc_msg::CHILD_NAME_AS_ACTION, name);
                    CountError();
                }
                // A code action that reaches this point with S or R is an error, as only a child
                // SFC or a boolean can be set or reset.
                if (effective != "N" && effective != "P0" && effective != "P1") {
                    ReportMessage(gsfc_msg::BAD_ACTION_QUALIFIER, name, QualifierWord(action.qualifier));
                    CountError();
                } else if (effective == "N") {
                    CheckBooleanAction(action, nullptr);
                }
            } else if (effective != "S" && effective != "R" && effective != "N") {
                ReportMessage(gsfc_msg::BAD_QUALIFIER, name, QualifierWord(action.qualifier));
                CountError();
            } else if (!child) {
                ReportMessage(gsfc_msg::NO_SUCH_CHILD, name);
                CountError();
            } else if (child->GetInputCount() > 0) {
                ReportMessage(gsfc_msg::CHILD_WITH_INPUTS, name);
                CountError();
            } else if (effective == "N") {
                // An N child lives as long as its step: for CH, "GSTART (CH);" goes to P1 and
                // "GKILL (CH);" to P0. The push may move the vector, so the reference action must
                // not be used from here on.
                actions.push_back(StCode("P1", "GSTART (" + name + ");"));
                actions.push_back(StCode("P0", "GKILL (" + name + ");"));
                actions.erase(actions.begin() + static_cast<long>(i));
                removed = true;
            } else {
                // S becomes a P1 start and R a P0 kill, in place, so the index still points at the
                // record and it is compiled below.
                const bool start = effective == "S";
                action = StCode(start ? "P1" : "P0", std::string(start ? "GSTART (" : "GKILL (") + name + ");");
                action.name = name;
            }
        }
        if (removed) continue;
        // A record rewritten in this pass still compiles under the qualifier
        // it had when the pass took it.
        if (effective == q) {
            CompileSection(actions[i].code, actions[i].language, GCTR_SECTION_ACTION);
            compiled = true;
        }
        ++i;
    }
    // The error count covers the whole compile, so after an error in an earlier step no later code
    // is attached either. A pass that compiled nothing leaves the lists of the step as they were.
    if (m_lErrors != 0 || !compiled) return;
    std::unique_ptr<GCOB_CiList> list = ReadBackInstructions(position);
    // S shares the list of P1 and R that of P0, matching the records they are rewritten to. P1
    // code stands ahead of S code, and P0 code ahead of R code.
    if (q == "P1" || q == "S")
        Extend(step.m_pCodeP1, std::move(list));
    else if (q == "P0" || q == "R")
        Extend(step.m_pCodeP0, std::move(list));
    else
        Extend(step.m_pCodeN, std::move(list));
    OnCodeListAttached(step, q);
}

// Works in two modes. With a record list it expands a boolean action into ST assignments appended
// to that list. With null it only tests the name of an N code action: finding no variable is the
// good case, and a name that does find one is an error.
void cls_gctr0pou::CheckBooleanAction(const GSFC_Code& action, std::vector<GSFC_Code>* actions) {
    const cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    const std::string upper = plat::text::ToUpperAscii(action.name);
    const cls_gclb0smb* variable = table ? table->FindByName(upper) : nullptr;
    // In a block the variable may be a member of the POU symbol, so that is tried when the symbol
    // table has no such name.
    if (!variable && m_bBlock)
        if (const cls_gclb0smb* pou = m_rCtx.GetPou()) variable = pou->FindLocal(upper);
    if (!variable) {
        if (actions) {
            ReportMessage(gsfc_msg::NO_SUCH_VARIABLE, action.name);
            CountError();
        }
        return;
    }
    if (variable->GetType() != T_BOOL) {
        ReportMessage(gsfc_msg::NOT_A_BOOL, action.name);
        CountError();
        return;
    }
    if (!actions) {
        ReportMessage(gsfc_msg::BOOL_AS_CODE_ACTION, action.name);
        CountError();
        return;
    }
    // For a variable V, N gives "V:= TRUE;" in P1 and "V:= FALSE;" in P0, while S and R give a
    // single P1 record. A boolean R thus differs from the R of a child, which goes to P0.
    const std::string set = action.name + ":= TRUE;\n", reset = action.name + ":= FALSE;\n";
    if (action.qualifier == "S") {
        actions->push_back(StCode("P1", set));
    } else if (action.qualifier == "R") {
        actions->push_back(StCode("P1", reset));
    } else if (action.qualifier == "N") {
        actions->push_back(StCode("P1", set));
        actions->push_back(StCode("P0", reset));
    } else {
        ReportMessage(gsfc_msg::BAD_QUALIFIER, action.name, QualifierWord(action.qualifier));
        CountError();
    }
}

// Finds the symbol of the child SFC an action names, or null. In a block BLK the action "ch" is
// searched as "BLK.__CH", in a program as "CH". When the block's members have no match, the symbol
// table is searched for the same full name.
cls_gclb0smb* cls_gctr0pou::FindChildSfc(const std::string& action) const {
    const cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    if (!table) return nullptr;
    std::string searched = plat::text::ToUpperAscii(action);
    const cls_gclb0smb* pou = m_rCtx.GetPou();
    if (m_bBlock && pou && pou->HasIndex()) {
        searched = pou->GetName() + "." + GSFC_CHILD_PREFIX + searched;
        // The children of an SFC block are instance members of the block,
        // declared before its compile.
        for (int32_t i = 0; i < pou->GetLocalCount(); ++i)
            if (cls_gclb0smb* local = pou->GetLocal(i);
                local && local->GetObject() == gclb::OBJ_O && local->GetType() == T_CHILD && local->GetName() == searched)
                return local;
    }
    cls_gclb0smb* found = nullptr;
    table->ForEach([&](cls_gclb0smb* s) {
        // ForEach visits the whole table, so the test of found keeps the first match.
        if (!found && s->IsChartLinkVar() && s->GetType() == T_CHILD && s->GetName() == searched) found = s;
    });
    return found;
}

// Collects the names the user writes without prefix and has the text rewritten. Returns 1 on a
// refusal, which the callers add to the error count themselves, as the renamer only posts the
// message.
int32_t cls_gctr0pou::RenameChartText(std::string& text, const GSFC_Chart& chart) {
    std::vector<std::string> steps, members;
    // Chart names may already carry the prefix, but the user's text does not: "__S1" is listed as
    // "S1".
    for (const GSFC_Element& e : chart)
        if (e.IsStep()) steps.push_back(e.name.rfind(GSFC_CHILD_PREFIX, 0) == 0 ? e.name.substr(2) : e.name);
    // A child's name after the dot, without its prefix.
    auto member = [&](std::string name) {
        // Reduces "BLK.__CH" to "CH". A child found both in the symbol table and among the block's
        // members is listed twice, which does no harm because the renamer keeps sets.
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) name = name.substr(dot + 1);
        if (name.rfind(GSFC_CHILD_PREFIX, 0) == 0) name = name.substr(2);
        members.push_back(name);
    };
    if (const cls_gclb0tsy* table = m_rCtx.GetSymbolTable()) {
        table->ForEach([&](cls_gclb0smb* s) {
            if (s->IsChartLinkVar() && s->GetType() == T_CHILD && (s->GetCode() & MASK_STORAGE) == STO_L)
                member(s->GetName());
        });
    }
    // The block's child instances: its members of type _CHILD ("BLK.__CH"),
    // which the build declares in the type table.
    if (const cls_gclb0smb* pou = m_rCtx.GetPou())
        for (int32_t i = 0; i < pou->GetLocalCount(); ++i)
            if (const cls_gclb0smb* local = pou->GetLocal(i);
                local && local->GetObject() == OBJ_O && local->GetType() == T_CHILD)
                member(local->GetName());
    cls_gcst0ren rename;
    rename.m_pSymbols = m_rCtx.GetSymbolTable();
    rename.m_pSink = m_rCtx.GetOutputSink();
    rename.m_pErrors = m_pErrors;
    rename.m_strSource = m_rCtx.GetSourceName();
    rename.m_strPou = m_pRequest->m_strPouName;
    rename.m_lFirst = m_rCtx.GetObjPos1();
    rename.m_lSecond = m_rCtx.GetObjPos2();
    rename.m_lNumber = gsfc_msg::STEP_NAME_TWICE;
    return rename.Rewrite(text, steps, members);
}
