#include "editors/sfc/level2/Lyrsf_Level2Find.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <cctype>

#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/level2/Lyrsf_CVwCode.h"
#include "editors/sfc/model/Lyrsf_CElt.h"
#include "editors/sfc/model/Lyrsf_CParam.h"

namespace {

bool IsFindWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128; }

std::string FindUpper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first match at or after `from`, or npos.
size_t FindMatchAt(const std::string& text, const std::string& pattern, bool matchCase, bool wholeWord, size_t from) {
    if (pattern.empty()) return std::string::npos;
    const std::string t = matchCase ? text : FindUpper(text);
    const std::string p = matchCase ? pattern : FindUpper(pattern);
    for (size_t at = t.find(p, from); at != std::string::npos; at = t.find(p, at + 1)) {
        if (!wholeWord) return at;
        const bool before = at > 0 && IsFindWordChar(t[at - 1]);
        const bool after = at + p.size() < t.size() && IsFindWordChar(t[at + p.size()]);
        if (!before && !after) return at;
    }
    return std::string::npos;
}

Lyrsf_CParam* FindParamOf(Lyrsf_CElt* e) {
    if (auto* step = dynamic_cast<Lyrsf_CStep*>(e)) return &step->GetParam();
    if (auto* trs = dynamic_cast<Lyrsf_CTrs*>(e)) return &trs->GetParam();
    return nullptr;
}

}  // namespace

bool Lyrsf_CLevel2Find::MatchText(const std::string& text, const std::string& pattern, bool matchCase,
                                  bool wholeWord) {
    return FindMatchAt(text, pattern, matchCase, wholeWord, 0) != std::string::npos;
}

std::string Lyrsf_CLevel2Find::ReplaceEvery(const std::string& text, const std::string& pattern,
                                            const std::string& replacement, bool matchCase, bool wholeWord) {
    std::string out;
    size_t from = 0;
    for (size_t at = FindMatchAt(text, pattern, matchCase, wholeWord, 0); at != std::string::npos;
         at = FindMatchAt(text, pattern, matchCase, wholeWord, from)) {
        out += text.substr(from, at - from) + replacement;
        from = at + pattern.size();
    }
    return out + text.substr(from);
}

std::vector<Lyrsf_CElt*> Lyrsf_CLevel2Find::ReadingOrder(Lyrsf_CDoc& doc) {
    std::vector<Lyrsf_CElt*> list;
    for (Lyrsf_CElt* e : doc.GetElements())
        if (e->GetKind() == Lyrsf_CElt::KIND_STEP || e->GetKind() == Lyrsf_CElt::KIND_TRANSITION) list.push_back(e);
    std::stable_sort(list.begin(), list.end(), [](Lyrsf_CElt* a, Lyrsf_CElt* b) {
        const auto pa = a->GetPosition();
        const auto pb = b->GetPosition();
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    return list;
}

bool Lyrsf_CLevel2Find::FindNext(Lyrsf_CDoc& doc, Lyrsf_CVwCode& view, Lyrsf_CElt* from, const std::string& pattern,
                                 bool matchCase, bool wholeWord, bool wrap) {
    if (pattern.empty()) return false;
    view.SaveToElement();
    const std::vector<Lyrsf_CElt*> order = ReadingOrder(doc);
    if (order.empty()) return false;
    Lyrsf_CElt* current = view.GetElement() ? view.GetElement() : from;
    const auto it = std::find(order.begin(), order.end(), current);
    const size_t start = it == order.end() ? 0 : size_t(it - order.begin()) + 1;
    const size_t count = wrap ? order.size() : order.size() - std::min(start, order.size());
    for (size_t k = 0; k < count; ++k) {
        Lyrsf_CElt* e = order[(start + k) % order.size()];
        const Lyrsf_CParam* param = FindParamOf(e);
        for (int block = 0; param && block < param->GetBlockCount(); ++block) {
            const std::string code = param->GetCode(2 * block + 1);
            const size_t at = FindMatchAt(code, pattern, matchCase, wholeWord, 0);
            if (at == std::string::npos) continue;
            view.SetElement(e);
            COutlookStyleView* list = view.GetBlockList();
            if (block >= list->GetBlockCount()) return true;
            list->SetCurrentBlock(block);
            if (auto* text = qobject_cast<QPlainTextEdit*>(list->GetBlock(block).view)) {
                // The view holds the text without CR.
                const std::string before = code.substr(0, at);
                const int position = int(before.size() - size_t(std::count(before.begin(), before.end(), '\r')));
                QTextCursor c = text->textCursor();
                c.setPosition(position);
                c.setPosition(position + int(pattern.size()), QTextCursor::KeepAnchor);
                text->setTextCursor(c);
                text->setFocus();
            }
            return true;
        }
    }
    return false;
}

int Lyrsf_CLevel2Find::FindReplace(Lyrsf_CDoc& doc, const std::string& pattern, const std::string& replacement,
                                   bool matchCase, bool wholeWord) {
    if (pattern.empty()) {
        QApplication::beep();
        return 0;
    }
    // The code views write their blocks back first and show them again after.
    std::vector<std::pair<Lyrsf_CVwCode*, Lyrsf_CElt*>> shown;
    for (Lyrsf_CVwCode* view : doc.GetCodeViews()) {
        view->SaveToElement();
        shown.emplace_back(view, view->GetElement());
        view->DropElement();
    }
    int changed = 0;
    for (Lyrsf_CElt* e : ReadingOrder(doc)) {
        Lyrsf_CParam* param = FindParamOf(e);
        for (int block = 0; param && block < param->GetBlockCount(); ++block) {
            const int row = 2 * block + 1;
            if (Lyrsf_CParam::IsForeignLanguage(param->GetLanguage(row))) continue;
            const std::string code = param->GetCode(row);
            const std::string replaced = ReplaceEvery(code, pattern, replacement, matchCase, wholeWord);
            if (replaced == code) continue;
            param->SetCode(replaced, row);
            ++changed;
        }
    }
    for (const auto& [view, element] : shown) view->SetElement(element);
    if (changed) doc.SetModifiedFlag(true);
    return changed;
}
