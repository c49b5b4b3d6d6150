#pragma once
// DDI_CPouEntry: one POU of the list of POUs to compile, with everything the
// build needs to find and compile it (names, folder, references, kind,
// language, debug options and the passwords that open a protected source).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Kinds of POU entries.
enum DDI_EPouKind : uint8_t {
    DDI_POU_PROGRAM = 1,             // program before any main chart of its resource
    DDI_POU_PROGRAM_AFTER_MAIN = 2,  // program after a main chart of its resource
    DDI_POU_MAIN_CHART = 3,          // chart without a father
    DDI_POU_CHILD_CHART = 4,         // chart with a father
    DDI_POU_FUNCTION = 5,
    DDI_POU_FUNCTION_BLOCK = 6,
    DDI_POU_CHILD_SFC_BLOCK = 7,     // function block written as a chart
};

class DDI_CPouEntry {
public:
    DDI_CPouEntry() = default;

    // Project name, configuration name and resource name, each followed by
    // a backslash.
    std::string GetFolder() const;
    void GetFolder(std::string& out) const { out = GetFolder(); }
    void SetLanguage(int32_t language) { m_lLanguage = language; }
    int32_t GetLanguage() const { return m_lLanguage; }
    // The password that opens the POU's protected source: the POU's own, or
    // the resource's when the POU says so, or the project's when the
    // resource says so; empty when none applies.
    std::string GetFirstText() const;
    // Appends `entry` to the children of the first entry of `entries` whose
    // POU reference is `father`; false when there is none.
    static bool AttachChild(int32_t father, DDI_CPouEntry* entry,
                            const std::vector<DDI_CPouEntry*>& entries);

    std::string m_strFolder;
    std::string m_strName;
    std::string m_strPouPassword;
    int32_t m_lUseResPassword = 0;
    std::string m_strResourceName;
    std::string m_strResourcePassword;
    int32_t m_lUseProjectPassword = 0;
    std::string m_strConfigurationName;
    std::string m_strProjectName;
    std::string m_strProjectPassword;
    int32_t m_lNumber = 0;
    int32_t m_lRefPou = 0;
    int32_t m_lRefResource = 0;
    int32_t m_lRefConfiguration = 0;
    int32_t m_lRefLibrary = 0;
    uint8_t m_ucKind = 0;
    int32_t m_lDepth = 0;
    int32_t m_lRefFather = 0;
    std::vector<DDI_CPouEntry*> m_children;  // not owned
    std::string m_strTargetName;
    int32_t m_lGenerateDebugInfo = 0;
    int32_t m_lGenerateSymbMon = 0;
    int32_t m_lSymbMonExtraBytes = 0;
    int32_t m_lBuildValue1 = 0;
    int32_t m_lBuildValue2 = 1;
    int32_t m_lLanguage = 0;
    int32_t m_lBuildValue3 = 0;
};

// The list of POUs to compile; owns its entries.
using DDI_PouEntryList = std::vector<std::unique_ptr<DDI_CPouEntry>>;
