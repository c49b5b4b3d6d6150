#pragma once
// The editor's document of one flow-chart POU: the chart read from the POU
// source file, its title, read-only state and resource state, saving
// (through a temporary file that replaces the source only once it is
// complete) and the questions before it closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editors/fc/model/Orkfc_CDoc.h"
#include "controls/Bosk/BoskEditor.h"

class Orkfc_CChildFrame;
class Orkfc_CView;
class Ruk_CTTargetFeatures;

class Orkfc_CEditorDoc : public CBaseDocument, public Orkfc_IDocHost {
public:
    Orkfc_CEditorDoc();
    ~Orkfc_CEditorDoc() override;

    // Reads the POU's rows and its source; false (after saying why when the
    // file cannot be read) when it does not open.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the chart to `path`; false when it could not be written (the
    // document stays modified, GetSaveError tells why).
    bool OnSaveDocument(const std::string& path);
    const std::string& GetSaveError() const { return m_strSaveError; }
    // Asked before the document closes: false keeps it open.
    bool SaveModified() override;
    // Saves a modified document, asking first when `ask` is set or the
    // frame's confirm-save option says so (and the frame may ask). True
    // when saved or nothing was to save; a save that could not write is
    // reported and gives false.
    bool SaveIfModified(int ask);
    // Command Save: saves under the document's path.
    bool OnFileSave();

    // Opens the block POU at `path` for debugging `instance`: the services
    // module starts or activates its editor.
    int EditFB(int32_t info, const std::string& path, const std::string& instance) override;
    // Who opens it (the services module unless a test puts its own here;
    // an empty opener restores it).
    using FBOpener = std::function<int(int32_t info, const std::string& path, const std::string& instance)>;
    static void SetFBOpener(FBOpener opener);

    bool CheckReadOnly();
    // The features of the resource's target (read once; null without a
    // target) and whether the configuration is of generation 3: the
    // variable selector offers only what that target takes.
    Ruk_CTTargetFeatures* GetTargetFeatures();
    bool IsGeneration3Configuration() const;
    void SetTitle(const std::string& title);
    void ResetTitle();
    const std::string& GetTitleText() const { return m_strTitle; }
    const std::string& GetWindowTitle() const { return m_strWindowTitle; }

    bool IsModified() const { return m_chart.IsModified(); }
    void SetModifiedFlag(bool modified = true);

    // The chart of the POU.
    Orkfc_CDoc& GetChart() { return m_chart; }

    // ---- what the chart asks of the windows ----
    int32_t AverageCharWidth() override;
    int32_t FontHeight() override;
    int32_t TextWidth(const std::string& text) override;
    void InvalidateChart(const Orkfc_Rect& area) override;
    void UpdateAllViews() override;
    void ModifiedChanged(bool modified) override;
    void SetChartSize(int32_t width, int32_t height) override;
    void ShowStatusText(const std::string& text) override;
    void MessageBox(const std::string& text) override;
    void ShowCode(Orkfc_CItem* item, bool newPane) override;
    void CloseCodePane(Orkfc_CItem* item) override;
    void RefreshCodePane(Orkfc_CItem* item) override;
    void CommitCodePanes() override;
    void OpenCommentEditor(Orkfc_CComment* comment, void* view) override;
    void SetToolToSelection() override;
    void SelectInViews(Orkfc_CItem* item, bool select) override;
    void ClearSelections() override;
    bool IsEditingLocked() override;
    int32_t ChooseConnectorTarget(const OrkfcItemList& items) override;
    bool ChooseSubProgram(std::string& name) override;

    // Command 822 (Ctrl+K): the POU's description in its dialog, written
    // back to the project when confirmed.
    void EditDescription();
    // Command 842 (Ctrl+D): asks the workbench to open its dictionary on the
    // variables of this POU (its resource's program scope), or, without the
    // POU's rows, on the source file; the services module's answer.
    int EditDictionary() override;

    // The editor's clipboard: plain text.
    void PutClipboardText(const std::string& text);
    // Pastes the clipboard's text when it is the editor's (it starts with
    // "Orkfc_COPY"); false when nothing was pasted.
    bool PasteFromClipboard();
    static bool IsChartClipboardText(const std::string& text) { return text.rfind("Orkfc_COPY", 0) == 0; }
    bool IsReadOnly() override { return CheckReadOnly(); }

    void SetFrame(Orkfc_CChildFrame* frame) { m_pFrame = frame; }
    Orkfc_CChildFrame* GetFrame() const { return m_pFrame; }

    int32_t m_nResourceNumber = 0;
    // The resource's debug state (answers 7 and 9 of the workbench) is the
    // base document's m_nDebugState, which the frame's step buttons read.
    std::string m_strPOUName;

    // The key settled for the opened POU ("" for a plain source, or before
    // it is settled): its code's LD rungs go to the clipboard scrambled
    // under it.
    const std::string& KnownPOUPassword() const {
        static const std::string none;
        return m_bPasswordKnown ? m_strKnownPassword : none;
    }

private:
    std::unique_ptr<Ruk_CTTargetFeatures> m_pTargetFeatures;
    bool m_bTargetRead = false;
    // The question before closing: Yes saves, No closes unsaved, Cancel
    // keeps the document.
    bool AskAndSave();
    // The key the source is protected with (empty: a plain source), settled
    // once per opened POU: the lock check, then the password dialogs of the
    // resource and the POU where the session has not unlocked them yet.
    // False when the lock refuses or a dialog is cancelled.
    bool GetPOUPassword(std::string& key);
    bool SaveReported(const std::string& path);

    Orkfc_CDoc m_chart{this};
    std::string m_strTitle;
    std::string m_strWindowTitle;
    std::string m_strSaveError;
    bool m_bReadOnlyState = false;
    bool m_bPasswordKnown = false;
    std::string m_strKnownPassword;
    Orkfc_CChildFrame* m_pFrame = nullptr;
};
