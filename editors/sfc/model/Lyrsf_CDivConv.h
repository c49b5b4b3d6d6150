#pragma once
// Divergences open parallel branches below one element, convergences close
// branches above one; both in the AND and the OR form. The branches hang at
// branch points on the branch line. The OR convergence has a hidden connect
// form that merges several incoming links or a jump into a step's input.
#include <cstdint>
#include <vector>

#include "editors/sfc/model/Lyrsf_CElt.h"

class Lyrsf_CPtCnt {
public:
    Lyrsf_CPtCnt(int32_t x, int32_t y, Lyrsf_CElt* element = nullptr)
        : m_nX(x), m_nY(y), m_pElt(element) {}
    int32_t m_nX;
    int32_t m_nY;
    Lyrsf_CElt* m_pElt;  // not owned; null when free
};

// What divergences and convergences share: the branch points, ordered by x.
class Lyrsf_CBranchElt : public Lyrsf_CElt {
public:
    enum : int32_t { TYPE_AND = 1, TYPE_OR = 0 };

    const std::vector<Lyrsf_CPtCnt>& GetBranches() const { return m_branches; }
    std::vector<Lyrsf_CPtCnt>& Branches() { return m_branches; }
    bool IsAnd() const { return m_nType == TYPE_AND; }
    // Element attached at a branch point (true when one holds it).
    bool HoldsAtBranch(const Lyrsf_CElt* e) const;
    // Index of the branch point holding the element, or -1.
    int32_t BranchOf(const Lyrsf_CElt* e) const;

    Lyrsf_Point GetPosition() const override;
    void Offset(int32_t dx, int32_t dy) override;
    void SetTypeCode(int32_t code) override { m_nType = code == TYPE_AND ? TYPE_AND : TYPE_OR; }
    void SetType(int32_t value) override { m_nType = value == TYPE_AND ? TYPE_AND : TYPE_OR; }
    int32_t GetType() const override { return m_nType; }
    int HitTest(const Lyrsf_Rect& rect) override;
    int32_t HitCode(int32_t x, int32_t y) override;
    void CollectAttachedLinks(Lyrsf_CEltList& list) override;
    Lyrsf_CElt* GetSideNeighbour(int32_t key, Lyrsf_CElt* from) override;
    void RerouteLinks(Lyrsf_CCtx& context) override;
    void RelinkClone(const Lyrsf_CEltList& sources, const Lyrsf_CEltList& clones) override;
    void Draw(Lyrsf_CCtx& context) override;
    void DragHandle(int32_t x, int32_t y, int32_t toX, int32_t toY, Lyrsf_CCtx& context) override;
    void DrawDragFeedback(int32_t x, int32_t y, int32_t toX, int32_t toY, Lyrsf_CCtx& context) override;

    // Frees every branch point and sets the position (the text reader).
    void ResetBranches(int32_t x, int32_t y);
    // Lengthens the bar by one branch ("New Branch").
    void AddBranchPoint(Lyrsf_CCtx& context);

protected:
    // +1 for a divergence (branches below), -1 for a convergence.
    virtual int32_t Direction() const = 0;
    virtual bool DrawsFigure() const { return true; }
    int32_t BranchLineY() const;
    // Frees the points holding the node and drops the freed inner points.
    void FreeBranches(const Lyrsf_CNode* node);
    // The point free at the snapped position near `point`, or 0.
    int FindFreeBranch(Lyrsf_Point point, Lyrsf_Point& out) const;
    // Samples of the branch line, every 8 units from the first to the last point.
    std::vector<Lyrsf_Point> BranchSamples() const;
    void CopyBranchesTo(Lyrsf_CBranchElt& copy) const;
    // Puts `newNode` at the branch point of `oldNode`.
    Lyrsf_CNode** ReplaceAtBranch(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode);
    // Every neighbour forgets this element: those at the branch points and
    // those of the single side.
    void DetachAll();
    Lyrsf_Rect StemRect() const;
    // The element at the far end of the stem.
    Lyrsf_CElt* StemNeighbour() const { return Direction() > 0 ? FirstPrevious() : FirstNext(); }
    // Moves the element held at branch `index` to a new point at x.
    void MoveBranchElement(size_t index, int32_t x, Lyrsf_CCtx& context);
    void RerouteAt(size_t index, Lyrsf_CCtx& context);
    Lyrsf_Rect BarRect() const;

    std::vector<Lyrsf_CPtCnt> m_branches;
    int32_t m_nType = TYPE_OR;
};

class Lyrsf_CConv : public Lyrsf_CBranchElt {
public:
    enum : int32_t { TYPE_CONNECT = 2 };

    Lyrsf_CConv();

    int IsConnectForm() const { return m_bConnect; }
    void SetConnectForm(int flag) { m_bConnect = flag ? 1 : 0; }
    void SetTypeCode(int32_t code) override;
    int32_t GetKind() const override { return IsAnd() ? KIND_AND_CONV : KIND_OR_CONV; }

    // Inputs are the branch points.
    Lyrsf_CNode** ReplacePrevious(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode) override;
    void RemovePrevious(Lyrsf_CNode* node) override;
    int HasPrevious(const Lyrsf_CNode* node) const override;
    void Detach() override;

    int32_t GetSnapOffset(Lyrsf_Point& offset) const override;
    int CanMoveWith(Lyrsf_CCtx& context) override;
    void Reroute(Lyrsf_CCtx& context) override;
    void ConnectFrom(Lyrsf_Point point, Lyrsf_CCtx& context, Lyrsf_CElt* element) override;
    void OnArrowKey(int32_t key, Lyrsf_CCtx& context) override;
    int GetConnectionPoint(const Lyrsf_CElt* neighbour, Lyrsf_Point& point) const override;
    void GetExtent(Lyrsf_Rect& rect, Lyrsf_CCtx* context) const override;
    void AddPreviousAt(Lyrsf_CElt* element, int32_t x, int32_t y) override;
    int FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                       Lyrsf_CCtx& context) override;
    int FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                      Lyrsf_CCtx& context) override;
    int ConnectInputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) override;
    int ConnectOutputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) override;
    void MoveTo(Lyrsf_Point point) override;
    int GetHitRect(Lyrsf_Rect& rect) const override;
    std::vector<Lyrsf_CElt*> NamePredecessors() const override;
    int WritePredecessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) override;
    void WriteInfo(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream,
                   Lyrsf_CStringList& childNames, Lyrsf_CStringList& actionNames) override;
    int GetRect(Lyrsf_Rect& rect, Lyrsf_CCtx* context) override;
    void SetPosition(int32_t x, int32_t y) override;
    std::unique_ptr<Lyrsf_CElt> Clone() const override;

    virtual void AddBranch(Lyrsf_CCtx& context) { AddBranchPoint(context); }
    virtual int FindFreeInput(Lyrsf_Point point, Lyrsf_Point& out) const {
        return FindFreeBranch(point, out);
    }
    virtual void AlignToFirstBranch() { if (!m_branches.empty()) m_nX = m_branches.front().m_nX; }

    void ResetInputs(int32_t x, int32_t y) { ResetBranches(x, y); }
    void AppendInputPoint(int32_t x, int32_t y);

protected:
    int32_t Direction() const override { return -1; }
    bool DrawsFigure() const override { return !m_bConnect; }

private:
    int32_t m_bConnect = 0;
};

class Lyrsf_CDiv : public Lyrsf_CBranchElt {
public:
    Lyrsf_CDiv();

    int32_t GetKind() const override { return IsAnd() ? KIND_AND_DIV : KIND_OR_DIV; }

    // Outputs are the branch points.
    Lyrsf_CNode** ReplaceNext(Lyrsf_CNode* newNode, Lyrsf_CNode* oldNode) override;
    void RemoveNext(Lyrsf_CNode* node) override;
    int HasNext(const Lyrsf_CNode* node) const override;
    void Detach() override;

    void CollectDownward(int32_t kind, Lyrsf_CEltList& list) override;
    void OnArrowKey(int32_t key, Lyrsf_CCtx& context) override;
    int GetConnectionPoint(const Lyrsf_CElt* neighbour, Lyrsf_Point& point) const override;
    void GetExtent(Lyrsf_Rect& rect, Lyrsf_CCtx* context) const override;
    void AddNextAt(Lyrsf_CElt* element, int32_t x, int32_t y) override;
    int FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                       Lyrsf_CCtx& context) override;
    int FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                      Lyrsf_CCtx& context) override;
    int ConnectInputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) override;
    int ConnectOutputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) override;
    void MoveTo(Lyrsf_Point point) override;
    int GetHitRect(Lyrsf_Rect& rect) const override;
    std::vector<Lyrsf_CElt*> NameSuccessors() const override;
    int WriteSuccessorNames(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream) override;
    void WriteInfo(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream,
                   Lyrsf_CStringList& childNames, Lyrsf_CStringList& actionNames) override;
    int GetRect(Lyrsf_Rect& rect, Lyrsf_CCtx* context) override;
    void SetPosition(int32_t x, int32_t y) override { MoveTo({x, y}); }
    std::unique_ptr<Lyrsf_CElt> Clone() const override;

    virtual void AddBranch(Lyrsf_CCtx& context) { AddBranchPoint(context); }
    int FindFreeOutput(Lyrsf_Point point, Lyrsf_Point& out) const { return FindFreeBranch(point, out); }
    void AlignInput() { if (!m_branches.empty()) m_nX = m_branches.front().m_nX; }
    void AppendBranchPoint(int32_t x, int32_t y) { m_branches.emplace_back(x, y); }

    // A copy attached to the same neighbours, and making a copy the
    // neighbours' partner again (the undo of a replaced divergence).
    static std::unique_ptr<Lyrsf_CDiv> CopyWithLinks(const Lyrsf_CDiv& divergence);
    void Reattach(Lyrsf_CCtx& context);

protected:
    int32_t Direction() const override { return 1; }
};
