#pragma once
// The document of LD POUs. Its diagram lives in the LD control of the LD
// view, which reads and writes the source itself: the document opens the
// POU's rows and checks its source, asks the views to save, asks before a
// build and on close, and keeps the display formats of live values.
#include <string>
#include <vector>

#include "editors/graphic/Vek_CDocIL.h"

// What the document needs of an LD view.
class Vek_ILadderView {
public:
    virtual ~Vek_ILadderView() = default;
    // Save (57603) through the view's LD control; false when it failed.
    virtual bool SaveThroughControl() = 0;
    // The document's modified state changed.
    virtual void OnDocumentModified(bool modified) = 0;
    // The display formats of live values changed (test mode): the view's
    // debug reader takes them and the values are shown again.
    virtual void OnDisplayFormats(int16_t dintBase, int16_t realFormat) = 0;
    // The program entered or left test mode.
    virtual void OnTestModeChanged() {}
    // The view's frame became the active one.
    virtual void OnActivateView() {}
};

class Vek_CDocLD : public Vek_CSourceDocument {
public:
    // The display formats start as the spy list's current ones (the main
    // frame's numerical display).
    Vek_CDocLD();

    bool OnSaveDocument(const std::string& path) override;
    bool SaveModified() override;
    int SaveBeforeBuild(int ask) override;
    void SetModifiedFlag(bool modified) override;

    // The display-format commands 844 to 852; true when `id` is one.
    bool OnCommand(int id);
    // Enabled in test mode only; checked when its value is the current one.
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;

    void AddView(Vek_ILadderView* view) { m_views.push_back(view); }
    void RemoveView(Vek_ILadderView* view);

    int32_t GetLanguage() const override { return 4; }
    int32_t GetDintBase() const { return m_nDintBase; }
    int32_t GetRealFormat() const { return m_nRealFormat; }

private:
    // Save through every view; false when one failed.
    bool SaveViews();

    int32_t m_nDintBase = 10;
    int32_t m_nRealFormat = 3;
    std::vector<Vek_ILadderView*> m_views;
};

// The display-format command `id` (844 to 852): whether it sets the DINT
// base or the REAL format, and the value; false for another command.
bool Vek_DisplayFormatOfCommand(int id, bool& dint, int32_t& value);
