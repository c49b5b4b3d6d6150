#pragma once
// A link joins the output of one element to the input of another along a
// polyline of orthogonal segments; a jump (type 1) ends in an arrow named
// after its target step, which it reaches through a connect-form
// convergence.
#include <cstdint>
#include <vector>

#include "editors/sfc/model/Lyrsf_CElt.h"

class Lyrsf_CLnk : public Lyrsf_CElt {
public:
    enum : int32_t { TYPE_LINK = 0, TYPE_JUMP = 1 };

    Lyrsf_CLnk() = default;
    // Joins `start` at its point to `end` at its point; both take the link.
    Lyrsf_CLnk(Lyrsf_CElt* start, Lyrsf_Point startPoint, Lyrsf_CElt* end, Lyrsf_Point endPoint);

    int32_t GetKind() const override { return KIND_LINK; }
    int32_t GetType() const override { return m_nType; }
    void SetType(int32_t value) override { m_nType = value; }
    void SetTypeCode(int32_t code) override { m_nType = code; }
    bool IsJump() const { return m_nType == TYPE_JUMP; }

    // A jump asks the user for its target step and joins it there.
    int ChooseJumpTarget(Lyrsf_CCtx& context) override;
    int IsDegenerateLink(const Lyrsf_CElt* asker) const override;
    Lyrsf_CElt* GetSideNeighbour(int32_t key, Lyrsf_CElt* from) override;
    void RerouteLinks(Lyrsf_CCtx& context) override { RecomputeRoute(context); }
    void Reroute(Lyrsf_CCtx& context) override { RecomputeRoute(context); }
    int32_t HitCode(int32_t x, int32_t y) override;
    int32_t GetKindBelow() const override;
    int32_t GetKindAbove() const override;
    int GetConnectionPoint(const Lyrsf_CElt* neighbour, Lyrsf_Point& point) const override;
    int FindOutputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindBelow,
                       Lyrsf_CCtx& context) override;
    int FindInputNear(Lyrsf_Point point, Lyrsf_Point& out, int32_t kindAbove,
                      Lyrsf_CCtx& context) override;
    int ConnectInputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) override;
    int ConnectOutputs(const Lyrsf_CEltList& elements, Lyrsf_CCtx& context) override;
    void MoveTo(Lyrsf_Point point) override;
    void WriteInfo(const Lyrsf_CEltList& elements, CLyrsfCOstream& stream,
                   Lyrsf_CStringList& childNames, Lyrsf_CStringList& actionNames) override;
    int IntersectsRect(const Lyrsf_Rect& rect) override;
    Lyrsf_Point GetPosition() const override;
    int GetRect(Lyrsf_Rect& rect, Lyrsf_CCtx* context) override;
    void GetExtent(Lyrsf_Rect& rect, Lyrsf_CCtx* context) const override;
    void Offset(int32_t dx, int32_t dy) override;
    void SetPosition(int32_t x, int32_t y) override;
    std::unique_ptr<Lyrsf_CElt> Clone() const override;
    void Draw(Lyrsf_CCtx& context) override;
    int HitTest(const Lyrsf_Rect& rect) override;

    void RecomputeRoute(Lyrsf_CCtx& context);
    void RouteDefault(Lyrsf_CCtx& context);
    // Moves the segment whose middle is near (x, y) sideways to (toX, toY).
    void DragHandle(int32_t x, int32_t y, int32_t toX, int32_t toY, Lyrsf_CCtx& context) override;
    void DrawDragFeedback(int32_t x, int32_t y, int32_t toX, int32_t toY, Lyrsf_CCtx& context) override;
    void SetThreePoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void AddZeroPoints() { SetThreePoints(0, 0, 0, 0, 0, 0); }
    void MoveLastPoint(int32_t x, int32_t y);
    void AppendPoint(Lyrsf_Point point) { m_points.push_back(point); }
    void RemoveLastPoint() { if (!m_points.empty()) m_points.pop_back(); }
    int GetEnds(Lyrsf_Point& first, Lyrsf_Point& last) const;
    void Connect(Lyrsf_CElt* start, Lyrsf_Point startPoint, Lyrsf_CElt* end, Lyrsf_Point endPoint);
    // "FROM=" and "TO=" of the text: the first element of that kind that has
    // a free connection point at the first (last) point.
    // `candidates`, when given, are searched in place of the whole chart.
    int AttachStartAt(int32_t kind, Lyrsf_CCtx& context, const Lyrsf_CEltList* candidates = nullptr);
    int AttachEndAt(int32_t kind, Lyrsf_CCtx& context, const Lyrsf_CEltList* candidates = nullptr);
    int FindEndTarget(Lyrsf_CElt*& element, Lyrsf_Point point, Lyrsf_CCtx& context);

    const std::vector<Lyrsf_Point>& GetPoints() const { return m_points; }
    std::vector<Lyrsf_Point>& Points() { return m_points; }

private:
    bool AdjustEnd(Lyrsf_Point p, bool atStart);
    std::vector<Lyrsf_Rect> SegmentRects() const;

    std::vector<Lyrsf_Point> m_points;
    int32_t m_nType = TYPE_LINK;
};
