#pragma once
// One POU of a resource (program, function or function block) under a
// section title of its resource or, nested, under its father program; its
// rows in "POUs" and "Programs"/"Functions"/"Function blocks" and its
// source file "<name>.stf".
#include <cstdint>
#include <string>

#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CTreeTitle.h"

class Ruk_CTPOU;
class Zam_CProjectStructure;

class Zam_CProgram : public Zam_CProtectedElement, public Zam_IProgramInfo {
public:
    // A new POU made in the model.
    Zam_CProgram(Zam_CNode* parent, const std::string& name, int32_t language, int iec61499Kind,
                 int32_t pouGroup);
    // A POU as read from its row.
    Zam_CProgram(Zam_CNode* parent, int32_t reference, const std::string& name,
                 const std::string& singleLineComment, const std::string& description, int32_t language,
                 int32_t orderingNumber, const std::string& storedPassword, int useResourcePassword,
                 int generateDebugInfo, int generateSymbMon, int iec61499Kind, int32_t pouGroup);
    // A copy of `source` (paste): same parent, reference, names, password,
    // language, order and flags.
    explicit Zam_CProgram(const Zam_CProgram* source);
    ~Zam_CProgram() override;

    const char* GetRuntimeClassName() const override { return "Zam_CProgram"; }

    // Class-wide values.
    static const char* const m_sCopyNamePrefix;  // "~~~~~"
    static const char* const m_sDirSep;
    static const char* const m_sExtStf;          // ".stf"
    static const char* const m_sExtAll;          // ".*"
    static const char* const m_s1499;            // "DATA_IEC61499"
    static constexpr int32_t m_lSfcTokensDefaultLimit = 32;
    static int m_bDefaultGenerateSymbMon;
    static int32_t m_lDefaultSymbMonExtraBytes;
    static int m_bIniFileIsRead;

    // ----- first and last lines of a source file -----
    static std::string GetBeginProgramLine(int section, const std::string& name);
    static std::string GetEndProgramLine(int section, const std::string& name);
    static bool IsBeginProgramLine(const std::string& line);
    static bool IsEndProgramLine(const std::string& line);
    static int IsBasic1499(int kind, int32_t section, int32_t language);
    static int IsComposite1499(int kind, int32_t section, int32_t language);

    // ----- element base -----
    int IsLockedByPassword() override;
    int IsCanDropElement(const Zam_CProjectElement* dragged, int checkDragged) override;
    int IsReadOnly(int inherit) override;
    Zam_CProgram* GetProgram() override { return this; }
    Zam_CProtectedElement* GetProtectedParent() override;
    std::string GetClassNameA() override;
    int GetAccessibilityStatus(int process) override;
    void Delete() override;
    void SaveElement(Zam_CProject* project, bool a, bool b) override;
    void RemoveElement(Zam_CProject* project, bool deleteRow, bool deleteFiles) override;
    void Clean(Zam_CProject* project) override;
    void SetInPlaceState(bool inPlace) override;
    // Whether the program is cut (a cut waits for its paste).
    bool IsInPlaceState() const { return m_bInPlace; }
    std::string GetAbsoluteDirectory() override;
    int32_t GetOrderingNumber() const override { return m_lOrderingNumber; }
    virtual void Modify(const std::string* name, const std::string* singleLineComment);

    // ----- what the section titles ask of a program -----
    int32_t GetLanguage() const override { return m_lLanguage; }
    int IsComposite61499() const override;
    int IsBasic61499() const override;
    const Ruk_CTTargetFeatures* GetTargetFeatures() const override;

    int IsBasic1499();
    int IsComposite1499();
    int GetSection();
    void GetDir(std::string& out);
    void AddElement(Zam_CProject* project, Zam_CProjectElement* resource);
    void Error(int32_t& error, Zam_CProjectStructure* structure, Ruk_CTPOU* row, std::string& text, int32_t& value);
    void CreateProgramFile(int section, const std::string& path, const std::string& storedPassword);
    int CopyProgramFile(int section, const std::string& sourcePath, const std::string& sourcePassword,
                        const std::string& destinationPath, const std::string& destinationPassword);
    void ModifyPosition(Zam_CProjectElement* newParent, Zam_CProjectElement* after);
    int SetSfcTokensLimit(int32_t value);
    // Sets the symbol-monitoring flag.
    int IsGenerateSymbMon(int flag);
    int SetSymbMonExtraBytes(int32_t value);
    static int32_t NumberOfSpecific1499ProgramsInProject(Zam_CProject* project, const std::string& name);
    void FindChildDragDropSameRes(Zam_CProgram* program);

    // ----- fields -----
    int GetSameResourceMoveFlag() const { return m_bSameResourceMove; }
    void SetSameResourceMoveFlag(int flag) { m_bSameResourceMove = flag; }
    int32_t GetPOUGroup() const { return m_lPOUGroup; }
    void SetPOUGroup(int32_t group) { m_lPOUGroup = group; }
    int GetIEC61499Kind() const override { return m_nIEC61499Kind; }
    int GetCopyPending() const { return m_bCopyPending; }
    void SetCopyPending(int pending) { m_bCopyPending = pending; }
    int GetCopyVariables() const { return m_bCopyVariables; }
    void SetCopyVariables(int flag) { m_bCopyVariables = flag; }
    void SetLanguage(int32_t language) { m_lLanguage = language; }
    void SetOrderingNumber(int32_t order) { m_lOrderingNumber = order; }
    int32_t GetSfcTokensLimit() const { return m_lSfcTokensLimit; }
    int GetGenerateDebugInfo() const { return m_bGenerateDebugInfo; }
    void SetGenerateDebugInfo(int flag) { m_bGenerateDebugInfo = flag; }
    int GetGenerateSymbMon() const { return m_bGenerateSymbMon; }
    int32_t GetSymbMonExtraBytes() const { return m_lSymbMonExtraBytes; }
    // The POU's number in the resource's compiled code (step debugging).
    int32_t GetPOUNumber() const { return m_lPOUNumber; }
    void SetPOUNumber(int32_t number) { m_lPOUNumber = number; }
    // Set on a program made by paste until its first save.
    int GetCopiedFlag() const { return m_bCopied; }
    void SetCopiedFlag(int flag) { m_bCopied = flag; }
    void SetVSCStatusWord(uint16_t status) { m_nVSCStatus = status; }

private:
    void _GetMonitoringValuesFromIniFile();
    // The folder of the source file: the shared IEC 61499 folder for an IEC
    // 61499 POU other than a function block, else the resource folder.
    std::string SourceFolder();
    int IsShared1499Program();
    // Runs the IEC 61499 name-clash check until no clash is left; false when
    // nobody could correct the name.
    bool ResolveIEC61499Clash(Zam_CProject* project, Ruk_CTPOU& row, int32_t& error, std::string& text,
                              int32_t& value);
    // Gives a compile property a new value; 1 (and the program marked as
    // changed) when it differs from the one held, else 0.
    int ChangeProperty(int32_t& field, int32_t value);
    // Puts in `row` the attributes that both the insert and the update of
    // this POU (in `section` of resource `resource`) write.
    void FillRow(Ruk_CTPOU& row, int section, int32_t resource);

    int m_bSameResourceMove = 0;
    int32_t m_lPOUGroup = 0;
    int m_nIEC61499Kind = 0;
    int m_bCopyPending = 0;
    int m_bCopyVariables = 1;
    int32_t m_lLanguage = 0;
    bool m_bInPlace = false;
    int32_t m_lOrderingNumber = 0;
    int32_t m_lSfcTokensLimit = m_lSfcTokensDefaultLimit;
    int m_bGenerateDebugInfo = 0;
    int m_bGenerateSymbMon = 0;
    int32_t m_lSymbMonExtraBytes = 128;
    int32_t m_lPOUNumber = 0;
    int m_bCopied = 0;
};
