#pragma once
// One resource of a configuration: its row of table "Resources" with its
// properties row, type codes, parameter instances and TGD network, its
// folder of sources and build files, and its section titles, groups,
// programs and links as children.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProtectedElement.h"

class Ruk_CTResource;
class Ruk_CTResourceProperties;
class Zam_CProjectStructure;

// Cleaning of a generation-3 resource folder by the build library's worker
// (window handle of the main window or 0, the resource folder). The program
// that links the build library installs its entry; without one a clean
// leaves the generation-3 output alone. nullptr takes the entry away.
using Zam_CleanResourceVmo3Fn = int (*)(intptr_t window, const char* resourceFolder);
void Zam_SetCleanResourceVmo3Hook(Zam_CleanResourceVmo3Fn hook);
// The installed entry, or nullptr.
Zam_CleanResourceVmo3Fn Zam_GetCleanResourceVmo3Hook();

class Zam_CResource : public Zam_CProtectedElement, public Zam_IGraphResource {
public:
    // A resource as read from its row.
    Zam_CResource(Zam_CNode* parent, int32_t reference, const std::string& name,
                  const std::string& singleLineComment, const std::string& description, const std::string& address,
                  int32_t resourceNumber, Zam_SPoint position, const std::string& storedPassword,
                  const std::string& lockUser, int useParentPassword, int readOnly, int generateDebugInfo);
    // A new resource made in the model.
    Zam_CResource(Zam_CNode* parent, const std::string& name, Zam_SPoint position);
    ~Zam_CResource() override;

    const char* GetRuntimeClassName() const override { return "Zam_CResource"; }

    // ----- element base -----
    Zam_CProjectElement* FindResourceNb(int32_t number) override;
    int IsEqual(uint16_t type, const std::string& text) const override;
    int IsLockedByPassword() override;
    int IsLockedByUser() override;
    int IsReadOnly(int inherit) override;
    Zam_CResource* GetResource() override { return this; }
    Zam_CProtectedElement* GetProtectedParent() override;
    bool OnFindChild(unsigned code, Zam_CProjectElement* child) override;
    void Create() override;
    void SaveElement(Zam_CProject* project, bool a, bool b) override;
    void RemoveElement(Zam_CProject* project, bool a, bool b) override;
    void Clean(Zam_CProject* project) override;

    // ----- layout -----
    int32_t GetResourceNumber() const override { return m_lResourceNumber; }
    Zam_CGraphResource& GetGraphResource() override { return *m_pGraphResource; }
    void RefreshPosition(Zam_CGraphResource* record) override;

    void AddTitleTree();
    void GetProperties(Zam_CProject* project);
    void Error(int32_t& error, Zam_CProjectStructure* structure, Ruk_CTResource* row, std::string& text,
               int32_t& value, int acceptNumberErrors);
    void SaveTypeCode(Zam_CProject* project);
    // `rows`: Ruk_CTCodeForResource rows.
    void LoadCodeForResource(Ruk_CObList& rows, Ruk_CObList* unused = nullptr);
    // The folder of the resource (project folder / configuration / resource),
    // "" when a name on the way cannot be a folder name.
    void GetDir(std::string& out);
    // The same; when `report`, the user is told which name cannot be one.
    std::optional<std::string> FolderPath(bool report);
    void ModifyPosition(Zam_CProjectElement* newConfiguration, Zam_CProjectElement* unused = nullptr);
    void ModifyResNb(int32_t number);
    void RemoveFiles(Zam_CProject* project, int exchange);
    void SetDebugState(int state);
    void SetStoredState(int state);
    void RefreshLinks(Zam_CProject* project);
    void UnlockFromUser(int force);
    void LockToUser();
    void Remove1499SplitFiles(Zam_CProject* project);
    void RemoveSpecific1499SplitFiles(const std::string& path);
    int HasIEC61499Program();
    std::string GetDummySTFPath();

    // ----- fields -----
    int GetGenerateDebugInfo() const { return m_bGenerateDebugInfo; }
    void SetGenerateDebugInfo(int flag) { m_bGenerateDebugInfo = flag; }
    const std::string& GetAddress() const { return m_strAddress; }
    void SetAddress(const std::string& address) { m_strAddress = address; }
    void SetResourceNumber(int32_t number) { m_lResourceNumber = number; }
    int GetDebugState() const { return m_nDebugState; }
    int GetStoredState() const { return m_nStoredState; }
    // Cleared for a placeholder: Create then makes no titles and takes no lock.
    void SetTitleTreeFlag(int flag) { m_bTitleTree = flag; }
    void SetStored(int stored) { m_bStored = stored; }
    int32_t GetTGDNetRef() const { return m_lTGDNetRef; }
    void SetTGDNetRef(int32_t reference) { m_lTGDNetRef = reference; }
    const std::string& GetLockUser() const { return m_strLockUser; }
    Ruk_CTResourceProperties* GetPropertiesRow() const { return m_pProperties.get(); }
    void SetPropertiesRow(std::unique_ptr<Ruk_CTResourceProperties> row);
    std::vector<uint16_t>& GetTypeCodes() { return m_TypeCodes; }
    // Set when the type-code list changed since it was last saved.
    void SetTypeCodesChanged(int changed) { m_bTypeCodesChanged = changed; }
    Ruk_CObList& GetResNetParameters() { return m_ResNetParameters; }       // Ruk_CTInstanceOfResNetPara
    Ruk_CObList& GetConnectParameters() { return m_ConnectParameters; }     // Ruk_CTInstanceOfConnectParaForResource
    Ruk_CObList& GetResParameters() { return m_ResParameters; }             // Ruk_CTInstanceOfResParameters
    void SetVSCStatusWord(uint16_t status) { m_nVSCStatus = status; }

private:
    // Moves the folder's content to `newPath` when that folder does not
    // exist yet; the folder name then takes the new path. A failed copy
    // keeps the old folder and name.
    void MoveFolder(Zam_CProject* project, const std::string& newPath);

    int m_bGenerateDebugInfo = 0;
    std::string m_strAddress;
    int32_t m_lResourceNumber = 0;
    int m_nDebugState = 0;
    int m_bTitleTree = 1;
    int m_nStoredState = 0;
    int32_t m_lTGDNetRef = 0;
    int32_t m_lFirstTypeCode = 0;
    std::string m_strLockUser;
    std::unique_ptr<Zam_CGraphResource> m_pGraphResource;
    std::unique_ptr<Ruk_CTResourceProperties> m_pProperties;
    std::vector<uint16_t> m_TypeCodes;
    int m_bTypeCodesChanged = 0;
    Ruk_CObList m_ResNetParameters;
    Ruk_CObList m_ConnectParameters;
    Ruk_CObList m_ResParameters;
    bool m_bIEC61499Mark = false;
};
