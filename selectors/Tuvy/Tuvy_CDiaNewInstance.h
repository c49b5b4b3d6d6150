#pragma once
// "New Instance": asks for the scope, alias (or short name) and comment of
// a function-block instance the user named in the block selection dialog,
// and writes it: a variable of the resource or of the edited POU, or a
// parameter (direction 4) when the edited POU is itself a function block.
#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class Ruk_CDataServer;

class Tuvy_CDiaNewInstance : public QDialog {
public:
    Tuvy_CDiaNewInstance(QWidget* parent, Ruk_CDataServer* server, const std::string& name,
                         const std::string& type, int32_t refResource, int32_t refPOU, int32_t blockPOU,
                         int32_t blockLib);

    // Writes the instance with the texts of the controls; IDOK (1) when the
    // server stored it, IDCANCEL (2) after the message otherwise.
    int Store();
    int IsFunctionBlock() const { return m_bFunctionBlock; }

    void accept() override;

private:
    void FillScope();

    Ruk_CDataServer* m_pServer;
    std::string m_strName, m_strType;
    int32_t m_lRefResource, m_lRefPOU, m_lBlockPOU, m_lBlockLib;
    int m_bFunctionBlock = 0;
    QComboBox* m_pScope;
    QLabel* m_pAliasLabel;
    QLineEdit* m_pAlias;
    QLineEdit* m_pComment;
};
