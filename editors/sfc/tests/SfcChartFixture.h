#pragma once
// A chart as the document holds it: the element list, the undo lists and a
// context without a window.
#include <cctype>
#include <string>

#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CChartText.h"
#include "editors/sfc/model/Lyrsf_CDivConv.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"
#include "editors/sfc/model/Lyrsf_CUndoRedo.h"

namespace sfc_test {

class Host : public Lyrsf_ICtxHost {
public:
    Lyrsf_CUndoRedo* GetUndoRedo() override { return undo; }
    int IsGeneration3() const override { return generation3; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void SetDocumentModified() override { modified = true; }
    // An edit box of its own.
    int IsEditBoxEnabled() const override { return editing; }
    void ShowEditBox(const Lyrsf_Rect& window, const std::string& text) override {
        editing = 1;
        box = window;
        boxText = text;
    }
    std::string GetEditBoxText() const override { return boxText; }
    void HideEditBox() override { editing = 0; }
    // Names that start with a digit fail, as message 12.
    int CheckName(const std::string& text) override { return !text.empty() && isdigit(text[0]) ? 12 : 0; }
    std::string MessageText(int number) override { return "message " + std::to_string(number); }

    std::string ChooseJumpTarget(const std::vector<std::string>& names) override {
        offered = names;
        return jumpTarget;
    }

    void ShowCodeWindow(Lyrsf_CElt*, bool show, const Lyrsf_Rect& window) override {
        codeShown = show;
        codeBox = window;
    }

    bool codeShown = false;
    Lyrsf_Rect codeBox;
    std::string jumpTarget;
    std::vector<std::string> offered;
    int editing = 0;
    Lyrsf_Rect box;
    std::string boxText;
    Lyrsf_CUndoRedo* undo = nullptr;
    int generation3 = 0;
    bool modified = false;
    std::vector<std::string> messages;
};

struct Chart {
    Chart() {
        host.undo = &undo;
        context.SetHost(&host);
        context.SetElementList(&elements);
    }
    ~Chart() {
        undo.Clear();
        for (Lyrsf_CElt* e : elements) delete e;
    }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    Lyrsf_CStep* Step(const std::string& name, int32_t x, int32_t y, int initial = 0) {
        auto* s = new Lyrsf_CStep(0);
        s->SetName(name);
        s->SetPosition(x, y);
        s->SetType(initial);
        elements.push_back(s);
        return s;
    }
    Lyrsf_CTrs* Transition(const std::string& name, int32_t x, int32_t y, const std::string& code = "") {
        auto* t = new Lyrsf_CTrs();
        t->AddCodeRow(name, 0, code);
        t->SetPosition(x, y);
        elements.push_back(t);
        return t;
    }
    // A link from the output of `a` to the input of `b`, routed.
    Lyrsf_CLnk* Link(Lyrsf_CBoxElt* a, Lyrsf_CBoxElt* b) {
        auto* l = new Lyrsf_CLnk(a, a->OutputPoint(), b, b->InputPoint());
        l->RecomputeRoute(context);
        elements.push_back(l);
        return l;
    }
    // A jump leaving the output of `from` (hanging 6 units below it), or a
    // free jump when `from` is null.
    Lyrsf_CLnk* Jump(Lyrsf_CBoxElt* from = nullptr) {
        auto* j = new Lyrsf_CLnk();
        j->SetType(Lyrsf_CLnk::TYPE_JUMP);
        elements.push_back(j);
        if (from) {
            j->AddPrevious(from);
            from->AddNextAt(j, from->OutputPoint().x, from->OutputPoint().y);
            j->SetPosition(0, 0);
        }
        return j;
    }
    std::string Text(const std::string& pou = "P") const {
        return Lyrsf_CChartText::WriteString(elements, pou, 0);
    }
    bool Read(const std::string& text) {
        return Lyrsf_CChartText::ReadString(text, elements, &host) == 1;
    }

    Host host;
    Lyrsf_CUndoRedo undo;
    Lyrsf_CEltList elements;
    Lyrsf_CCtx context;
};

// Lines joined with CR LF, each ended by one.
inline std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* l : lines) text += std::string(l) + "\r\n";
    return text;
}

}  // namespace sfc_test
