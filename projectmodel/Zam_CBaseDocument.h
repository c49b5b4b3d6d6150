#pragma once
// Base of the workbench's project document: the answers of a document that
// shows a project it may not change. The workbench's document overrides them
// with the real state.
#include <string>

#include "projectmodel/Zam_IDocument.h"

class Zam_CBaseDocument : public Zam_IDocument {
public:
    ~Zam_CBaseDocument() override = default;

    int IsProcessReadOnly(int process) override;
    int IsReadOnly() override { return 1; }
    int IsModified() override { return m_bModified; }
    void SetModifiedFlag(int modified) override { m_bModified = modified; }
    // String 401 of the running program's string table, read once per run.
    std::string GetUsername() override;
    int IsSingleResourceMode() override { return 0; }
    void LockUsedResources() override {}
    void UnlockUsedResources() override {}

    // Empties the document; unlocks the used resources first when they were
    // locked.
    virtual void DeleteContents();
    // Restores the document's default title (nothing to do without a frame).
    virtual void ResetTitle() {}

    void EnableUpdateIndicatorUsername(int enable) { m_bUpdateIndicatorUsername = enable; }
    // The update of the status-bar pane of the user name: while enabled the
    // pane's text becomes the user name; otherwise the pane keeps its text.
    void OnUpdateIndicatorUsername(std::string& paneText);

protected:
    Zam_CBaseDocument() = default;

    int m_bResourcesLocked = 0;
    int m_bUpdateIndicatorUsername = 1;
    int m_bModified = 0;
};
