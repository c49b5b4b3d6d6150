#pragma once
// Blocks: the box of a function, function block or operator call (kind 2)
// and the IEC 61499 function block with its event head above a data body
// (kind 19). Each owns one connection point per parameter of its type; the
// output points carry the names the debugger reads their values under.
#include <memory>
#include <string>
#include <vector>

#include "editors/graphic/fbd/EDFB_CElt.h"

class Bosk_CListVar;
class Ruk_CObList;
class Ruk_CDataServer;
class Tuvy_CObBlock;

// One parameter row of a block type, as the blocks use it.
struct EDFB_SParamRow {
    std::string name;
    std::string shortName;
    int32_t refDefType = -1;
    // 1 input, 3 output, 5 event input, 6 event output, 7 and 8 the other
    // inputs and outputs of IEC 61499 types.
    int32_t direction = 0;
    std::string singleTextLine;
    int32_t refParameter = 0;
    int32_t refLibrary = 0;
    // What the debugger appends to the parameter's name to reach an
    // elementary member of its type ("" for an elementary type).
    std::string displayMember;
};
using EDFB_ParamRows = std::vector<EDFB_SParamRow>;

// The rows of a list of parameter records (Ruk_CQParameterOfFFB).
EDFB_ParamRows EDFB_RowsFromList(const Ruk_CObList& list);
// The parameter rows of a POU from the project database, with the display
// members of their types; none, said in a message box, when the database
// cannot give them.
EDFB_ParamRows EDFB_ReadParameterRows(Ruk_CDataServer& server, int32_t pouReference, int32_t libraryReference);
// What a block's name denotes in a POU that sees `variables`: an instance
// (a local, global or parameter of the POU), a function block type or a
// function (EDFB_CEltFB::Category, 0 when none). True when its type is
// known, named by `library` and `pou`.
bool EDFB_ResolveBlockType(Bosk_CListVar& variables, const std::string& name, int32_t& category,
                           int32_t& library, int32_t& pou);

// The value of a hidden parameter and the parameter position it belongs to.
struct EDFB_CHiddenParam {
    std::string value;
    int32_t position = 0;
};

class EDFB_CEltFB : public EDFB_CElt {
public:
    // What a block's name denotes.
    enum Category : int32_t {
        kStandardFBType = 1,
        kInstance = 2,
        kFBType = 3,
        kStandardFunction = 4,
        kFunction = 5,
    };

    EDFB_CEltFB();
    // A block read from the source: its pins come from the parameter rows
    // of the resolved POU; it keeps its stored size.
    EDFB_CEltFB(int32_t number, const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                int inputs, int outputs, const EDFB_ParamRows& rows, int32_t category, const std::string& pouName,
                int symbolMonitoring, int32_t functionBlockMark);

    int32_t GetCategory() const { return m_nCategory; }
    void SetCategory(int32_t category) { m_nCategory = category; }
    int32_t GetFitPending() const { return m_bFitPending; }
    void SetFitPending(int32_t pending) { m_bFitPending = pending; }
    double GetInputSpacing() const { return m_dInputSpacing; }
    double GetOutputSpacing() const { return m_dOutputSpacing; }
    std::vector<EDFB_CHiddenParam>& HiddenParams() { return m_hidden; }
    const std::vector<EDFB_CHiddenParam>& HiddenParams() const { return m_hidden; }

    int GetExtent(EDFB_SRect& rect) const override { return WideExtent(rect); }
    int FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                        int tolerance) override;
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    void UpdateLinks(EDFBCtx& ctx) override;
    void LayoutPins() override;
    std::string GetToolTip(EDFBCtx& ctx, int x, int y) override;
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    // A block too short for its name above its first pins (its first pin
    // less than a name's height below its top) shows the name above the
    // box, where the pin names do not cover it; its redraw area holds it.
    bool IsNameAboveBox() const;
    static constexpr int kNameHeight = 5;
    int GetRedrawRect(EDFB_SRect& rect, const EDFBCtx* ctx = nullptr) const override;
    void OnDoubleClick(EDFBCtx& ctx) override;
    void OpenDefinition(EDFBCtx& ctx) override;
    void InsertBendPoint(int, int, int, int, EDFBCtx&) override {}
    void GetMinSize(QSize& size) const override { size = QSize(10, 10); }
    // Changes the block through the block selector.
    void Edit(EDFBCtx& ctx, int recordUndo) override;

    // Takes over the block chosen in the block selector: name, description,
    // category, pins and hidden parameters.
    virtual void ApplyChosenBlock(EDFBCtx& ctx, Tuvy_CObBlock& chosen, int recordUndo);
    void RebuildPins(EDFBCtx& ctx, int inputs, int outputs, const EDFB_ParamRows& rows, const std::string& pouName,
                     int operatorFlag);
    // "__Inst0" at the head of output monitor names takes the element number.
    void RenumberInstancePins();
    static std::string QualifyInstancePath(const std::string& parentPath, const std::string& instance);
    // Makes the target block a copy of this one sharing this block's links.
    void CopyInto(EDFB_CEltFB& target);
    // The monitor name of an output made from the row, by category.
    std::string OutputMonitorName(const EDFB_SParamRow& row, const std::string& pouName) const;

protected:
    // The values a block read from the source starts with.
    void TakeStored(int32_t number, const std::string& name, const EDFB_SRect& box, int32_t category,
                    const std::string& pouName, int symbolMonitoring, int32_t functionBlockMark);
    // Copies what both block kinds copy and the pins (with their links when
    // keepLinks); the subclass has set its own members.
    void CopyPinsTo(EDFB_CEltFB& copy, int keepLinks, bool keepKinds) const;
    void DrawPins(EDFBCtx& ctx);
    // The hidden parameters of a chosen block.
    void TakeHiddenParams(Tuvy_CObBlock& chosen, int inputs);
    // After a change of block that made it overlap, the former size.
    void KeepSizeIfOverlapping(EDFBCtx& ctx, QSize before);

    int32_t m_bFitPending = 1;
    double m_dInputSpacing = 5.0;
    double m_dOutputSpacing = 5.0;
    std::vector<EDFB_CHiddenParam> m_hidden;
    int32_t m_nCategory = 0;
    // The POU the block's pins were made for, and whether it generates
    // symbol monitoring information.
    std::string m_strPouName;
    int m_bSymbolMonitoring = 0;
};

class EDFB_CEltFB1499 : public EDFB_CEltFB {
public:
    EDFB_CEltFB1499();
    // Counts as the record gives them: event-side inputs, event-side
    // outputs, data inputs, data outputs.
    EDFB_CEltFB1499(int32_t number, const std::string& instance, int32_t x, int32_t y, int32_t width, int32_t height,
                    int eventInputs, int eventOutputs, int dataInputs, int dataOutputs, const EDFB_ParamRows& rows,
                    int32_t category, const std::string& pouName, int symbolMonitoring, int32_t functionBlockMark);

    const std::string& GetTypeName() const { return m_strTypeName; }
    void SetTypeName(const std::string& name) { m_strTypeName = name; }
    double GetHeadRatio() const { return m_dHeadRatio; }
    int32_t GetHeadHeight() const { return m_nHeadHeight; }
    int32_t GetDataPartHeight() const { return m_nDataPartHeight; }
    int32_t GetEventInputCount() const { return m_nEventInputs; }
    int32_t GetEventOutputCount() const { return m_nEventOutputs; }
    int32_t GetDataInputCount() const { return m_nDataInputs; }
    int32_t GetDataOutputCount() const { return m_nDataOutputs; }

    int FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                        int tolerance) override;
    int FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int flag, EDFBCtx& ctx,
                           int tolerance) override;
    void LayoutPins() override;
    EDFB_CElt* Clone(int keepLinks) const override;
    int Draw(EDFBCtx& ctx, int pass) override;
    void Edit(EDFBCtx& ctx, int recordUndo) override;
    int AdjustNewLink(EDFB_CElt* link) override;
    void ApplyChosenBlock(EDFBCtx& ctx, Tuvy_CObBlock& chosen, int recordUndo) override;

    void UpdateHeadRatio();
    // Whether the resource holds an IEC 61499 POU of that name (compared
    // without regard to case).
    static int IsPouInResource(Ruk_CDataServer& server, const std::string& pouName, int32_t resourceReference);
    // Adds a copy of the document's POU to the block's resource unless it
    // is there; the copy's reference is kept as the added POU. 1 when the
    // POU is in the resource afterwards.
    int AddPouToResource(Ruk_CDataServer& server, const std::string& pouName, int32_t pouReference,
                         int32_t resourceReference);
    void RebuildPins(EDFBCtx& ctx, int inputs, int outputs, const EDFB_ParamRows& rows, const std::string& pouName);

private:
    double GroupSpacing(int32_t pinKind) const;

    std::string m_strTypeName;
    double m_dHeadRatio = 0.5;
    int32_t m_nDataOutputs = 0;
    int32_t m_nDataInputs = 0;
    int32_t m_nEventOutputs = 0;
    int32_t m_nEventInputs = 0;
    int32_t m_nNeckHeight = 2;
    double m_dEventInputSpacing = 5.0;
    double m_dDataInputSpacing = 5.0;
    double m_dEventOutputSpacing = 5.0;
    double m_dDataOutputSpacing = 5.0;
    int32_t m_nDataPartHeight = 0;
    int32_t m_nHeadHeight = 0;
};
