#pragma once
// The document of one SFC POU: opening (rows, title, instance, POU chain of
// a function block, the source's key, the configuration's generation-3
// flag), saving through a temporary file that replaces the source only
// once it is written, Save As text, the save questions on close and before
// a build, the read-only decision, debug names and the description.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/graphic/Vek_CDocIL.h"
#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CUndoRedo.h"

class CLDProg;
class Lyrsf_CVwCode;

// What Find Next and Replace All keep between their calls.
struct Lyrsf_CFindState {
    bool replaceAll = false;        // Replace All runs
    bool wrapped = false;           // its walk came back to the element where it started
    bool startSeen = false;         // it has not yet left that element
    Lyrsf_CElt* start = nullptr;    // the element where it started
    bool fromSectionStart = false;  // the next section is searched from its beginning
    bool wholeSection = false;      // the last hit matched a section's whole text
};

class Lyrsf_CDoc : public Vek_CSourceDocument, public Lyrsf_ICtxHost {
public:
    static constexpr int32_t kLanguage = 1;

    Lyrsf_CDoc();
    ~Lyrsf_CDoc() override;

    // The rows, the title, the source's key check and the configuration;
    // false refuses the open.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the chart to `path` ("SFC1.STF" when empty). On success the
    // modified flag and the undo history are cleared and the hooks and the
    // services module are told; a failure is reported, answers false and
    // changes nothing else.
    bool OnSaveDocument(const std::string& path) override;
    // Save As text (57604): the chart text into `path` only; the document's
    // own state, hooks and services are left alone. False when it could
    // not be written (reported).
    bool SaveAsText(const std::string& path);
    // The command: a file dialog proposing "Test" with the extension ".Txt".
    void OnSaveAsText();
    // Save (57603).
    void OnSave();
    // Description (781).
    void EditDescription() override;

    // ---- closing ----
    bool SaveModified() override;
    int AskSave(int ask);
    bool CanCloseFrame() override;
    int SaveBeforeBuild(int ask) override { return AskSave(ask); }

    // Repaints the chart views (all but `sender`).
    void UpdateAllViews(QWidget* sender, intptr_t hint, QObject* object) override;

    // ---- state ----
    bool IsReadOnlyNow() override;
    bool IsTestMode() const override;
    void SetForcedReadOnly(int value) { m_nForcedReadOnly = value; }
    int GetForcedReadOnly() const { return m_nForcedReadOnly; }
    void SetModifiedFlag(bool modified) override;
    int32_t GetLanguage() const override { return kLanguage; }
    int HasPath() const { return m_strChartPath.empty() ? 0 : 1; }
    // "PROGRAM " or "FUNCTION_BLOCK " and the POU name.
    std::string GetHeaderLine() const;
    // The target-side name of a step or transition: the element's name,
    // after the instance path and the POU chain when an instance is
    // debugged, then ".<suffix>", then "@" and the POU's name (the part of
    // the instance path after its "@" when an instance is debugged).
    std::string BuildDebugName(const std::string& elementName, const std::string& suffix = {}) const;
    // A name of this POU as its instance knows it: the instance path, "."
    // and the name (the path's "@" part moved to the end), or the name, "@"
    // and the POU's name when the POU itself is shown.
    std::string QualifyInstance(const std::string& name) const;

    // ---- opening block instances while debugging ----
    // The block instance named in level-2 code (the text up to a member or
    // index, blanks left out): a local, parameter or global block instance
    // of the POU, or a block of the resource by its name, opens in its
    // editor for that instance. False when nothing was opened.
    bool BuildInstancePaths(const std::string& name);
    // Whether that text names such a block instance (what Debug FB opens).
    bool NamesBlockInstance(const std::string& name);
    // The same for the block an LD element calls: its instance `instance`
    // (a variable of the POU), or for a call without one the instance the
    // LD compile of `code` makes for the block `number` (from 1): "__LCFB",
    // the owner (the action or condition that holds the code), the block's
    // type and its number, or the compile's running number.
    bool BuildInstancePathsFrom(const std::string& instance, const std::string& type, const std::string& owner,
                                int32_t number, const CLDProg& code);

    // Takes a step-debug state from the workbench.
    void SetStepDebugState(int32_t state) { m_nDebugState = state; }
    int32_t GetStepDebugState() const { return m_nDebugState; }

    // ---- the chart ----
    // The SFC text of the chart as it is saved.
    std::string ComposeText() const;
    // Reads the chart from its source (again); false when the source cannot
    // be read.
    bool ReadChart();
    Lyrsf_CEltList& GetElements() { return m_elements; }
    Lyrsf_CCtx& GetContext() { return m_context; }
    Lyrsf_CUndoRedo* GetUndoRedo() override { return &m_undo; }
    // The undo history: whether something can be undone or redone.
    bool HasUndoHistory() const { return m_undo.GetUndoCount() + m_undo.GetRedoCount() > 0; }
    void ClearUndoHistory() { m_undo.Clear(); }
    bool IsFunctionBlock() const;

    // A build message of the output bar ("Err <action>:(<x>,<y>):<column>,
    // <line>:..."): the element it names becomes the chart's selection; by
    // its name in a generation-3 configuration, else by its position, where
    // a code position shows the code of the action named (of the
    // transition) with the caret on that line. False when the message
    // cannot be read or names no element.
    bool GoToMessage(const std::string& message);
    // The step or transition at (x, y) becomes the chart's selection; with
    // a line (1 is the first) its code is shown in the level-2 column and
    // the caret put on that line and column of the action `action` (empty:
    // the block current there, else the first). False when no element is
    // there.
    bool GoToLine(int32_t x, int32_t y, int32_t line, int32_t column, int32_t extra);
    bool GoToCode(int32_t x, int32_t y, const std::string& action, int32_t line, int32_t column);

    // ---- the chart's host ----
    void SetDocumentModified() override { SetModifiedFlag(true); }
    int IsGeneration3() const override { return m_lGeneration3 ? 1 : 0; }
    void ShowMessage(const std::string& text) override;
    void UpdateViews(Lyrsf_CElt* hint) override;
    // The IEC name test of step, transition and action names.
    int CheckName(const std::string& name) override;
    std::string MessageText(int number) override;

    // The level-2 code views of the document; each writes its blocks back
    // into its element before the chart is written.
    void AddCodeView(Lyrsf_CVwCode* view) { m_codeViews.push_back(view); }
    void RemoveCodeView(Lyrsf_CVwCode* view);
    const std::vector<Lyrsf_CVwCode*>& GetCodeViews() const { return m_codeViews; }
    // The code views that show `renamed` (every code view when null) take
    // the new name of their element.
    void RefreshCodeViewCaptions(const Lyrsf_CElt* renamed);
    // The code view whose caption shows as active (null when none).
    Lyrsf_CVwCode* GetActiveCodeView() const { return m_pActiveCodeView; }
    void SetActiveCodeView(Lyrsf_CVwCode* view) { m_pActiveCodeView = view; }
    void PrepareCodeViews();
    // Whether the POU has changes to save, code typed into a code view and
    // not yet handed back to its element included (it is handed back).
    bool HasChanges();
    // A code view whose element left the chart (into the undo history,
    // which may delete it) shows nothing any more.
    void ReleaseGoneElements();
    // The last save's failure, empty after a good one.
    const std::string& GetSaveError() const { return m_strSaveError; }

    std::vector<std::string> m_POUChain;
    Lyrsf_CFindState m_findState;
    int m_nSaveAccepted = 1;
    int32_t m_lGeneration3 = 0;
    int32_t m_lPOUNumber = 0;

protected:
    // Builds the POU chain of a function block.
    void BuildPOUChain();
    void ReadConfigurationFlag(const std::string& path);
    // Writes `text` to `path` with the POU's key; empty or why not.
    std::string WriteChartFile(const std::string& path, const std::string& text);
    void ReportSaveError(const std::string& path) const;

    std::string m_strChartPath;
    std::string m_strSaveError;
    Lyrsf_CEltList m_elements;
    Lyrsf_CUndoRedo m_undo;
    Lyrsf_CCtx m_context;
    int m_nForcedReadOnly = 0;
    int m_nViewsReadOnly = 0;
    std::vector<Lyrsf_CVwCode*> m_codeViews;
    Lyrsf_CVwCode* m_pActiveCodeView = nullptr;

private:
    // Opens the block POU (library, type) for `instance`; false when its
    // source is not known.
    bool OpenBlockInstance(int32_t library, int32_t type, const std::string& instance);
    // The block (library, type) and instance path that level-2 code names;
    // false when the text names no block instance.
    bool FindBlockInstance(const std::string& text, int32_t& library, int32_t& type, std::string& instance);
};
