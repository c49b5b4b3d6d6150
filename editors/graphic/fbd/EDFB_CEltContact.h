#pragma once
// Ladder elements inside an FBD diagram: contacts and coils (kind 12, told
// apart by their variant), power rails and LD vertical connections (kinds
// 14, 15, 16), and the variable box (kind 3) that names a variable or a
// literal. All are monitored while debugging.
#include "editors/graphic/fbd/EDFB_CElt.h"

class EDFB_CEltContact : public EDFB_CEltMonitor {
public:
    // Variants: 1 direct, 2 inverted, 3 falling edge, 4 rising edge
    // contact; 5 direct, 6 inverted, 7 reset, 8 set coil.
    explicit EDFB_CEltContact(int32_t variant = 1);
    EDFB_CEltContact(int32_t variant, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height,
                     const std::string& name);

    int32_t GetVariant() const { return m_nVariant; }
    void SetVariant(int32_t variant) { m_nVariant = variant; }
    int IsCoil() const { return m_nVariant > 4 ? 1 : 0; }
    int32_t GetLocked() const { return m_bLocked; }
    void SetLocked(int32_t locked) { m_bLocked = locked; }

    int GetExtent(EDFB_SRect& rect) const override;
    int FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                        int tolerance) override;
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    void UpdateLinks(EDFBCtx& ctx) override;
    void LayoutPins() override;
    std::string GetToolTip(EDFBCtx& ctx, int x, int y) override;
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    int HitTest(int x, int y) const override { return SmallHitTest(x, y); }
    void OnDoubleClick(EDFBCtx& ctx) override;
    void GetMinSize(QSize& size) const override { size = QSize(4, 6); }
    void Edit(EDFBCtx& ctx, int recordUndo) override;
    void ApplyVariableSelection(EDFBCtx& ctx, Gwi_CInterface* selector) override;
    // Contacts 1, 2, 3, 4, 1 …; coils 5, 6, 7, 8, 5 …; answers the new one.
    virtual int32_t NextVariant();

    // Completes a parameter name with the document's instance path; the
    // depth is the number of path levels. 1 when the path runs through a
    // generated instance ("__").
    static int MakeForcePath(const EDFBCtx& ctx, std::string& name, int& depth);

protected:
    int32_t m_nVariant = 1;
    int32_t m_bLocked = 0;
};

class EDFB_CEltCoil : public EDFB_CEltContact {
public:
    EDFB_CEltCoil();
    EDFB_CEltCoil(int32_t variant, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height,
                  const std::string& name)
        : EDFB_CEltContact(variant, number, x, y, width, height, name) {}
    EDFB_CElt* Clone(int keepLinks) const override;
};

class EDFB_CEltPowerRail : public EDFB_CEltMonitor {
public:
    explicit EDFB_CEltPowerRail(int32_t kind = EDFB_KIND_LEFT_RAIL);
    EDFB_CEltPowerRail(int32_t kind, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height);

    int GetExtent(EDFB_SRect& rect) const override;
    int GetConnectionPoint(EDFB_CElt* link, QPoint& point) const override;
    int FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                        int tolerance) override;
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    int HitTest(int x, int y) const override;
    void GetMinSize(QSize& size) const override {
        size = QSize(m_nKind == EDFB_KIND_VERTICAL ? 1 : 2, 10);
    }
    // LD vertical connections: monitor name and name become "__MO_<number>".
    void MakeMonitorName();
};

class EDFB_CEltVariable : public EDFB_CEltMonitor {
public:
    EDFB_CEltVariable();
    EDFB_CEltVariable(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height);

    int32_t GetLocked() const { return m_bLocked; }
    void SetLocked(int32_t locked) { m_bLocked = locked; }
    int32_t GetFitPending() const { return m_bFitPending; }
    void SetFitPending(int32_t pending) { m_bFitPending = pending; }

    int GetExtent(EDFB_SRect& rect) const override;
    int FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                        int tolerance) override;
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    void UpdateLinks(EDFBCtx& ctx) override;
    void LayoutPins() override;
    std::string GetToolTip(EDFBCtx& ctx, int x, int y) override;
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    void OnDoubleClick(EDFBCtx& ctx) override;
    void GetMinSize(QSize& size) const override { size = QSize(25, 5); }
    void Edit(EDFBCtx& ctx, int recordUndo) override;
    void ApplyVariableSelection(EDFBCtx& ctx, Gwi_CInterface* selector) override;

    static int MakeForcePath(const EDFBCtx& ctx, std::string& name, int& depth) {
        return EDFB_CEltContact::MakeForcePath(ctx, name, depth);
    }

private:
    int32_t m_bLocked = 0;
    int32_t m_bFitPending = 0;
    // The width of the value tag drawn over a box too narrow for its name
    // and value (it only grows, so the tag does not flicker).
    int32_t m_nValueBoxWidth = 0;
};
