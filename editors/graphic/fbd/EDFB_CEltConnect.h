#pragma once
// A connection point: one input or output pin of an element. It sits in the
// graph between its owner and the links attached to it: an input point's
// upstream list holds the arriving link (at most one) and its downstream
// list the owner; an output point's upstream list holds the owner and its
// downstream list every leaving link.
#include "editors/graphic/fbd/EDFB_CElt.h"

class EDFB_CEltConnect : public EDFB_CEltMonitor {
public:
    // The pin length.
    static constexpr int kLength = 3;

    EDFB_CEltConnect();

    // The owning element: downstream of an input point, upstream of an
    // output point.
    EDFB_CElt* GetOwner() const;
    bool IsInput() const { return EDFB_IsInputKind(m_nKind); }
    // A link arrives at this input.
    bool HasArrivingLink() const { return IsInput() && FirstUpstream() != nullptr; }
    // Places the pin where it meets the owner's border.
    void Place(int32_t x, int32_t y) {
        m_x = x;
        m_y = y;
    }

    int GetExtent(EDFB_SRect& rect) const override;
    int GetConnectionPoint(EDFB_CElt* link, QPoint& point) const override;
    int FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                        int tolerance) override;
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    std::string GetToolTip(EDFBCtx& ctx, int x, int y) override;
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    void RelinkDownstream(const Enter& enter) override;
    void RelinkUpstream(const Enter& enter) override;

    void AppendSuccessorsTo(EDFB_CEltMonitor& other) const;
    void AppendPredecessorsTo(EDFB_CEltMonitor& other) const;

    // A block output while debugging: the box with its value above the
    // pin, when values are shown and the value is not TRUE or FALSE (those
    // colour the pin). Drawn after everything else; sets the drawn mark.
    void DrawOutputValue(EDFBCtx& ctx);
    // A value came that the output's box does not show yet.
    int32_t GetValueReceived() const { return m_bValueReceived; }
    void SetValueReceived(int32_t received) { m_bValueReceived = received; }
    int32_t GetOutputDrawn() const { return m_bOutputDrawn; }
    void SetOutputDrawn(int32_t drawn) { m_bOutputDrawn = drawn; }

private:
    int32_t m_bValueReceived = 0;
    int32_t m_bOutputDrawn = 0;
};
