#pragma once
// "New Variable": the type, scope, alias and comment of a variable the user
// named in the selection dialog, written as a new row of the symbols table.
// The type may be picked with the block selector in its data-type mode.
// The dialog ends with IDOK only once the row is stored; a store that fails
// keeps the dialog open with its message.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "selectors/Gwi/Gwi_CContainedItem.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class Ruk_CDataServer;
class Tuvy_CInterface;

class GWI_API Gwi_CDiaNewVariable : public QDialog {
public:
    explicit Gwi_CDiaNewVariable(QWidget* parent = nullptr);
    ~Gwi_CDiaNewVariable() override;

    void Start(int global, const std::string& name, int32_t configuration, int32_t resource, Ruk_CDataServer* db,
               int32_t pou, const std::string& type);
    // The stored row (valid after IDOK).
    const Ruk_CTSymbols& GetRow() const { return m_Row; }
    // Fills the row from the controls and stores it; whether it was stored.
    bool Store();

    QComboBox* TypeBox() const { return m_pType; }
    QComboBox* ScopeBox() const { return m_pScope; }
    QLineEdit* AliasField() const { return m_pAlias; }
    QLineEdit* CommentField() const { return m_pComment; }
    QPushButton* PickTypeButton() const { return m_pPickType; }
    Tuvy_CInterface& BlockSelector() { return *m_pSelector; }

    void accept() override;

private:
    void FillComboType();
    void FillComboScope();
    void PickType();

    Ruk_CTSymbols m_Row;
    std::string m_strName, m_strType;
    int m_bGlobal = 0;
    int32_t m_lConfiguration = 0, m_lResource = 0, m_lPOU = 0;
    Ruk_CDataServer* m_pDb = nullptr;
    Ruk_CFieldInfo m_Types, m_Scopes;
    std::unique_ptr<Tuvy_CInterface> m_pSelector;
    Ruk_CTTargetFeatures m_Features;
    QComboBox* m_pType;
    QComboBox* m_pScope;
    QLineEdit* m_pAlias;
    QLineEdit* m_pComment;
    QPushButton* m_pPickType;
};
