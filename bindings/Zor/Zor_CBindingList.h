#pragma once
// Zor_CBindingList: the dialog "Binding List" of the binding editor. On the
// left the matrix of resource links (one row and one column per resource of
// the project: a cell marks a link from the row's resource, the producer, to
// the column's, the consumer); on the right the variable bindings of the
// links the matrix selection covers. The caption bar above the list creates,
// edits and deletes bindings and shows or hides the matrix. Every change goes
// to the project database at once through the caller's data server; closing
// writes the window's settings ("Zor.ini" of the project folder, section
// "BINDING").
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bindings/Zor/Zor_Items.h"
#include "database/recordsets/base/Ruk_Object.h"

class CGridCtrl;
class CPaneCaptionBar;
class QLabel;
class QRubberBand;
class Ruk_CDataServer;
class Ruk_CTExchangeData;

class Zor_CBindingList : public QDialog {
public:
    // Caption bar commands.
    enum : int {
        CmdToggleMatrix = 400,
        CmdHelp = 401,
        CmdNew = 402,
        CmdEdit = 403,
        CmdDelete = 404
    };
    // Images of the binding list's state column.
    enum : int { ImageOk = 5, ImageOkParam = 6, ImageErr = 7, ImageErrParam = 8 };
    static constexpr uint32_t kGrey = 0x00C0C0C0;
    static constexpr uint32_t kDefault1499Colour = 0x00A4C092;

    explicit Zor_CBindingList(QWidget* parent = nullptr);
    ~Zor_CBindingList() override;

    // Keeps the context and reads the project's lists; 0 without a server or
    // when a list cannot be read.
    int Init(const std::string& database, const std::string& firstFolder,
             const std::string& secondFolder, Ruk_CDataServer* server, int readOnly);
    void SetDebug(int readOnly);
    // Ends the dialog as OK would, and a binding dialog it runs first
    // (cancelled), so that the caller's modal run returns.
    void Stop();
    void ShowBindings(int row, int column);
    void ApplyLinks(int deleteFlag, int row, int column);
    int EditBinding(int create);
    void UpdateButtons();

    // --- for the callers' and the tests' eyes ---
    CGridCtrl* Matrix() const { return m_pMatrix; }
    CGridCtrl* List() const { return m_pList; }
    CPaneCaptionBar* CaptionBar() const { return m_pCaption; }
    QLabel* Header() const { return m_pHeader; }
    const std::string& IniPath() const { return m_strIniPath; }
    const std::string& DeleteQuestion() const { return m_strDeleteQuestion; }
    int IsMatrixHidden() const { return m_bMatrixHidden; }
    int GetReadOnly() const { return m_bReadOnly; }
    uint32_t Binding1499Colour() const { return m_crBinding1499; }
    const std::vector<std::unique_ptr<Zor_CResourceLinkItem>>& Links() const { return m_links; }
    const std::vector<std::unique_ptr<Zor_CResourceItem>>& Resources() const { return m_resources; }
    int MatrixColumnWidth() const { return m_nMatrixColumnWidth; }
    // Moves the splitter as a drag to x would.
    void MoveSplitter(int x);
    // The line that shows where a drag of the splitter would put it.
    QRubberBand* DragLine() const { return m_pDragLine; }

    // Index of the first resource with that key, -1 when none.
    int FindResource(int32_t key) const;
    // The matrix index a "...\<configuration>\<resource>" folder names.
    int FindResourceOfFolder(const std::string& folder) const;
    // Column (row) state: 1 every off-diagonal cell linked, -1 some, 0 none.
    int ColumnState(int column) const;
    int RowState(int row) const;
    int MatrixState() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Focus { None, Matrix, List };

    void OnInitDialog();
    void LoadResources();
    void LoadLinks();
    void BuildMatrix();
    void BuildListColumns();
    void Preselect();
    void ReadSettings();
    void WriteSettings();
    void Layout();
    void OnCommand(int id);
    void OnMatrixActivate(int row, int column);
    void OnListActivate(int row, int column);
    void OnNew();
    void OnEdit();
    void OnDelete();
    void ToggleMatrix();
    void OnGridFocus(CGridCtrl* grid);
    // Returns true when the key was consumed.
    bool OnKeyRelease(int key, Qt::KeyboardModifiers modifiers);
    int ReloadBoundVariables();

    std::unique_ptr<Zor_CVarBindingItem> MakeBinding(const Ruk_CTExchangeData& row,
                                                     Zor_CResourceLinkItem* link);
    std::unique_ptr<Zor_CVariableItem> MakeVariable(int32_t symbol) const;
    std::string TypeNameOf(int32_t symbol) const;
    bool TypesCompatible(int32_t producer, int32_t consumer) const;
    bool NetworkUsable(int32_t network, const Zor_CResourceLinkItem& link) const;
    void SetNetwork(Zor_CVarBindingItem& binding, int32_t network) const;
    void ShareNetwork(Zor_CVarBindingItem& binding);
    Zor_CResourceLinkItem* FindLink(int source, int destination) const;
    bool HasLink(int source, int destination) const {
        return FindLink(source, destination) != nullptr;
    }
    void CreateLink(int source, int destination);
    void DeleteLink(int source, int destination);
    bool IsBindingRow(int row) const;

    CGridCtrl* m_pMatrix;
    CGridCtrl* m_pList;
    CPaneCaptionBar* m_pCaption;
    QLabel* m_pHeader;
    Focus m_focus = Focus::None;

    Ruk_CDataServer* m_pDataServer = nullptr;
    std::string m_strProjectName;
    int32_t m_lRefProject = -1;
    bool m_bHasProject = false;
    int m_bReadOnly = 0;
    std::string m_strIniPath;
    std::string m_strFirstFolder;
    std::string m_strSecondFolder;
    std::string m_strDeleteQuestion;

    Ruk_CObList m_types;
    Ruk_CObList m_networks;
    Ruk_CObList m_configurations;
    Ruk_CObList m_boundVariables;
    Ruk_CObList m_dimensions;
    Ruk_CObList m_netParameters;

    std::vector<std::unique_ptr<Zor_CResourceItem>> m_resources;
    std::vector<std::unique_ptr<Zor_CResourceLinkItem>> m_links;
    uint32_t m_crBinding1499 = kDefault1499Colour;
    int m_nColumnWidth[6] = {80, 70, 80, 70, 45, 55};
    int m_nMatrixColumnWidth = 30;

    // Layout: the matrix pane's width (the header's right edge) and state.
    int m_nHeaderRight = 155;
    int m_bMatrixHidden = 0;
    int m_bLayoutReady = 0;
    bool m_bDragging = false;
    QRubberBand* m_pDragLine = nullptr;
    bool m_bStarted = false;
    QDialog* m_pRunningBinding = nullptr;  // the binding dialog while it runs
};
