#pragma once
// The smaller diagram elements: the free comment box (kind 5), the corner
// where links bend or branch (kind 13), the jump to a label (kind 9), the
// label (kind 10) and the return (kind 11). None is monitored.
#include "editors/graphic/fbd/EDFB_CElt.h"

class EDFB_CEltComment : public EDFB_CElt {
public:
    EDFB_CEltComment();
    EDFB_CEltComment(int32_t number, const std::string& text, int32_t x, int32_t y, int32_t width, int32_t height);

    int32_t GetJustEdited() const { return m_bJustEdited; }
    void SetJustEdited(int32_t flag) { m_bJustEdited = flag; }

    int GetExtent(EDFB_SRect& rect) const override { return WideExtent(rect); }
    void GetMinSize(QSize& size) const override { size = QSize(10, 5); }
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    void Edit(EDFBCtx& ctx, int recordUndo) override;
    void OnDoubleClick(EDFBCtx& ctx) override;

private:
    int32_t m_bJustEdited = 0;
};

class EDFB_CEltCorner : public EDFB_CElt {
public:
    EDFB_CEltCorner();
    // A corner keeps the size 2 x 2 whatever the record says.
    EDFB_CEltCorner(int32_t number, int32_t x, int32_t y);

    int GetExtent(EDFB_SRect& rect) const override;
    int FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                        int tolerance) override;
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    void UpdateLinks(EDFBCtx& ctx) override;
    void LayoutPins() override;
    int HitTest(int x, int y) const override { return SmallHitTest(x, y); }
    int GetRedrawRect(EDFB_SRect& rect, const EDFBCtx* ctx = nullptr) const override;
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
};

class EDFB_CEltJump : public EDFB_CElt {
public:
    EDFB_CEltJump();
    EDFB_CEltJump(int32_t number, const std::string& label, int32_t x, int32_t y, int32_t width, int32_t height);

    int GetExtent(EDFB_SRect& rect) const override { return WideExtent(rect); }
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    void UpdateLinks(EDFBCtx& ctx) override;
    void LayoutPins() override;
    int HitTest(int x, int y) const override { return SmallHitTest(x, y); }
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    void Edit(EDFBCtx& ctx, int recordUndo) override;
    void OnDoubleClick(EDFBCtx& ctx) override;
};

class EDFB_CEltLabel : public EDFB_CElt {
public:
    EDFB_CEltLabel();
    EDFB_CEltLabel(int32_t number, const std::string& label, int32_t x, int32_t y, int32_t width, int32_t height);

    int GetExtent(EDFB_SRect& rect) const override;
    int HitTest(int x, int y) const override;
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    void Edit(EDFBCtx& ctx, int recordUndo) override;
    void OnDoubleClick(EDFBCtx& ctx) override;
};

class EDFB_CEltReturn : public EDFB_CElt {
public:
    EDFB_CEltReturn();
    EDFB_CEltReturn(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height);

    int GetExtent(EDFB_SRect& rect) const override { return WideExtent(rect); }
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    void UpdateLinks(EDFBCtx& ctx) override;
    void LayoutPins() override;
    int HitTest(int x, int y) const override { return SmallHitTest(x, y); }
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
};

// The label chosen for a jump or a label: the names of the diagram's jumps
// and labels, each once, are offered in the jump dialog; a changed choice
// renames the element (with an undo step when asked).
void EDFB_ChooseLabel(EDFB_CElt& element, EDFBCtx& ctx, int recordUndo);
