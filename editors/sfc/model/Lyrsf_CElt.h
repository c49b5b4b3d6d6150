#pragma once
// The elements of an SFC chart. Every element is a chart node: its
// predecessors are the elements above it, its successors those below; a link
// is recorded on both sides. Steps and transitions carry level-2 code in
// their grid parameters. Positions are logical chart units (a cell is 16 by
// 12); a step or transition covers 3 by 1 cells.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "editors/sfc/model/Lyrsf_CParam.h"
#include "editors/sfc/model/Lyrsf_Geom.h"
#include "shared/views/Lyrsf_CNode.h"

class Lyrsf_CCtx;
class CLyrsfCOstream;

// Names in the order they were added, with a membership test in constant
// time (the lists of one text write grow with the chart).
class Lyrsf_CStringList {
public:
    void push_back(const std::string& name) {
        m_items.push_back(name);
        m_set.insert(name);
    }
    bool Has(const std::string& name) const { return m_set.count(name) != 0; }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const std::string& operator[](size_t i) const { return m_items[i]; }
    std::vector<std::string>::const_iterator begin() const { return m_items.begin(); }
    std::vector<std::string>::const_iterator end() const { return m_items.end(); }
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
    std::unordered_set<std::string> m_set;
};

class Lyrsf_CElt : public Lyrsf_CNode {
public:
    enum : int32_t {
        KIND_PLAIN = 0,
        KIND_STEP = 2,
        KIND_TRANSITION = 3,
        KIND_LINK = 4,
        KIND_AND_CONV = 5,
        KIND_AND_DIV = 6,
        KIND_OR_DIV = 7,
        KIND_OR_CONV = 8,
    };
    enum : int32_t { HIT_INSIDE = 10, HIT_OUTSIDE = 11, HIT_SEGMENT = 12, HIT_HANDLE = 13 };

    Lyrsf_CElt() = default;
    ~Lyrsf_CElt() override = default;

    // The element a node of a list is (every node of a chart is an element).
    static Lyrsf_CElt* Of(Lyrsf_CNode* node) { return static_cast<Lyrsf_CElt*>(node); }
    Lyrsf_CElt* FirstPrevious() const { return Of(GetFirstPrevious()); }
    Lyrsf_CElt* FirstNext() const { return Of(GetFirstNext()); }

    // Name editing in the context's edit box; without a point the current
    // mouse point is taken.
    virtual void PlaceEditBox(Lyrsf_CCtx&) {}
    virtual void BeginEdit(Lyrsf_CCtx&, const Lyrsf_Point* point = nullptr) { (void)point; }
    virtual void EndEdit(Lyrsf_CCtx&) {}
    virtual int32_t GetSnapOffset(Lyrsf_Point&) const { return 0; }
    virtual int CanMoveWith(Lyrsf_CCtx&) { return 1; }
    virtual int ShowsHandles(Lyrsf_CCtx& context);
    virtual int ChooseJumpTarget(Lyrsf_CCtx&) { return 0; }
    virtual void CollectDownward(int32_t kind, Lyrsf_CEltList& list);
    virtual int IsDegenerateLink(const Lyrsf_CElt* asker) const { (void)asker; return 0; }
    virtual void CollectAttachedLinks(Lyrsf_CEltList& list);
    virtual Lyrsf_CElt* GetSideNeighbour(int32_t key, Lyrsf_CElt* from) { (void)key; (void)from; return nullptr; }
    virtual void OnArrowKey(int32_t key, Lyrsf_CCtx& context);
    virtual void NotifyInserted(int) {}
    virtual void RerouteLinks(Lyrsf_CCtx& context);
    virtual void Reroute(Lyrsf_CCtx&) {}
    virtual int IsJumpTarget() const { return 0; }
    virtual void ConnectFrom(Lyrsf_Point point, Lyrsf_CCtx& context, Lyrsf_CElt* element);
    virtual int32_t GetType() const { return 0; }
    virtual int32_t HitCode(int32_t x, int32_t y);
    // A handle pressed at (x, y) and dragged to (toX, toY): the change it
    // makes on release, and the feedback drawn while dragging.
    virtual void DragHandle(int32_t x, int32_t y, int32_t toX, int32_t toY, Lyrsf_CCtx& context) {
        (void)x; (void)y; (void)toX; (void)toY; (void)context;
    }
    virtual void DrawDragFeedback(int32_t x, int32_t y, int32_t toX, int32_t toY, Lyrsf_CCtx& context) {
        (void)x; (void)y; (void)toX; (void)toY; (void)context;
    }
    virtual void SetName(const std::string&) {}
    virtual int32_t GetKindBelow() const { return GetKind(); }
    virtual int32_t GetKindAbove() const { return GetKind(); }
    virtual void RelinkClone(const Lyrsf_CEltList& sources, const Lyrsf_CEltList& clones);
    virtual int GetConnectionPoint(const Lyrsf_CElt* neighbour, Lyrsf_Point& point) const;
    virtual void GetExtent(Lyrsf_Rect& rect, Lyrsf_CCtx* context) const;
    virtual void AddNextAt(Lyrsf_CElt* element, int32_t x, int32_t y);
    virtual void AddPreviousAt(Lyrsf_CElt* element, int32_t x, int32_t y);
    virtual int AutoConnect(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context);
    virtual int FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                               Lyrsf_CCtx& context);
    virtual int FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                              Lyrsf_CCtx& context);
    virtual int ConnectInputs(const Lyrsf_CEltList&, Lyrsf_CCtx&) { return 0; }
    virtual int ConnectOutputs(const Lyrsf_CEltList&, Lyrsf_CCtx&) { return 0; }
    virtual void MoveTo(Lyrsf_Point point) { m_nX = point.x; m_nY = point.y; }
    virtual int GetHitRect(Lyrsf_Rect&) const { return 0; }
    // Text writers: the name lists of a transition's FROM and TO lines, and
    // the element's own text or graphic block. Answer 1 when they wrote.
    virtual int WriteSuccessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream);
    virtual int WritePredecessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream);
    virtual std::string GetName() const { return {}; }
    virtual void WriteInfo(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream,
                           Lyrsf_CStringList& childNames, Lyrsf_CStringList& actionNames);
    virtual int IntersectsRect(const Lyrsf_Rect& rect);
    virtual Lyrsf_Point GetPosition() const { return {m_nX, m_nY}; }
    virtual int32_t GetKind() const { return KIND_PLAIN; }
    virtual int GetRect(Lyrsf_Rect& rect, Lyrsf_CCtx* context);
    virtual void Offset(int32_t dx, int32_t dy) { m_nX += dx; m_nY += dy; }
    virtual void SetPosition(int32_t x, int32_t y) { m_nX = x; m_nY = y; }
    virtual std::unique_ptr<Lyrsf_CElt> Clone() const;
    virtual void Draw(Lyrsf_CCtx& context);
    virtual void SetTypeCode(int32_t) {}
    virtual void SetType(int32_t) {}
    virtual int HitTest(const Lyrsf_Rect& rect);
    virtual void SetMark(int32_t value) { m_nMark = value; }
    virtual void ClearMark() { m_nMark = 0; }
    virtual int32_t GetMark() const { return m_nMark; }

    // The first element of `elements` other than `self` that offers a free
    // output (or input) near `point` to an element of `kind`; null when none.
    static Lyrsf_CElt* FindOffering(const Lyrsf_CEltList& elements, const Lyrsf_CElt* self,
                                    Lyrsf_Point point, int32_t kind, bool output, Lyrsf_Point& found,
                                    Lyrsf_CCtx& context);
    // Puts `upper` above `lower`: both take each other at `at` when `direct`,
    // else a new link from `upperPoint` to `lowerPoint` joins them.
    static void JoinElements(Lyrsf_CElt* upper, Lyrsf_Point upperPoint, Lyrsf_CElt* lower,
                             Lyrsf_Point lowerPoint, bool direct, Lyrsf_Point at, Lyrsf_CCtx& context);

    // What the name lists go through from this element: the elements after
    // it (for a TO line) and before it (for a FROM line). Steps and
    // transitions end the lists.
    virtual std::vector<Lyrsf_CElt*> NameSuccessors() const;
    virtual std::vector<Lyrsf_CElt*> NamePredecessors() const;
    // Whether the name lists of `elements` would go round in a circle of
    // connections without a step or transition (a chart that cannot be written).
    static bool NamesGoRound(const Lyrsf_CEltList& elements);

    // Names, adjusted per list, of `parts` of `self` joined by " , ". An
    // element that the list has met already is left out.
    static int WriteJoined(const Lyrsf_CElt* self, const std::vector<Lyrsf_CElt*>& parts,
                           const Lyrsf_CEltList& elements, CLyrsfCOstream& stream, bool successors,
                           bool wrap);

protected:
    void CopyBaseTo(Lyrsf_CElt& copy) const;

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 3;
    int32_t m_nHeight = 1;
    int32_t m_nMark = 0;
};

// What steps and transitions share: the 3 by 1 cell box with its connection
// points, automatic connection and the connection rules.
class Lyrsf_CBoxElt : public Lyrsf_CElt {
public:
    Lyrsf_Point InputPoint() const { return {m_nX + 8, m_nY + 1}; }
    Lyrsf_Point OutputPoint() const { return {m_nX + 8, m_nY + 11}; }

    int GetHitRect(Lyrsf_Rect& rect) const override;
    int FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                       Lyrsf_CCtx& context) override;
    int FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                      Lyrsf_CCtx& context) override;
    int ConnectInputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) override;
    int ConnectOutputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) override;
    void OnArrowKey(int32_t key, Lyrsf_CCtx& context) override;
    void PlaceEditBox(Lyrsf_CCtx& context) override;
    void BeginEdit(Lyrsf_CCtx& context, const Lyrsf_Point* point = nullptr) override;
    void EndEdit(Lyrsf_CCtx& context) override;

    // Where the name is edited and where a click opens the code.
    virtual Lyrsf_Rect NameRect(const Lyrsf_CCtx& context) const = 0;
    virtual Lyrsf_Rect CodeRect() const = 0;

protected:
    // The text the edit box starts with.
    virtual std::string EditText() const { return GetName(); }
    // Whether a click on the code activates the code window.
    virtual bool ActivatesCode() const { return true; }
    // The name test of the element: 1 when the text may be taken.
    virtual bool AcceptName(const std::string&, Lyrsf_CCtx&) { return true; }
    virtual bool AcceptsAbove(int32_t kind) const = 0;
    virtual bool AcceptsBelow(int32_t kind) const = 0;
};

class Lyrsf_CStep : public Lyrsf_CBoxElt {
public:
    explicit Lyrsf_CStep(int32_t functionBlock = 0);

    int32_t GetKind() const override { return KIND_STEP; }
    int32_t GetType() const override { return m_nInitial; }
    void SetType(int32_t value) override { m_nInitial = value; }
    void SetTypeCode(int32_t code) override { m_nInitial = code; }
    std::string GetName() const override { return m_strName; }
    void SetName(const std::string& name) override { m_strName = name; }
    int IsJumpTarget() const override { return 1; }
    void ConnectFrom(Lyrsf_Point point, Lyrsf_CCtx& context, Lyrsf_CElt* element) override;
    int WriteSuccessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) override;
    int WritePredecessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) override;
    void WriteInfo(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream,
                   Lyrsf_CStringList& childNames, Lyrsf_CStringList& actionNames) override;
    std::unique_ptr<Lyrsf_CElt> Clone() const override;
    void Draw(Lyrsf_CCtx& context) override;
    Lyrsf_Rect NameRect(const Lyrsf_CCtx& context) const override;
    Lyrsf_Rect CodeRect() const override;

    void WriteAssociations(CLyrsfCOstream& stream, Lyrsf_CStringList& actionNames,
                           const std::string& stepName);
    void WriteActions(CLyrsfCOstream& stream, Lyrsf_CStringList& childNames);
    void AddActionRow(const std::string& nameCell, int32_t language, const std::string& code,
                      const std::string& qualifier);
    // The leading names of the action blocks in LD, IL or ST.
    void CollectOwnActionNames(Lyrsf_CStringList& list) const;
    // The upper-cased leading names of every named block.
    void CollectActionNames(Lyrsf_CStringList& list) const;
    // Renames the blocks whose names `used` already holds (name1, name2 ...).
    void RenumberActionNames(Lyrsf_CStringList& used);

    int32_t IsFunctionBlock() const { return m_nFunctionBlock; }
    void SetKeptBlocks(const std::string& text) { m_strKeptBlocks = text; }
    Lyrsf_CParamStep& GetParam() { return m_param; }
    const Lyrsf_CParamStep& GetParam() const { return m_param; }

protected:
    bool AcceptsAbove(int32_t kind) const override;
    bool AcceptsBelow(int32_t kind) const override;
    bool AcceptName(const std::string& text, Lyrsf_CCtx& context) override;

private:
    Lyrsf_CParamStep m_param;
    // Blocks of the step's own text whose word the editor does not know,
    // written back after its "#info= COORD" block as they were read.
    std::string m_strKeptBlocks;
    std::string m_strName;
    int32_t m_nFunctionBlock = 0;
    int32_t m_nInitial = 0;
};

class Lyrsf_CTrs : public Lyrsf_CBoxElt {
public:
    Lyrsf_CTrs() = default;

    int32_t GetKind() const override { return KIND_TRANSITION; }
    // The leading name of the name cell of condition row 1.
    std::string GetName() const override;
    void SetName(const std::string& name) override;
    int WriteSuccessorNames(const Lyrsf_CEltList&, CLyrsfCOstream&) override { return 1; }
    int WritePredecessorNames(const Lyrsf_CEltList&, CLyrsfCOstream&) override { return 1; }
    void WriteInfo(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream,
                   Lyrsf_CStringList& childNames, Lyrsf_CStringList& actionNames) override;
    std::unique_ptr<Lyrsf_CElt> Clone() const override;
    void Draw(Lyrsf_CCtx& context) override;
    Lyrsf_Rect NameRect(const Lyrsf_CCtx& context) const override;
    Lyrsf_Rect CodeRect() const override;
    // The grid of a copied transition is editable at once (the copy-made flag).
    void SetCopyMade(int flag) { m_bCopyMade = flag; }

    void DrawBreakMark(Lyrsf_CCtx& context, int32_t mark);
    void AddCodeRow(const std::string& nameCell, int32_t language, const std::string& code);
    void WriteCondition(CLyrsfCOstream& stream);
    // The whole name cell of condition row 1 (name and comment).
    std::string GetNameCell() const { return m_param.GetBlockName(1); }

    Lyrsf_CParam& GetParam() { return m_param; }
    const Lyrsf_CParam& GetParam() const { return m_param; }

    // The language a copied transition takes when set (the editor's default).
    static std::string& DefaultLanguage();

protected:
    bool AcceptsAbove(int32_t kind) const override;
    bool AcceptsBelow(int32_t kind) const override;
    bool ActivatesCode() const override { return m_bCopyMade != 0; }

private:
    Lyrsf_CParam m_param;
    int m_bCopyMade = 0;
};
