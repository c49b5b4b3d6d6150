#pragma once
// The variable selector's entry point. The caller gives its project
// database server and the scope (a POU by the path of its source file, or
// a configuration and resource); the "Select variable" dialog runs modal,
// or modeless beside an editor, and the choice comes back as six texts:
// name, POU, alias, comment, type and resource. A modeless choice is
// reported through the selection callback (cancelled 1 when nothing was
// chosen).
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "selectors/Gwi/Gwi_CContainedItem.h"

class Gwi_CDataServer;
class Gwi_CDialogVariables;
class Ruk_CDataServer;
class Ruk_CTTargetFeatures;

class GWI_API Gwi_CInterface {
public:
    Gwi_CInterface();
    virtual ~Gwi_CInterface();
    // Copies the flags and the texts; a copy has no dialog of its own yet.
    Gwi_CInterface(const Gwi_CInterface& other);
    Gwi_CInterface& operator=(const Gwi_CInterface& other);

    void Gwi_Init(int);
    void Gwi_ShowDialog(Ruk_CDataServer* db, QWidget* owner, int, const std::string& name, const std::string& pouPath,
                        short typeCode, int, int definedWordsMode, int parametersMode, Ruk_CTTargetFeatures* features);
    int Gwi_ShowModalDialog(Ruk_CDataServer* db, const std::string& name, const std::string& pouPath, short typeCode,
                            int, int definedWordsMode, int parametersMode, Ruk_CTTargetFeatures* features);
    int Gwi_ShowConfigModalDialog(Ruk_CDataServer* db, const std::string& name, const std::string& project,
                                  const std::string& configuration, const std::string& resource, short typeCode,
                                  short, const char* requiredType, int requiredDirection, int definedWordsMode,
                                  int parametersMode);
    void Gwi_Close();
    // Called by the dialog when it hides.
    void Gwi_NotifySymbolSelection(QWidget* target, int cancelled, const Gwi_CContainedItem* entry,
                                   const std::string& text);

    const std::string& Gwi_GetSelectedSymbolName() const { return m_strName; }
    const std::string& Gwi_GetSelectedSymbolPOU() const { return m_strPOU; }
    const std::string& Gwi_GetSelectedSymbolAlias() const { return m_strAlias; }
    const std::string& Gwi_GetSelectedSymbolComment() const { return m_strComment; }
    const std::string& Gwi_GetSelectedSymbolType() const { return m_strType; }
    const std::string& Gwi_GetSelectedSymbolResource() const { return m_strResource; }
    int IsSelecting() const { return m_bSelecting; }
    int IsVelmora3() const { return m_bVelmora3; }
    void IsVelmora3(int on) { m_bVelmora3 = on; }

    std::string Gwi_GetTypeFromSmb(Ruk_CDataServer* db, const std::string& pouPath, const std::string& name);
    // The alias and comment of a variable of the POU or its resource, read
    // through a connection of its own. 1 when found.
    int Gwi_GetVariableAlias(const std::string& name, const std::string& pouPath, std::string& alias,
                             std::string& comment);
    Gwi_CDataServer& GetGwi_DataServer(Ruk_CDataServer* db, const std::string& pouPath);

    // What a modeless choice tells its owner (instead of a posted message).
    std::function<void(QWidget* owner, int cancelled, Gwi_CInterface* selector)> OnSymbolSelected;
    Gwi_CDialogVariables* Dialog() const { return m_pDialog.get(); }

protected:
    Gwi_CDataServer& InitInternal(Ruk_CDataServer* db, const std::string& pouPath, bool waitCursor = true);
    Gwi_CDataServer& InitConfigInternal(Ruk_CDataServer* db, const std::string& project,
                                        const std::string& configuration, const std::string& resource);

private:
    std::unique_ptr<Gwi_CDialogVariables> m_pDialog;
    int m_bSelecting = 0;
    int m_bVelmora3 = 0;
    std::string m_strName, m_strPOU, m_strAlias, m_strComment, m_strType, m_strResource;
    unsigned char m_bLocalsOnly = 0;
};
