#pragma once
// What the main frame asks of the diagram views (the LD and FBD views):
// their kind, the grid, zoom, naming mode and cell factors the Layout
// command shows and applies, the diagram's width for fitting the zoom, and
// the FBD document's announcement of the IEC 61499 programs it created.
// The text views do not take part.
#include <string>

class Vek_IDiagramView {
public:
    // The kinds, as the Layout dialog knows them.
    enum Kind { kLadder = 1, kFbd = 2 };

    virtual ~Vek_IDiagramView() = default;

    virtual int GetDiagramKind() const = 0;
    // The view's child frame became the active one (an LD view is told as
    // a ladder view).
    virtual void OnActivateDiagram() {}
    // Message 1039: a position the workbench asked for.
    virtual void GoToPosition(int flag, int x, int y) = 0;

    // ---- grid and zoom (both kinds) ----
    virtual bool IsGridShown() const = 0;
    // Command 868.
    virtual void ToggleGrid() = 0;
    // The zoom in percent.
    virtual int GetZoom() const = 0;
    // Message 1044: the zoom in percent.
    virtual void SetZoom(int percent) = 0;

    // ---- LD views ----
    // 1 name, 2 alias, 3 name and alias of contacts and coils.
    virtual int GetNamingMode() const = 0;
    virtual void SetNamingMode(int mode) = 0;
    // The LD control's display mode.
    virtual void SetModeInfo(int info) = 0;
    // Keeps the naming mode for printed diagrams.
    virtual void WriteLDModeInfo(int mode) = 0;
    // Repaints the LD control's window.
    virtual void RepaintControl() = 0;
    // The cell factors, 1 to 5 (cells of 40 pixels per step at 100 %).
    virtual int GetCellWidthFactor() const = 0;
    virtual int GetCellHeightFactor() const = 0;
    virtual void SetCellWidthFactor(int factor) = 0;
    virtual void SetCellHeightFactor(int factor) = 0;
    // The width the zoom is fitted to: for an LD view its X factor × cell
    // height base × program width in cells, for an FBD view the diagram's
    // width in diagram units.
    virtual double GetFitWidth() const = 0;
    // The zoom box's "Page Width" (`pageWidth`) and "Selection": the zoom
    // that fits the diagram's width, or the selection, into the window
    // (not yet kept to 50..300).
    virtual int GetFittedZoom(bool pageWidth) const = 0;
    // Ctrl+R: a new rung, unless the LD control is read-only.
    virtual bool IsControlReadOnly() const = 0;
    virtual void InsertRung() = 0;

    // ---- FBD views ----
    // The view's document tells the workbench's resource tree of the IEC
    // 61499 programs created since its last save.
    virtual void AnnounceCreatedPrograms() = 0;
    // The program's display settings may have changed (options, fonts,
    // colours).
    virtual void OnSettingsChanged() {}
    // A command of the menus and tool bars for the view (FBD: the tools,
    // the insert commands, the grid, the execution order); false when the
    // view does not take it.
    virtual bool OnCommand(int id) {
        (void)id;
        return false;
    }
    // Whether a command of the menus and tool bars is enabled for the view,
    // asked when CommandState does not answer for it.
    virtual bool IsCommandEnabled(int id) {
        (void)id;
        return true;
    }
    // Whether a command of the menus carries its check mark for the view.
    virtual bool IsCommandChecked(int id) const {
        (void)id;
        return false;
    }
    // The state of a command the view takes: -1 when it is not the view's,
    // else 1 when enabled, plus 2 when checked.
    virtual int CommandState(int id) const {
        (void)id;
        return -1;
    }
    // The workbench's find and replace requests (1742 to 1744); a view
    // without them finds nothing. `forward` is the dialog's direction.
    virtual int FindNext(const std::string& text, bool matchCase, bool wholeWord, bool wrap, bool forward) {
        (void)text, (void)matchCase, (void)wholeWord, (void)wrap, (void)forward;
        return 0;
    }
    virtual void Replace(const std::string& text, bool matchCase, const std::string& replacement, bool wholeWord) {
        (void)text, (void)matchCase, (void)replacement, (void)wholeWord;
    }
    virtual void ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase,
                            bool wholeWord) {
        (void)text, (void)replacement, (void)matchCase, (void)wholeWord;
    }
};

// The LD display settings kept in files: the packed cell size at 100 %
// ("LD"/"XYRatio" of the editor profile: 40 × X factor in the low 16 bits,
// 40 × Y factor in the high 16 bits) and the naming mode printed diagrams
// use ("OPTIONS"/"LDModeInfo" of "Pog.INI" in the project folder).
namespace vek_ld {

int PackCellSize(int widthFactor, int heightFactor);
// The packed cell size kept in `profile`; `fallback` when none is.
int ReadCellSize(const std::string& profile, int fallback = 80);
bool WriteCellSize(const std::string& profile, int widthFactor, int heightFactor);
// The factors of a packed cell size (each half divided by 40).
int WidthFactorOf(int packed);
int HeightFactorOf(int packed);
// The naming mode of "Pog.INI" in the project folder; 3 when none is.
int ReadModeInfo(const std::string& projectFolder);
bool WriteModeInfo(const std::string& projectFolder, int mode);

}  // namespace vek_ld
