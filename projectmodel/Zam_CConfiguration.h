#pragma once
// One configuration of the project: its row of table "Configurations", the
// target it runs on with that target's features and networks, its folder,
// and its resources and network connections as children.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_Object.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CProjectElement.h"

class Ruk_CTConfiguration;
class Zam_CProjectStructure;

// The database side of a configuration's target change: the check with the
// user's confirmation of what would be lost, and the change itself. Status
// 1 done, 2 refused, 3 cannot be decided. By default the data server makes
// the change; tests install a changer of their own.
class Zam_ITargetChanger {
public:
    virtual ~Zam_ITargetChanger() = default;
    virtual int16_t ModifyTargetWithUserConfirmation(Ruk_CDataServer* server, int32_t configuration,
                                                     int32_t target) = 0;
    virtual int16_t ModifyTarget(Ruk_CDataServer* server, int32_t configuration, int32_t target,
                                 int deleteDeviceInstances, int keepConnections) = 0;
};
// Not owned; nullptr goes back to the default (the data server).
void Zam_SetTargetChanger(Zam_ITargetChanger* changer);

// Reads of table "Target" (every row, or the row of one target) into
// Ruk_CTTarget rows; 1 on success.
int Zam_GetTargets(Ruk_CDataServer* server, Ruk_CObList& list);
int Zam_GetATarget(Ruk_CDataServer* server, Ruk_CObList& list, int32_t target);

class Zam_CConfiguration : public Zam_CProjectElement, public Zam_IGraphConfiguration {
public:
    Zam_CConfiguration(Zam_CNode* parent, int32_t reference, const std::string& name,
                       const std::string& singleLineComment, const std::string& description,
                       const std::string& password);
    ~Zam_CConfiguration() override;

    const char* GetRuntimeClassName() const override { return "Zam_CConfiguration"; }

    // ----- element base -----
    int IsCanDropElement(const Zam_CProjectElement* dragged, int checkDragged) override;
    Zam_CConfiguration* GetConfiguration() override { return this; }
    void SelectConfigurations(std::vector<Zam_CConfiguration*>& configurations) override;
    void Delete() override;
    void SaveElement(Zam_CProject* project, bool a, bool b) override;
    void RemoveElement(Zam_CProject* project, bool a, bool b) override;
    int IsConfigurationVelmora3() override { return m_bVelmora3; }

    // ----- layout -----
    Zam_SGraphConfiguration& GetGraphLayout() override { return m_Layout; }

    void Error(int32_t& error, Zam_CProjectStructure* structure, Ruk_CTConfiguration* row, std::string& text);
    void RemoveFiles(Zam_CProject* project);
    void CheckConnections();
    int ModifyTarget(Ruk_CDataServer* server, int32_t target, int alreadyChanged);
    int ModifyTargetSave(Ruk_CDataServer* server, int32_t target, int a, int b);
    void LoadConnections(Ruk_CDataServer* server);
    void LoadConnectionsFromRefresh(Ruk_CDataServer* server);
    void RefreshLinks(Zam_CProject* project);
    int HasIEC61499Program();
    void SetDefaultTargetRefAndSmValue(Zam_CProject* project);
    static int32_t GetTargetSmValue(Zam_CProject* project, int32_t target);
    int IsCanInsertNewResource();

    // ----- fields -----
    Ruk_CObList& GetTargetNetworks() { return m_TargetNetworks; }  // Ruk_CQNetwork rows
    int32_t GetTargetRef() const { return m_lTargetRef; }
    void SetTargetRef(int32_t target) { m_lTargetRef = target; }
    int IsEnhanced() const { return m_bEnhanced; }
    void SetEnhanced(int flag) { m_bEnhanced = flag; }
    int IsVelmora3() const { return m_bVelmora3; }
    void SetVelmora3(int flag) { m_bVelmora3 = flag; }
    const std::string& GetPassword() const { return m_strPassword; }
    void SetPassword(const std::string& password) { m_strPassword = password; }
    int32_t GetSmValue() const { return m_lSmValue; }
    void SetSmValue(int32_t value) { m_lSmValue = value; }
    int UseBitmap() const { return m_bUseBitmap; }
    void SetUseBitmap(int flag) { m_bUseBitmap = flag; }
    int SupportIEC61850() const { return m_bSupportIEC61850; }
    void SetSupportIEC61850(int flag) { m_bSupportIEC61850 = flag; }
    const std::string& GetBitmapFile() const { return m_strBitmapFile; }
    void SetBitmapFile(const std::string& path) { m_strBitmapFile = path; }
    Ruk_CTTargetFeatures& GetTargetFeatures() { return m_TargetFeatures; }
    void SetManageCompileFileOption(int option) { m_nManageCompileFileOption = option; }
    int GetManageCompileFileOption() const { return m_nManageCompileFileOption; }
    void SetVSCStatusWord(uint16_t status) { m_nVSCStatus = status; }

    // ----- debugging -----
    // 1 normally; 0 while the debugger cannot connect to the configuration.
    int GetStateFlag() const { return m_nStateFlag; }
    void SetStateFlag(int flag) { m_nStateFlag = flag; }
    // The configuration's password status on its target, as the debugger
    // last reported it (0 before any report).
    int GetAccessState() const { return m_nAccessState; }
    void SetAccessState(int state) { m_nAccessState = state; }
    // The target password entered for this debugging run, in stored form
    // ("" when none).
    const std::string& GetEnteredPassword() const { return m_strEnteredPassword; }
    void SetEnteredPassword(const std::string& stored) { m_strEnteredPassword = stored; }

private:
    int ModifyTargetUpdate(Ruk_CDataServer* server, int32_t target);
    // Moves the folder last saved to `newPath` (the folder of the current
    // name); a refused move puts the former name back in `row` and the
    // database. Returns the folder the configuration is in afterwards.
    std::string MoveFolder(Zam_CProject* project, const std::string& newPath, Ruk_CTConfiguration& row);

    // x, y, the two layout integers, both sizes and the expanded flag.
    Zam_SGraphConfiguration m_Layout;
    Ruk_CObList m_TargetNetworks;
    int32_t m_lTargetRef = 0;
    int m_bEnhanced = 0;
    int m_bVelmora3 = 0;
    std::string m_strPassword;
    int32_t m_lSmValue = 0;
    int m_bUseBitmap = 0;
    int m_bSupportIEC61850 = 0;
    std::string m_strBitmapFile;
    Ruk_CTTargetFeatures m_TargetFeatures;
    int m_nManageCompileFileOption = 1;
    int m_nStateFlag = 1;
    int m_nAccessState = 0;
    std::string m_strEnteredPassword;
};
