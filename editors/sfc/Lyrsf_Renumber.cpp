#include "editors/sfc/Lyrsf_Renumber.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_Dlgs.h"
#include "database/server/Ruk_CDataServer.h"
#include "controls/Bosk/BoskEditor.h"
#include "shared/editor/Lyrsf_Filter.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

namespace {

// The whole name of an element, with its comment (a transition keeps the
// comment in its name cell; its name is the leading name only).
std::string FullName(const Lyrsf_CElt* e) {
    if (e->GetKind() == Lyrsf_CElt::KIND_TRANSITION) return static_cast<const Lyrsf_CTrs*>(e)->GetNameCell();
    return e->GetName();
}

bool TakesPart(const Lyrsf_CElt* e, int32_t kind) {
    if (e->GetKind() != kind) return false;
    const std::string name = FullName(e);
    return kind == Lyrsf_CElt::KIND_STEP ? Lyrsf_CFilter::IsStepName(name) != 0
                                         : Lyrsf_CFilter::IsTransitionName(name) != 0;
}

// The name part of a name with an optional comment.
std::string NamePart(const std::string& name, std::string* comment = nullptr) {
    std::string part, rest;
    if (!Lyrsf_CFilter::SplitNameComment(name, part, rest)) {
        part = name;
        rest.clear();
    }
    if (comment) *comment = rest;
    return part;
}

}  // namespace

Lyrsf_CEltList Lyrsf_CRenumber::CollectNumbered(const Lyrsf_CEltList& chart, int32_t kind) {
    Lyrsf_CEltList ordered;
    for (Lyrsf_CElt* e : chart) {
        if (!TakesPart(e, kind)) continue;
        const Lyrsf_Point p = e->GetPosition();
        auto at = ordered.begin();
        while (at != ordered.end()) {
            const Lyrsf_Point q = (*at)->GetPosition();
            if (q.y > p.y || (q.y == p.y && q.x >= p.x)) break;
            ++at;
        }
        ordered.insert(at, e);
    }
    return ordered;
}

std::vector<int32_t> Lyrsf_CRenumber::RunKind(const Lyrsf_CEltList& chart, int32_t kind) {
    const Lyrsf_CEltList ordered = CollectNumbered(chart, kind);
    if (ordered.empty()) return {};
    // The old numbers are read before any name changes: a name put aside
    // for a clash ("__S1") no longer carries its number.
    std::unordered_map<const Lyrsf_CElt*, int32_t> oldNumber;
    for (const Lyrsf_CElt* e : ordered) oldNumber[e] = Lyrsf_CFilter::GetNameNumber(NamePart(FullName(e)));
    std::unordered_set<const Lyrsf_CElt*> pending(ordered.begin(), ordered.end());
    // The elements of the kind by the name part of their names, for the
    // clash test (kept up to date as names change).
    std::unordered_multimap<std::string, Lyrsf_CElt*> byName;
    for (Lyrsf_CElt* e : chart)
        if (e->GetKind() == kind) byName.emplace(NamePart(FullName(e)), e);
    auto rename = [&byName](Lyrsf_CElt* e, const std::string& name) {
        const std::string before = NamePart(FullName(e));
        for (auto [it, end] = byName.equal_range(before); it != end; ++it)
            if (it->second == e) {
                byName.erase(it);
                break;
            }
        e->SetName(name);
        byName.emplace(NamePart(name), e);
    };

    const char* prefix = kind == Lyrsf_CElt::KIND_STEP ? (m_bGeneration3 ? "GS" : "S") : (m_bGeneration3 ? "GT" : "T");
    std::vector<int32_t> table(1, 0);
    auto give = [&](Lyrsf_CElt* e) {
        const int32_t n = static_cast<int32_t>(table.size());
        const std::string number = prefix + std::to_string(n);
        // Another element of the kind already named so steps aside first,
        // so that no two elements end with one name; one still to be
        // renumbered gets its own number later.
        std::vector<Lyrsf_CElt*> clashing;
        for (auto [it, end] = byName.equal_range(number); it != end; ++it)
            if (it->second != e) clashing.push_back(it->second);
        for (Lyrsf_CElt* other : clashing) rename(other, "__" + FullName(other));
        std::string comment;
        NamePart(FullName(e), &comment);
        rename(e, comment.empty() ? number : number + " " + comment);
        table.push_back(oldNumber[e]);
        pending.erase(e);
    };
    for (Lyrsf_CElt* head : ordered) {
        if (!pending.count(head)) continue;
        give(head);
        // Following the flow below it: the first collected is the element
        // itself.
        Lyrsf_CEltList below;
        head->CollectDownward(kind, below);
        for (size_t i = 1; i < below.size(); ++i)
            if (pending.count(below[i])) give(below[i]);
    }
    return table;
}

bool Lyrsf_CRenumber::Run(const Lyrsf_CEltList& chart) {
    const std::vector<int32_t> transitions = RunKind(chart, Lyrsf_CElt::KIND_TRANSITION);
    m_stepTable = RunKind(chart, Lyrsf_CElt::KIND_STEP);
    if (!m_stepTable.empty()) {
        const int32_t count = static_cast<int32_t>(m_stepTable.size());
        for (Lyrsf_CElt* e : chart) {
            if (e->GetKind() == Lyrsf_CElt::KIND_STEP)
                static_cast<Lyrsf_CStep*>(e)->GetParam().RenumberStepReferences(m_stepTable.data(), count);
            else if (e->GetKind() == Lyrsf_CElt::KIND_TRANSITION)
                static_cast<Lyrsf_CTrs*>(e)->GetParam().RenumberStepReferences(m_stepTable.data(), count);
        }
    }
    return !transitions.empty() || !m_stepTable.empty();
}

Lyrsf_CElt* Lyrsf_RenameTarget(const Lyrsf_CEltList& selection) {
    Lyrsf_CElt* target = nullptr;
    for (Lyrsf_CElt* e : selection) {
        if (e->GetKind() != Lyrsf_CElt::KIND_STEP && e->GetKind() != Lyrsf_CElt::KIND_TRANSITION) continue;
        if (target) return nullptr;
        target = e;
    }
    return target;
}

bool Lyrsf_Rename(Lyrsf_CCtx& context, const Lyrsf_CEltList& selection, const std::string& name) {
    Lyrsf_CElt* target = Lyrsf_RenameTarget(selection);
    if (!target) return false;
    context.Host().SetDocumentModified();
    // The command keeps the old name: recorded before the change.
    if (Lyrsf_CUndoRedo* undo = context.Host().GetUndoRedo())
        undo->Add(&context, Lyrsf_CCommand::KIND_RENAME, {target});
    target->SetName(name);
    context.UpdateViews();
    return true;
}

bool Lyrsf_RenameWithDialog(Lyrsf_CDoc& document, const Lyrsf_CEltList& selection, QWidget* parent) {
    Lyrsf_CElt* target = Lyrsf_RenameTarget(selection);
    if (!target) return false;
    const std::string current = FullName(target);
    CBaseWinApp* app = CBaseWinApp::Get();
    Lyrsf_CBddName dialog(plat::codepage::ToQString(current), app ? &app->GetDataServer() : nullptr, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (!Lyrsf_Rename(document.GetContext(), selection, plat::codepage::GuardedBytes(dialog.GetNewName())))
        return false;
    // An open code view of the element shows, and writes back, the new name.
    document.RefreshCodeViewCaptions(target);
    return true;
}

