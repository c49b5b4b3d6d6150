#pragma once
// The tabs of a connection's sheet (a configuration tied to a workbench
// network): "Network Parameters", the connection's own values of the
// network kind's connection parameters, and "Mirror targets", further sets
// of values numbered from 1, one per mirror target. Each tab writes only
// its own values (order 0, or 1 and up) when the sheet is accepted.
#include "database/recordsets/base/Ruk_Object.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QPushButton;
class QSpinBox;
class Zam_CConnection;
class Zam_CControlGrid;

// What both tabs share: the connection, its parameter definitions and the
// grid they are shown in.
class Zam_CPropConnectBase : public Zam_CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kMaxMirrors = 100;

protected:
    explicit Zam_CPropConnectBase(const QString& title);
    ~Zam_CPropConnectBase() override;

    // Finds the connection and reads the definitions of its network's kind.
    void ReadDefinitions();
    // Whether the values may not be edited.
    int IsGridReadOnly();
    // Removes the connection's values of order 0 (own) or of the mirrors.
    void RemoveValues(bool mirrors);
    void MarkChanged();

    Zam_CControlGrid* m_pGrid = nullptr;
    Ruk_CObList m_Definitions;  // Ruk_CTConnectPara
    Zam_CConnection* m_pConnection = nullptr;
};

class Zam_CPropConnect : public Zam_CPropConnectBase {
    Q_OBJECT
public:
    Zam_CPropConnect();

    void OnInitDialog() override;
    int OnApply() override;
};

class Zam_CPropConnectMirror : public Zam_CPropConnectBase {
    Q_OBJECT
public:
    Zam_CPropConnectMirror();

    void OnInitDialog() override;
    int OnApply() override;

    int GetMirrorCount() const { return m_nMirrors; }

private:
    void FillGrid();
    void KeepShownValues();
    void OnPositionChanged();
    void OnAdd();
    void OnDelete();
    // Sets the range 1..mirrors (1..1 without any) without a notification.
    void SetRange();

    QSpinBox* m_pPosition = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    Ruk_CObList m_Values;  // Ruk_CTInstanceOfConnectPara of the mirrors
    int m_nShown = 1;
    int m_nMirrors = 0;
    int m_bSave = 0;
    int m_bInitialised = 0;
};
