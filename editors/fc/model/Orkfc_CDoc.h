#pragma once
// The flow-chart document: owner of the chart's items, their numbering, the
// chart's extent, the text writers and readers and the undo lists. Window
// services reach it through Orkfc_IDocHost, so the model runs headless.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editors/fc/model/Orkfc_Items.h"
#include "editors/fc/model/Orkfc_Streams.h"

// What the document asks of the program around it. Every operation has a
// harmless default, so the tests implement only what they observe.
class Orkfc_IDocHost {
public:
    virtual ~Orkfc_IDocHost() = default;
    // Font metrics of the active view's default font.
    virtual int32_t AverageCharWidth() { return 7; }
    virtual int32_t FontHeight() { return 14; }
    virtual int32_t TextWidth(const std::string& text) { return int32_t(text.size()) * AverageCharWidth(); }
    // An area of the chart (chart units) to repaint in every chart view.
    virtual void InvalidateChart(const Orkfc_Rect&) {}
    virtual void UpdateAllViews() {}
    // The chart's modified flag changed.
    virtual void ModifiedChanged(bool) {}
    virtual void SetChartSize(int32_t, int32_t) {}
    virtual void Beep() {}
    virtual void ShowStatusText(const std::string&) {}
    virtual void ShowProgress(int32_t, int32_t) {}
    virtual void MessageBox(const std::string&) {}
    // Level-2 code panes of the child frame.
    virtual void ShowCode(Orkfc_CItem*, bool /*newPane*/) {}
    virtual void CloseCodePane(Orkfc_CItem*) {}
    virtual void RefreshCodePane(Orkfc_CItem*) {}
    virtual void CommitCodePanes() {}
    // The "Connect to" dialog; the chosen number, or -1 for Cancel.
    virtual int32_t ChooseConnectorTarget(const OrkfcItemList&) { return -1; }
    // The select-subprogram dialog; false for Cancel.
    virtual bool ChooseSubProgram(std::string&) { return false; }
    virtual void OpenCommentEditor(Orkfc_CComment*, void* /*view*/) {}
    virtual void SetToolToSelection() {}
    // The selection of every chart view (null item: clear only).
    virtual void SelectInViews(Orkfc_CItem*, bool /*select*/) {}
    virtual void ClearSelections() {}
    // Debugging, read-only mode or a running build.
    virtual bool IsEditingLocked() { return false; }
    virtual bool IsReadOnly() { return false; }
};

// The keys of one info block, as read.
struct CObjectInfo {
    int32_t number = -1;
    int32_t x = 0, y = 0;
    bool hasPos = false;
    int32_t width = 0, height = 0;
    bool hasSize = false;
    std::string name;
    bool prev2 = false;
    bool next2 = false;
    bool yesDown = true;
    int32_t linkDir = 0;
    int32_t prevNext[2] = {-1, -1};
    int32_t language = 0;
    int32_t source = -1, target = -1;
};

// One undo or redo record: a snapshot of the whole chart.
struct Orkfc_CUndo {
    Orkfc_CMemFile file;
};
using Orkfc_CUndoList = std::list<std::unique_ptr<Orkfc_CUndo>>;

class Orkfc_CDoc {
public:
    explicit Orkfc_CDoc(Orkfc_IDocHost* host = nullptr);
    ~Orkfc_CDoc();
    Orkfc_CDoc(const Orkfc_CDoc&) = delete;
    Orkfc_CDoc& operator=(const Orkfc_CDoc&) = delete;

    Orkfc_IDocHost& Host() { return *host_; }
    void SetHost(Orkfc_IDocHost* host);

    // --- item store ---
    void DeleteContents();
    void CreateDefaultChart(bool updateViews);
    Orkfc_CItem* ItemFromPoint(int32_t x, int32_t y) const;
    // Kind 6: links only; 9: comments only; else numbered items.
    Orkfc_CItem* FindItemById(int32_t number, int32_t kind = -1) const;
    std::vector<Orkfc_CItem*> GetSortedItems() const;
    void Renumber();
    void UpdateExtent();
    Orkfc_Point GetContentSize() const;
    void DeleteItem(Orkfc_CItem* item);
    void RemoveDanglingLinks();
    bool IsLinkAllowed(Orkfc_CItem* source, Orkfc_CItem* target, bool secondIncoming) const;
    bool IsRegionFree(const Orkfc_Rect& r, const Orkfc_CItem* ignore) const;
    void DrawItems(Orkfc_DrawContext& dc, const Orkfc_Rect& area);
    void SetDefaultLanguage(int32_t language) { defaultLanguage_ = language; }
    int32_t DefaultLanguage() const { return defaultLanguage_; }
    bool IsInList(const Orkfc_CItem* item) const;

    // Numbers for new items (renumbering first above 10000).
    int32_t NextItemNumber();
    int32_t NextLinkNumber() { return ++linkCounter_; }
    int32_t NextCommentNumber() { return ++commentCounter_; }
    // Creates a link between two items.
    Orkfc_CLink* AddLink(Orkfc_CItem* source, Orkfc_CItem* target, int32_t exitSide);

    // --- editing ---
    Orkfc_CStep* InsertStep(Orkfc_CLink* link, int32_t x, int32_t y);
    Orkfc_CTest* InsertTest(Orkfc_CLink* link, int32_t x, int32_t y);
    Orkfc_CIo* InsertIo(Orkfc_CLink* link, int32_t x, int32_t y);
    Orkfc_CSubProg* InsertSubProg(Orkfc_CLink* link, int32_t x, int32_t y);
    Orkfc_CTest* InsertIfThenElse(Orkfc_CLink* link, int32_t x, int32_t y);
    Orkfc_CTest* InsertDoWhile(Orkfc_CLink* link, int32_t x, int32_t y);
    Orkfc_CTest* InsertWhileDo(Orkfc_CLink* link, int32_t x, int32_t y);
    Orkfc_CConnector* InsertConnector(int32_t x, int32_t y);
    Orkfc_CComment* InsertComment(int32_t x, int32_t y);
    void ConnectConnector(Orkfc_CConnector* connector);
    void MakeRoom(Orkfc_CItem* newItem, Orkfc_CLink* link, int32_t x, int32_t y, int32_t amount);
    bool Overlaps(Orkfc_CItem* item, Orkfc_CItem* ignore) const;
    void CollectBlock(Orkfc_CItem* item);
    // The same for several items at once, in their order, in one walk of
    // the chart.
    void CollectBlocks(const std::vector<Orkfc_CItem*>& items);
    bool HasCollisions() const;
    // Hands the item to the selection of every chart view; a null item
    // only clears the selections and the drag set.
    void SelectInViews(Orkfc_CItem* item, bool select);
    void ShowAllItems();
    // The view's delete command: retargets connectors, clears side links
    // and second incoming links, bridges deleted items between two links.
    // No undo snapshot with `snapshot` false (the paste that Esc takes back
    // pushed one already).
    void DeleteItems(const std::vector<Orkfc_CItem*>& items, bool snapshot = true);

    // --- what the view's mouse drops ---
    // Every item of the drag set but links takes its outline rectangle as
    // its place; the links follow.
    void PlaceDragSetAtTracks();
    // The one item of the last paste that no link reaches, when it is not a
    // link; nullptr when there is none or more than one.
    Orkfc_CItem* GetSinglePastedItem() const;
    // The items of the chain that starts at `head` (links left out), in
    // the order of their successors.
    std::vector<Orkfc_CItem*> ChainFrom(Orkfc_CItem* head) const;
    // Drops the pasted chain that starts at `head` into `link` at chart
    // point (x, y): room is made below when the gap is short of the chain's
    // height and 50, the drag set goes to its outlines, the chain is lined
    // up under the insertion point, the link ends at the head and a new
    // link runs from the chain's last item to the link's old target.
    void InsertPastedChain(Orkfc_CItem* head, Orkfc_CLink* link, int32_t x, int32_t y);
    // A flow link from `source` into `link` at chart point (x, y): a
    // convergence point is put on the link there (with room made for it),
    // and the new link from the source becomes its side input. `exitSide`
    // is the test output the new link leaves by (0 normal, 1 side branch).
    Orkfc_CConverge* JoinOnLink(Orkfc_CItem* source, Orkfc_CLink* link, int32_t x, int32_t y, int32_t exitSide);

    // --- text ---
    void WriteChart(Orkfc_CFile& f);
    void WriteSnapshot(Orkfc_CMemFile& f);
    // False when the file has no "PROGRAM " line.
    bool ReadChart(Orkfc_CFile& f);
    void ReadSnapshot(Orkfc_CMemFile& f);
    // False when the text is not chart clipboard text.
    bool PasteText(Orkfc_CMemFile& f);
    // The clipboard text of the items ("Orkfc_COPY" ... "END_Orkfc_COPY").
    std::string CopyText(const std::vector<Orkfc_CItem*>& selection, bool cut) const;
    // Save and load through the protected stream; false on failure.
    bool SaveToFile(const std::string& path, const char* key = "");
    bool LoadFromFile(const std::string& path, const char* key = "");

    // --- undo ---
    Orkfc_CUndo* PushUndoSnapshot();
    Orkfc_CUndo* PushRedoSnapshot();
    void ClearUndoRedo();
    void Undo();
    void Redo();
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

    // --- state ---
    OrkfcItemList& Items() { return items_; }
    const OrkfcItemList& Items() const { return items_; }
    OrkfcItemList& DragSet() { return dragSet_; }
    // The links that leave and that reach an item, in list order. The
    // index is built on the first question after the items or the ends of
    // a link changed, so that a walk along the chart stays linear.
    const std::vector<Orkfc_CLink*>& LinksFrom(const Orkfc_CItem* item) const;
    const std::vector<Orkfc_CLink*>& LinksTo(const Orkfc_CItem* item) const;
    void LinksChanged() { linkIndexValid_ = false; }
    Orkfc_CBeginEnd* Begin() const { return begin_; }
    Orkfc_CBeginEnd* End() const { return end_; }
    void SetBegin(Orkfc_CBeginEnd* b) { begin_ = b; }
    void SetEnd(Orkfc_CBeginEnd* e) { end_ = e; }
    int32_t ItemCounter() const { return itemCounter_; }
    int32_t LinkCounter() const { return linkCounter_; }
    int32_t CommentCounter() const { return commentCounter_; }
    void SetItemCounter(int32_t v) { itemCounter_ = v; }
    int32_t ChartWidth() const { return chartWidth_; }
    int32_t ChartHeight() const { return chartHeight_; }
    const std::string& PouName() const { return pouName_; }
    void SetPouName(const std::string& n) { pouName_ = n; }
    bool IsModified() const { return modified_; }
    // The host hears of each change of the flag (its windows mark it).
    void SetModifiedFlag(bool m = true) {
        if (m == modified_) return;
        modified_ = m;
        if (host_) host_->ModifiedChanged(m);
    }
    // Items entered by the last paste or snapshot read, by record number.
    const std::map<uint16_t, Orkfc_CItem*>& NumberMap() const { return numberMap_; }
    bool IsReadOnly() { return host_->IsReadOnly(); }

private:
    template <class T>
    T* InsertSingle(Orkfc_CLink* link, int32_t x, int32_t y, T* (Orkfc_CDoc::*make)(int32_t, int32_t));
    Orkfc_CStep* MakeStep(int32_t x, int32_t y);
    Orkfc_CTest* MakeTest(int32_t x, int32_t y);
    Orkfc_CIo* MakeIo(int32_t x, int32_t y);
    Orkfc_CSubProg* MakeSubProg(int32_t x, int32_t y);
    void SplitLink(Orkfc_CLink* link, Orkfc_CItem* item);
    Orkfc_CTest* InsertLoop(Orkfc_CLink* link, int32_t x, int32_t y, bool testFirst);
    void WriteItems(Orkfc_CTextOut& out, Orkfc_CFile* file, Orkfc_CMemFile* mem);
    void DeleteAllItems();
    void ApplySnapshot(std::unique_ptr<Orkfc_CUndo> record);
    void SetCounterFromItems();

    // Line source and record reader of the text (Orkfc_Text.cpp).
    friend class Orkfc_CReader;

    Orkfc_IDocHost defaultHost_;
    Orkfc_IDocHost* host_;
    std::string pouName_;
    OrkfcItemList items_;
    OrkfcItemList dragSet_;
    void BuildLinkIndex() const;
    // Deletes the items as DeleteItem does each, in one walk of the list.
    void DeleteItemsTogether(const std::vector<Orkfc_CItem*>& items);
    mutable std::unordered_map<const Orkfc_CItem*, std::vector<Orkfc_CLink*>> linksFrom_, linksTo_;
    mutable bool linkIndexValid_ = false;
    Orkfc_CBeginEnd* begin_ = nullptr;
    Orkfc_CBeginEnd* end_ = nullptr;
    int32_t itemCounter_ = 1;
    int32_t linkCounter_ = 1;
    int32_t commentCounter_ = 1;
    int32_t chartWidth_ = 1000;
    int32_t chartHeight_ = 1000;
    std::map<uint16_t, Orkfc_CItem*> numberMap_;
    Orkfc_CUndoList undo_;
    Orkfc_CUndoList redo_;
    int32_t defaultLanguage_ = ORKFC_LANG_ST;
    bool pasting_ = false;
    bool modified_ = false;
};
