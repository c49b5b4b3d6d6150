#pragma once
// The items of a flow chart: BEGIN and END, steps, steps with I/O, tests,
// subprograms, connectors, convergence points, comments and links.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "editors/fc/model/Orkfc_Geometry.h"
#include "editors/fc/model/Orkfc_Painter.h"
#include "editors/fc/model/Orkfc_Streams.h"

class Orkfc_CDoc;
class Orkfc_CLink;

enum class Orkfc_Kind { beginEnd, step, io, comment, connector, converge, link, test, subProg };

// Side codes of connection points.
enum : int32_t { ORKFC_SIDE_TOP = 1, ORKFC_SIDE_BOTTOM = 2, ORKFC_SIDE_RIGHT = 3, ORKFC_SIDE_LEFT = 4, ORKFC_SIDE_CENTRE = 5 };

// Level-2 languages.
enum : int32_t { ORKFC_LANG_NONE = 0, ORKFC_LANG_ST = 1, ORKFC_LANG_LD = 2, ORKFC_LANG_IL = 3 };

// Mouse flag of the Ctrl key, as the view passes it to Edit.
inline constexpr uint32_t ORKFC_MK_CONTROL = 0x0008;

// A list of items that does not own them.
using OrkfcItemList = std::list<class Orkfc_CItem*>;

// Removes every occurrence of the item from the list.
void Orkfc_RemoveFromList(OrkfcItemList& list, const Orkfc_CItem* item);

// The cursors an item asks for over its handles.
enum class Orkfc_Cursor { none, sizeNwse, sizeNesw, sizeNs, sizeWe, move, arrow };

class Orkfc_CItem {
public:
    // Appends the item to the document's item list when a document is given.
    Orkfc_CItem(Orkfc_CDoc* doc, int32_t number, bool visible);
    virtual ~Orkfc_CItem() = default;
    Orkfc_CItem(const Orkfc_CItem&) = delete;
    Orkfc_CItem& operator=(const Orkfc_CItem&) = delete;

    virtual Orkfc_Kind Kind() const = 0;
    bool Is(Orkfc_Kind k) const { return Kind() == k; }
    // Steps, steps with I/O, tests, subprograms, connectors, convergence
    // points, BEGIN and END: the items numbered in the item sequence.
    bool IsNumbered() const { return !Is(Orkfc_Kind::link) && !Is(Orkfc_Kind::comment); }

    // What a double click does; `view` is the window's own token.
    virtual void Edit(void* view, uint32_t mouseFlags, int32_t x, int32_t y);
    // The cursor to show over the point; none leaves the caller's cursor.
    virtual Orkfc_Cursor HandleCursor(int32_t x, int32_t y);
    virtual void PlaceInRect(const Orkfc_Rect& r);
    virtual int32_t HitHandle(int32_t x, int32_t y);
    virtual Orkfc_Point GetInsertionPoint(int32_t x, int32_t y);
    virtual std::string GetRefName(bool withNumber) const;
    virtual std::string GetCode() const { return {}; }
    virtual void SetCode(const std::string&) {}
    virtual int32_t GetLanguage() const { return ORKFC_LANG_NONE; }
    virtual void SetLanguage(int32_t) {}
    virtual void BuildRegion() = 0;
    void Invalidate();
    virtual void MoveBy(int32_t dx, int32_t dy);
    virtual int32_t GetWidth() const { return 0; }
    virtual int32_t GetHeight() const { return 0; }
    virtual Orkfc_Point GetConnectionPoint(int32_t side) const;
    // Screen drawing; with dc.printing set, the printer rendering.
    virtual void Draw(Orkfc_DrawContext& dc);
    void DrawForPrint(const Orkfc_DrawContext& dc) {
        Orkfc_DrawContext print = dc;
        print.printing = true;
        print.highlightAllowed = false;
        print.selection.clear();
        Draw(print);
    }
    virtual void DrawTrackOutline(Orkfc_DrawContext& dc);
    virtual void WriteCopyText(Orkfc_CMemFile& f);
    virtual void WriteFileText(Orkfc_CFile& f);
    virtual void WriteMemInfo(Orkfc_CMemFile& f);
    virtual void WriteFileInfo(Orkfc_CFile& f);
    virtual void WriteSnapshotText(Orkfc_CMemFile& f) { WriteCopyText(f); }
    virtual void SetTrackRect(const Orkfc_Rect& r) { track_ = r; }
    virtual void ResetTrackRect() { track_ = region_.Box(); }
    void OffsetTrackRect(int32_t dx, int32_t dy) { track_ = track_.Moved(dx, dy); }
    virtual Orkfc_CItem* GetNext() const;
    virtual Orkfc_CItem* GetPrevious() const;

    void SetName(const std::string& name, bool update);
    std::string GetName() const { return name_; }
    bool IsSelectedIn(const std::vector<Orkfc_CItem*>& selection) const;

    int32_t Number() const { return number_; }
    void SetNumber(int32_t n) { number_ = n; }
    const Orkfc_Rect& ItemRect() const { return rect_; }
    const Orkfc_Rect& TrackRect() const { return track_; }
    const Orkfc_Region& Region() const { return region_; }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool IsDebugActive() const { return debugActive_; }
    void SetDebugActive(bool v) { debugActive_ = v; }
    Orkfc_Point Anchor() const { return {anchorX_, anchorY_}; }
    Orkfc_CDoc* Document() const { return doc_; }

protected:
    // The common info keys: iNb, Name, Pos, ItemSize.
    void WriteCommonInfo(Orkfc_CTextOut& f);
    // Sizing handles on the item rectangle (codes 0..8, -1).
    int32_t HitSizingHandle(int32_t x, int32_t y) const;
    Orkfc_Cursor SizingCursor(int32_t x, int32_t y) const;
    void DrawHandles(Orkfc_DrawContext& dc) const;
    // Face and text colours by the selection and debug conventions.
    void FaceColors(const Orkfc_DrawContext& dc, bool debugColored, Orkfc_Color& face, Orkfc_Color& text) const;
    std::string TitleText(const Orkfc_DrawContext& dc, int32_t available) const;
    // Item rectangle centred on the snapped anchor; the anchor's y becomes
    // the bottom edge (steps, tests, subprograms, comments).
    void LayoutCentredBox(int32_t x, int32_t y, int32_t width, int32_t height);
    // Shrinks by `shrink`, keeps the half sizes, snaps the centre.
    void PlaceCentred(const Orkfc_Rect& r, int32_t shrink);
    Orkfc_Point RectConnectionPoint(int32_t side) const;

    int32_t number_ = 0;
    Orkfc_Rect track_;
    Orkfc_Rect rect_;
    Orkfc_Region region_;
    bool visible_ = true;
    int32_t anchorX_ = 0;
    int32_t anchorY_ = 0;
    std::string name_;
    Orkfc_CDoc* doc_ = nullptr;
    bool debugActive_ = false;
};

class Orkfc_CBeginEnd : public Orkfc_CItem {
public:
    // Registers as the document's BEGIN or END. A size of 0 or less takes
    // the size of the document's font.
    Orkfc_CBeginEnd(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, bool begin, int32_t width = 0,
                    int32_t height = 0);
    ~Orkfc_CBeginEnd() override;
    Orkfc_Kind Kind() const override { return Orkfc_Kind::beginEnd; }
    bool IsBegin() const { return begin_; }
    void PlaceInRect(const Orkfc_Rect& r) override;
    std::string GetRefName(bool withNumber) const override;
    void BuildRegion() override { region_.Clear(), region_.AddRect(rect_); }
    void MoveBy(int32_t dx, int32_t dy) override;
    int32_t GetWidth() const override { return rect_.Width(); }
    int32_t GetHeight() const override { return rect_.Height(); }
    Orkfc_Point GetConnectionPoint(int32_t side) const override { return RectConnectionPoint(side); }
    void Draw(Orkfc_DrawContext& dc) override;
    void DrawTrackOutline(Orkfc_DrawContext& dc) override;
    void WriteCopyText(Orkfc_CMemFile&) override {}
    void WriteFileText(Orkfc_CFile& f) override;
    void WriteSnapshotText(Orkfc_CMemFile& f) override;

private:
    void WriteRecord(Orkfc_CTextOut& f, bool file);
    bool begin_;
};

// Step and step with I/O share their data and behaviour.
class Orkfc_CCodeItem : public Orkfc_CItem {
public:
    using Orkfc_CItem::Orkfc_CItem;
    std::string GetCode() const override { return code_; }
    void SetCode(const std::string& code) override { code_ = code; }
    int32_t GetLanguage() const override { return language_; }
    void SetLanguage(int32_t language) override;

protected:
    // The code block of the record; nothing for language 0.
    void WriteCodeBlock(Orkfc_CTextOut& f) const;
    void DrawCodePreview(Orkfc_DrawContext& dc, const Orkfc_Rect& r) const;
    int32_t language_ = ORKFC_LANG_NONE;
    std::string code_;
};

// A resizable box: sizing handles, rectangle connection points, a region
// of the rectangle grown by 4 and a plain move.
template <class Base>
class Orkfc_TBoxItem : public Base {
public:
    using Base::Base;
    Orkfc_Cursor HandleCursor(int32_t x, int32_t y) override { return this->SizingCursor(x, y); }
    int32_t HitHandle(int32_t x, int32_t y) override { return this->HitSizingHandle(x, y); }
    void PlaceInRect(const Orkfc_Rect& r) override { this->PlaceCentred(r, 4); }
    void BuildRegion() override {
        this->region_.Clear();
        this->region_.AddRect(this->rect_.Grown(4));
    }
    void MoveBy(int32_t dx, int32_t dy) override {
        this->Invalidate();
        this->rect_ = this->rect_.Moved(dx, dy);
        this->BuildRegion();
    }
    int32_t GetWidth() const override { return this->rect_.Width(); }
    int32_t GetHeight() const override { return this->rect_.Height(); }
    Orkfc_Point GetConnectionPoint(int32_t side) const override { return this->RectConnectionPoint(side); }
};

class Orkfc_CStep : public Orkfc_TBoxItem<Orkfc_CCodeItem> {
public:
    Orkfc_CStep(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height,
                int32_t language, bool visible);
    Orkfc_Kind Kind() const override { return Orkfc_Kind::step; }
    void Edit(void* view, uint32_t mouseFlags, int32_t x, int32_t y) override;
    std::string GetRefName(bool withNumber) const override;
    void SetTrackRect(const Orkfc_Rect& r) override;
    void Draw(Orkfc_DrawContext& dc) override;
    void DrawTrackOutline(Orkfc_DrawContext& dc) override;
    void WriteCopyText(Orkfc_CMemFile& f) override;
    void WriteFileText(Orkfc_CFile& f) override;

protected:
    virtual const char* InfoKind() const { return "Orkfc_STEP"; }
};

class Orkfc_CIo : public Orkfc_CStep {
public:
    Orkfc_CIo(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t language, bool visible);
    Orkfc_Kind Kind() const override { return Orkfc_Kind::io; }
    void SetTrackRect(const Orkfc_Rect& r) override { track_ = r; }
    void Draw(Orkfc_DrawContext& dc) override;
    void DrawTrackOutline(Orkfc_DrawContext& dc) override;

protected:
    const char* InfoKind() const override { return "Orkfc_IO"; }
};

class Orkfc_CTest : public Orkfc_TBoxItem<Orkfc_CCodeItem> {
public:
    Orkfc_CTest(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t language, int32_t width,
                int32_t height, bool yesDown, bool visible);
    Orkfc_Kind Kind() const override { return Orkfc_Kind::test; }
    void Edit(void* view, uint32_t mouseFlags, int32_t x, int32_t y) override;
    void PlaceInRect(const Orkfc_Rect& r) override;
    std::string GetRefName(bool withNumber) const override;
    void BuildRegion() override;
    void MoveBy(int32_t dx, int32_t dy) override;
    void SetTrackRect(const Orkfc_Rect& r) override;
    void ResetTrackRect() override { track_ = rect_.Grown(4); }
    void Draw(Orkfc_DrawContext& dc) override;
    void DrawTrackOutline(Orkfc_DrawContext& dc) override;
    void WriteCopyText(Orkfc_CMemFile& f) override;
    void WriteFileText(Orkfc_CFile& f) override;

    Orkfc_CLink* SideLink() const { return sideLink_; }
    void SetSideLink(Orkfc_CLink* link) { sideLink_ = link; }
    bool IsYesDown() const { return yesDown_; }
    void SetYesDown(bool v) { yesDown_ = v; }
    void ToggleYesDown();
    // Places the labels; text sizes from the painter when one is given,
    // else from the document's metrics (chart units, zoom 100).
    void LayoutLabels(const Orkfc_DrawContext* dc);
    const Orkfc_Rect& SideLabelRect() const { return sideLabel_; }
    const Orkfc_Rect& BottomLabelRect() const { return bottomLabel_; }
    bool IsSideLabelRight() const { return sideRight_; }

private:
    void WriteInfo(Orkfc_CTextOut& f);
    std::vector<Orkfc_Point> Hexagon(const Orkfc_Rect& r) const;
    Orkfc_CLink* sideLink_ = nullptr;
    Orkfc_Rect inner_;
    Orkfc_Rect sideLabel_;
    Orkfc_Rect bottomLabel_;
    bool yesDown_ = true;
    bool sideRight_ = true;
};

class Orkfc_CSubProg : public Orkfc_TBoxItem<Orkfc_CItem> {
public:
    Orkfc_CSubProg(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height,
                   bool visible);
    Orkfc_Kind Kind() const override { return Orkfc_Kind::subProg; }
    void Edit(void* view, uint32_t mouseFlags, int32_t x, int32_t y) override;
    std::string GetRefName(bool withNumber) const override;
    void Draw(Orkfc_DrawContext& dc) override;
    void DrawTrackOutline(Orkfc_DrawContext& dc) override;
    void WriteCopyText(Orkfc_CMemFile& f) override { WriteRecord(f); }
    void WriteFileText(Orkfc_CFile& f) override { WriteRecord(f); }

private:
    void WriteRecord(Orkfc_CTextOut& f);
};

class Orkfc_CComment : public Orkfc_TBoxItem<Orkfc_CItem> {
public:
    Orkfc_CComment(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, int32_t width, int32_t height,
                   bool visible);
    Orkfc_Kind Kind() const override { return Orkfc_Kind::comment; }
    void Edit(void* view, uint32_t mouseFlags, int32_t x, int32_t y) override;
    void Draw(Orkfc_DrawContext& dc) override;
    void DrawTrackOutline(Orkfc_DrawContext& dc) override;
    void WriteCopyText(Orkfc_CMemFile& f) override { WriteRecord(f, false, false); }
    void WriteFileText(Orkfc_CFile& f) override { WriteRecord(f, true, false); }
    void WriteSnapshotText(Orkfc_CMemFile& f) override { WriteRecord(f, false, true); }
    void WriteMemInfo(Orkfc_CMemFile&) override {}
    void WriteFileInfo(Orkfc_CFile&) override {}

private:
    void WriteRecord(Orkfc_CTextOut& f, bool file, bool withNumber);
};

class Orkfc_CConnector : public Orkfc_CItem {
public:
    Orkfc_CConnector(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, bool visible);
    Orkfc_Kind Kind() const override { return Orkfc_Kind::connector; }
    void Edit(void* view, uint32_t mouseFlags, int32_t x, int32_t y) override;
    void PlaceInRect(const Orkfc_Rect& r) override;
    std::string GetRefName(bool withNumber) const override;
    void BuildRegion() override;
    void MoveBy(int32_t dx, int32_t dy) override;
    int32_t GetWidth() const override { return rect_.Width(); }
    int32_t GetHeight() const override { return rect_.Height(); }
    Orkfc_Point GetConnectionPoint(int32_t side) const override { return RectConnectionPoint(side); }
    void ResetTrackRect() override { track_ = rect_; }
    void Draw(Orkfc_DrawContext& dc) override;
    void DrawTrackOutline(Orkfc_DrawContext& dc) override;
    void WriteCopyText(Orkfc_CMemFile& f) override { WriteRecord(f); }
    void WriteFileText(Orkfc_CFile& f) override { WriteRecord(f); }

    Orkfc_CItem* GetTarget();
    // Forgets the target pointer when it is the item (the number stays).
    void DropTarget(const Orkfc_CItem* item) {
        if (target_ == item) target_ = nullptr;
    }
    // The target pointer as it stands (not looked up by number).
    const Orkfc_CItem* TargetPointer() const { return target_; }
    // -1: no target; otherwise the item of that number, if any.
    void SetTarget(int32_t number);
    // The same with the item already looked up.
    void SetTarget(int32_t number, Orkfc_CItem* item);
    int32_t TargetNumber() const { return targetNumber_; }
    const Orkfc_Rect& LabelRect() const { return label_; }

private:
    void Layout(int32_t x, int32_t y);
    void LayoutLabel();
    void WriteRecord(Orkfc_CTextOut& f);
    Orkfc_Rect label_;
    int32_t targetNumber_ = -1;
    Orkfc_CItem* target_ = nullptr;
};

class Orkfc_CConverge : public Orkfc_CItem {
public:
    Orkfc_CConverge(Orkfc_CDoc* doc, int32_t number, int32_t x, int32_t y, bool visible);
    Orkfc_Kind Kind() const override { return Orkfc_Kind::converge; }
    void PlaceInRect(const Orkfc_Rect& r) override;
    std::string GetRefName(bool withNumber) const override;
    void BuildRegion() override;
    void MoveBy(int32_t dx, int32_t dy) override;
    Orkfc_Point GetConnectionPoint(int32_t side) const override;
    void Draw(Orkfc_DrawContext& dc) override;
    void DrawTrackOutline(Orkfc_DrawContext& dc) override;
    void WriteCopyText(Orkfc_CMemFile& f) override { WriteRecord(f); }
    void WriteFileText(Orkfc_CFile& f) override { WriteRecord(f); }

    Orkfc_CLink* SecondIncoming() const { return second_; }
    void SetSecondIncoming(Orkfc_CLink* link) { second_ = link; }

private:
    void Layout(int32_t x, int32_t y);
    void WriteRecord(Orkfc_CTextOut& f);
    Orkfc_Point rhombus_[4];
    Orkfc_CLink* second_ = nullptr;
};

class Orkfc_CLink : public Orkfc_CItem {
public:
    Orkfc_CLink(Orkfc_CDoc* doc, int32_t number, int32_t exitSide, bool visible);
    Orkfc_Kind Kind() const override { return Orkfc_Kind::link; }
    Orkfc_Cursor HandleCursor(int32_t, int32_t) override { return Orkfc_Cursor::arrow; }
    Orkfc_Point GetInsertionPoint(int32_t x, int32_t y) override;
    void BuildRegion() override;
    void MoveBy(int32_t dx, int32_t dy) override;
    int32_t GetHeight() const override;
    Orkfc_Point GetConnectionPoint(int32_t side) const override;
    void Draw(Orkfc_DrawContext& dc) override;
    void WriteCopyText(Orkfc_CMemFile& f) override { WriteRecord(f); }
    void WriteFileText(Orkfc_CFile& f) override { WriteRecord(f); }
    void WriteMemInfo(Orkfc_CMemFile&) override {}
    void WriteFileInfo(Orkfc_CFile&) override {}
    Orkfc_CItem* GetNext() const override { return target_; }
    Orkfc_CItem* GetPrevious() const override { return source_; }

    bool Route();
    bool Reroute();
    Orkfc_Point GetStartPoint() const;
    Orkfc_Point GetEndPoint() const;
    bool GoesDownFirst() const;
    // Its first horizontal step does not go to the left: the link accepts
    // an insertion.
    bool IsLeftToRight() const;

    Orkfc_CItem* Source() const { return source_; }
    Orkfc_CItem* Target() const { return target_; }
    void SetSource(Orkfc_CItem* item);
    void SetTarget(Orkfc_CItem* item);
    int32_t ExitSide() const { return exitSide_; }
    std::vector<Orkfc_Point> RoutePoints() const { return {points_, points_ + count_}; }

private:
    void WriteRecord(Orkfc_CTextOut& f);
    Orkfc_CItem* source_ = nullptr;
    Orkfc_CItem* target_ = nullptr;
    int32_t exitSide_ = 0;
    Orkfc_Point points_[10];
    int32_t count_ = 2;
};

// "%02d" of a number.
std::string Orkfc_Format02(int32_t n);
