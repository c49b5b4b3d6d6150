#pragma once
// The IEC 61850 device description of a configuration: "velmora.icd" in its
// download folder, an SCL document (IED capability description) made from
// the installation's template "VmoTemplate.xml". Under the template's
// LDevice it puts one logical node per variable of an "IEC61850_" type in
// the debug symbol tables of the configuration's resources (the logical
// node zero first), with data object, sub-data object and data attribute
// instances whose "sAddr" tells the controller where each value lives. The
// type definitions these nodes use are copied from the class library
// "IEC61850Classes.xml"; the optional "ReportRefTable.xml" of the
// configuration adds data sets, report controls and log controls. Names are
// translated through "VmoTmwRefTable.xml". "QUNADDR" (the attribute count)
// and, while the instances differ from the saved symbols, "QUNONL" go
// beside the description; "VmoIEC61850Log.txt" in the configuration folder
// tells what went wrong.
//
// Takes: a whole project build without errors (the resources' symbols
// files written). Leaves: the three files, or none of them after a failure
// of the instance passes (the download folder untouched when the tables or
// the template cannot be read); the result code, which is also the number
// of the build message for the configuration.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/controller/Tov_IcdSymbols.h"
#include "xml/Quenxml_CTree.h"

// Result codes of a description (and build messages of module 3).
enum : int32_t {
    TOV_ICD_OK = 0,
    TOV_ICD_NO_TEMPLATE = 50,
    TOV_ICD_NO_CLASSES = 51,
    TOV_ICD_NO_REFERENCE_TABLE = 52,
    TOV_ICD_NO_LDEVICE = 53,
    TOV_ICD_NO_SYMBOLS_FILE = 54,
    TOV_ICD_NO_SYMBOL_TABLE = 55,
    TOV_ICD_NOT_SAVED = 56,
    TOV_ICD_NOT_STRUCTURE = 59,
    TOV_ICD_NESTED_INVALID = 60,
    TOV_ICD_NO_FIELD_TYPE = 61,
    TOV_ICD_MMSD_TYPE = 62,
    TOV_ICD_STRING_LENGTH = 63,
    TOV_ICD_WRITTEN = 64,  // the message of a written description
    TOV_ICD_MISSING_NAME = 65,
    TOV_ICD_SECOND_LLN0 = 66,
    TOV_ICD_BAD_NAME = 67,
    TOV_ICD_NO_INSTANCE = 101,  // no IEC 61850 variable: no message
};

// File names of the description and its tables.
inline constexpr const char* kTovIcdFile = "velmora.icd";
inline constexpr const char* kTovIcdAddressFile = "QUNADDR";
inline constexpr const char* kTovIcdOnlineFile = "QUNONL";
inline constexpr const char* kTovIcdLogFile = "VmoIEC61850Log.txt";
inline constexpr const char* kTovIcdTemplate = "VmoTemplate.xml";
inline constexpr const char* kTovIcdClasses = "IEC61850Classes.xml";
inline constexpr const char* kTovIcdNameTable = "VmoTmwRefTable.xml";
inline constexpr const char* kTovIcdReportTable = "ReportRefTable.xml";
inline constexpr const char* kTovIcdDownloadFolder = "To Download";

// A variable that gave a logical node.
struct Tov_CIecInstance {
    std::string m_strName;
    std::string m_strType;
    uint32_t m_ulVA = 0;
};

// A logical-node class written, with the data objects written for it.
struct Tov_CLnClassUse {
    std::string m_strClass;    // the type name without "IEC61850_"
    std::string m_strDONames;  // joined with ",", in order of first use
};

struct Tov_CIcdResource {
    std::string m_strName;
    int32_t m_nNumber = 0;
};

// An element written into a document: deleted without taking its node out
// of the document (an element without attributes would take it).
struct Tov_CIcdKeep {
    void operator()(Quenxml_CElement* element) const;
};
using Tov_IcdElement = std::unique_ptr<Quenxml_CElement, Tov_CIcdKeep>;

// An element with its tag and attributes (in this order) under `parent`,
// added to the document.
Tov_IcdElement Tov_WriteIcdElement(
    Quenxml_CTree& document, Quenxml_CElement* parent, const char* tag,
    std::initializer_list<std::pair<const char*, std::string>> attributes);

class Tov_CIcdWriter {
public:
    using SymbolLoader =
        std::function<std::unique_ptr<Tov_CIcdSymbolTable>(int32_t, const std::string&)>;

    // `programFolder` holds the template and the tables; the configurations
    // are folders of `projectFolder`.
    Tov_CIcdWriter(std::string programFolder, std::string projectFolder);
    Tov_CIcdWriter(const Tov_CIcdWriter&) = delete;
    Tov_CIcdWriter& operator=(const Tov_CIcdWriter&) = delete;

    // Tests read the symbols another way.
    void SetSymbolLoader(SymbolLoader loader) { m_Loader = std::move(loader); }

    // Writes the description of a configuration from its resources; 0 or a
    // result code.
    int32_t _GeneIcdFile(const std::string& configName,
                         const std::vector<Tov_CIcdResource>& resources);

    // Pieces of a description, open for the tests.
    static bool _CheckIEC61850VarName(const std::string& name, const std::string& className,
                                      bool zeroNode, std::string& suffix);
    static void _SwapModuleHeader(uint8_t header[64]);
    static bool _RemoveEmptyXmlns(const std::string& path);
    bool _IsLNClassUsed(const std::string& className) const;
    bool _IsDONameUsed(const std::string& className, const std::string& name) const;
    void _AddLNClass(const std::string& className);
    void _AddDOName(const std::string& className, const std::string& name);
    const std::vector<Tov_CLnClassUse>& LnClasses() const { return m_LnClasses; }
    int32_t InstanceCount() const { return m_nInstances; }
    int32_t AttributeCount() const { return m_nAttributes; }

private:
    int32_t _AddIEC61850Instances(Quenxml_CTree& document, Quenxml_CElement* lDevice,
                                  bool zeroPass);
    int32_t _AddInstance(Quenxml_CTree& document, Quenxml_CElement* lDevice,
                         const Tov_CIcdVariable& variable, int32_t resourceNumber, bool zeroPass);
    // One sub-field by the attribute rules (nested: below an SDI).
    void _AddDataAttribute(Quenxml_CTree& document, Quenxml_CElement* parent,
                           const Tov_CIcdField& field, uint32_t offset, uint32_t va,
                           int32_t resourceNumber, bool nested);
    // The fields of a structure below an SDI.
    void _AddDataAttributes(Quenxml_CTree& document, Quenxml_CElement* parent,
                            const Tov_CIcdType& structure, uint32_t offset, uint32_t va,
                            int32_t resourceNumber);
    void _AddDai(Quenxml_CTree& document, Quenxml_CElement* parent, const std::string& name,
                 const std::string& code, int32_t resourceNumber, uint32_t address);
    std::string _GetTmwName(const std::string& name);
    int32_t _AddDataTypeTemplates(Quenxml_CTree& document, const std::string& classesPath);
    int32_t _SaveDescription(Quenxml_CTree& document, const std::string& reportTablePath,
                             const std::string& icdPath);
    void _AddReportControls(const std::string& ldInst, const std::string& lnClass,
                            const std::string& lnInst, Quenxml_CElement* node,
                            Quenxml_CTree& document);
    const Quenxml_CElement::AttributeList* _GetReportRefEntry(const std::string& lnClass,
                                                              const std::string& tag) const;
    const Quenxml_CElement::ElementList* _GetReportRefFields(const std::string& lnClass) const;
    bool _IsIEC61850InstanceSetKept() const;
    void _WriteCompanionFiles(int32_t result, const std::string& downloadFolder);
    bool _ReadHeader(const std::string& path);
    void Log(const char* format, const std::string& argument = std::string());
    void LogText(const std::string& text);
    void LogTime();

    std::string m_strProgramFolder;
    std::string m_strProjectFolder;
    SymbolLoader m_Loader;
    // State of one configuration.
    std::string m_strConfigFolder;
    std::vector<Tov_CIcdResource> m_Resources;
    std::vector<Tov_CIecInstance> m_Instances;
    std::vector<Tov_CLnClassUse> m_LnClasses;
    const Quenxml_CElement::ElementList* m_pNameRefs = nullptr;
    const Quenxml_CElement::ElementList* m_pReportRefs = nullptr;
    int32_t m_nInstances = 0;
    int32_t m_nAttributes = 0;
    int32_t m_nResult = 0;
    bool m_bMissingName = false;
    bool m_bZeroWritten = false;
    std::FILE* m_pLog = nullptr;
};
