#pragma once
// The breakpoints dialog: the workbench's breakpoint list, with Remove and
// Remove all. The list comes back from the workbench through the main frame
// (FillList), also while the dialog is closed.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "editors/graphic/Vek_DebugRecords.h"

class CHScrollListBox;
class QPushButton;
class Ruk_CDataServer;

class Vek_CDlgBreakpoints : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 152, IDC_LIST = 541, IDC_REMOVE = 752, IDC_REMOVE_ALL = 753 };
    // The names of a breakpoint's configuration, resource and POU, each ""
    // when not found, and whether the POU is built with debug information
    // (without it its breakpoints stay disabled on the target).
    struct Names {
        std::string configuration, resource, pou;
        bool debugInformation = true;
    };
    using NameLookup = std::function<Names(const Vek_SBreakPoint&)>;

    Vek_CDlgBreakpoints(Vek_IWorkbenchLink& link, NameLookup names, QWidget* parent = nullptr);

    // A list answer of the workbench: false when it is malformed (dropped).
    bool FillList(const void* reply, size_t length);
    bool IsOpen() const { return m_bOpen; }
    int GetSelectedIndex() const { return m_nSelected; }
    CHScrollListBox* GetList() { return m_pList; }
    // The line text of one breakpoint.
    std::string LineText(const Vek_SBreakPoint& breakpoint) const;

    // The names from the project database.
    static NameLookup DataServerNames(Ruk_CDataServer& server);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void OnRemove();
    void OnRemoveAll();

    Vek_IWorkbenchLink& m_link;
    NameLookup m_names;
    CHScrollListBox* m_pList = nullptr;
    std::vector<Vek_SBreakPoint> m_records;  // of the last list
    bool m_bOpen = false;
    int m_nSelected = 0;
};
