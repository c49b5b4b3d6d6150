#include "toolchain/sfc/Gsfc_Chart.h"

#include "platform/text/Text.h"
#include "shared/poutext/DSI_CreateList.h"
#include "shared/poutext/DSI_Records.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace gsfc_msg {
std::vector<int32_t> Numbers() {
    return {NO_INITIAL_STEP,       SEVERAL_INITIAL_STEPS, STEP_WITHOUT_TRANSITION_BEFORE,
            TRANSITION_WITHOUT_STEP_BEFORE, STEP_AFTER_STEP, TRANSITION_AFTER_TRANSITION,
            TRANSITION_WITHOUT_SUCCESSOR,   ACTION_NAME_TWICE, STEP_NAME_TWICE,
            TRANSITION_NAME_TWICE, STEP_AND_TRANSITION_NAME, BAD_QUALIFIER,
            CHILD_NAME_AS_ACTION,  IL_CONDITION,          NO_SUCH_CHILD,
            NO_SUCH_VARIABLE,      NOT_A_BOOL,            BAD_ACTION_QUALIFIER,
            BOOL_AS_CODE_ACTION,   CHILD_WITH_INPUTS};
}
}  // namespace gsfc_msg

namespace {

std::vector<std::string> Names(const DSI_CNameList* list) {
    std::vector<std::string> names;
    if (list)
        for (const DSI_CNameItem& item : *list) names.push_back(item.GetName());
    return names;
}

void Prefix(std::string& name) {
    if (!name.empty() && name != GSFC_START_TRANSITION) name = GSFC_CHILD_PREFIX + name;
}

// Transitions: "__GT0" before every other name.
bool Before(const GSFC_Element& a, const GSFC_Element& b) {
    if (a.IsTransition()) {
        const bool startA = a.name == GSFC_START_TRANSITION, startB = b.name == GSFC_START_TRANSITION;
        if (startA != startB) return startA;
    }
    return a.name < b.name;
}

// The elements of a chart by name, the first of a name in chart order.
using ElementIndex = std::unordered_map<std::string, const GSFC_Element*>;

ElementIndex IndexByName(const GSFC_Chart& chart) {
    ElementIndex index;
    index.reserve(chart.size());
    for (const GSFC_Element& e : chart) index.emplace(e.name, &e);
    return index;
}

bool AnyOfKind(const ElementIndex& index, const std::vector<std::string>& names, int16_t kind) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
        const auto it = index.find(n);
        return it != index.end() && it->second->kind == kind;
    });
}

bool IsCodeAction(const GSFC_Code& code) {
    return code.language != DSI_LANGUAGE_SFC && code.language != DSI_LANGUAGE_BOO;
}

// The first duplicate name of the sorted chart, if any.
void FindDuplicate(const GSFC_Chart& chart, std::vector<GSFC_Finding>& findings) {
    std::set<std::string> steps, transitions;
    for (const GSFC_Element& e : chart) {
        std::set<std::string>& own = e.IsStep() ? steps : transitions;
        const std::set<std::string>& other = e.IsStep() ? transitions : steps;
        int32_t number = 0;
        if (own.count(e.name))
            number = e.IsStep() ? gsfc_msg::STEP_NAME_TWICE : gsfc_msg::TRANSITION_NAME_TWICE;
        else if (other.count(e.name))
            number = gsfc_msg::STEP_AND_TRANSITION_NAME;
        if (number) {
            findings.push_back({number, &e, "", false});
            return;
        }
        own.insert(e.name);
    }
}

}  // namespace

GSFC_Chart GSFC_ReadChart(const DSI_CCreateList& pass) {
    GSFC_Chart chart;
    for (const auto& record : pass.GetElementList()) {
        const auto* sfc = dynamic_cast<const DSI_CSfcRecord*>(record.get());
        if (!sfc || (sfc->GetKind() != DSI_SFC_STEP && sfc->GetKind() != DSI_SFC_TRANSITION)) continue;
        GSFC_Element e;
        e.kind = sfc->GetKind();
        e.name = sfc->GetName();
        e.first = sfc->GetX();
        e.second = sfc->GetY();
        e.initial = sfc->IsInitial();
        e.predecessors = Names(sfc->GetPrevious());
        e.successors = Names(sfc->GetNext());
        // The chart text's words are read whatever their case: "n" is N.
        for (const DSI_CSfcCode& code : sfc->GetCodeRecords())
            e.codes.push_back({code.GetLanguage(), code.GetCode(), code.GetActionName(),
                               plat::text::ToUpperAscii(code.GetQualifier())});
        chart.push_back(std::move(e));
    }
    return chart;
}

void GSFC_PrefixChildNames(GSFC_Chart& chart) {
    for (GSFC_Element& e : chart) {
        Prefix(e.name);
        for (std::string& n : e.predecessors) Prefix(n);
        for (std::string& n : e.successors) Prefix(n);
    }
}

void GSFC_SortChart(GSFC_Chart& chart) {
    for (const int16_t kind : {int16_t{1}, int16_t{2}}) {
        std::vector<size_t> places;
        std::vector<GSFC_Element> elements;
        for (size_t i = 0; i < chart.size(); ++i) {
            if (chart[i].kind != kind) continue;
            places.push_back(i);
            elements.push_back(std::move(chart[i]));
        }
        std::stable_sort(elements.begin(), elements.end(), Before);
        for (size_t i = 0; i < places.size(); ++i) chart[places[i]] = std::move(elements[i]);
    }
}

std::vector<GSFC_Finding> GSFC_CheckChart(GSFC_Chart& chart) {
    GSFC_SortChart(chart);
    std::vector<GSFC_Finding> findings;
    FindDuplicate(chart, findings);
    int32_t initial = 0;
    std::set<std::string> actions;
    const ElementIndex index = IndexByName(chart);
    for (const GSFC_Element& e : chart) {
        auto post = [&](int32_t number, const std::string& argument = "") {
            findings.push_back({number, &e, argument, false});
        };
        if (e.IsStep() && e.initial) ++initial;
        if (e.IsTransition()) {
            if (e.successors.empty()) post(gsfc_msg::TRANSITION_WITHOUT_SUCCESSOR);
            if (AnyOfKind(index, e.successors, 2)) post(gsfc_msg::TRANSITION_AFTER_TRANSITION);
        } else if (AnyOfKind(index, e.successors, 1)) {
            post(gsfc_msg::STEP_AFTER_STEP);
        }
        if (e.IsStep()) {
            // Several code records of one association carry its name in a row.
            std::string previous;
            for (const GSFC_Code& code : e.codes) {
                if (!IsCodeAction(code) || code.name.empty()) continue;
                if (code.name != previous && actions.count(code.name)) post(gsfc_msg::ACTION_NAME_TWICE, code.name);
                actions.insert(code.name);
                previous = code.name;
            }
            if (!AnyOfKind(index, e.predecessors, 2)) post(gsfc_msg::STEP_WITHOUT_TRANSITION_BEFORE);
        } else if (e.name != GSFC_START_TRANSITION && !AnyOfKind(index, e.predecessors, 1)) {
            post(gsfc_msg::TRANSITION_WITHOUT_STEP_BEFORE);
        }
    }
    if (initial == 0) findings.push_back({gsfc_msg::NO_INITIAL_STEP, nullptr, "", false});
    if (initial > 1) findings.push_back({gsfc_msg::SEVERAL_INITIAL_STEPS, nullptr, "", true});
    return findings;
}

bool GSFC_Passes(const std::vector<GSFC_Finding>& findings) {
    return std::all_of(findings.begin(), findings.end(), [](const GSFC_Finding& f) { return f.warning; });
}
