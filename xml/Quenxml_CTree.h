// One XML document: a parser document (libxml2), the root of its element
// tree in memory, the document kind with its namespace, its folders and a
// trace file. It builds the document element, turns elements into document
// nodes, saves and loads files and parses nodes back into elements.
//
// Elements that carry nodes of this document must be deleted before it;
// the document deletes its own root element (and the tree below) first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "xml/Quenxml_CElement.h"

struct _xmlDoc;
using Quenxml_DOMDocument = _xmlDoc*;

// Numbered messages of the document layer.
enum : int {
    QUENXML_MSG_INVALID_ELEMENT = 8137,  // "Element '%s' is invalid.Reason: %s"
    QUENXML_MSG_SAVE_FAILED = 8144,      // "An error occurred while saving file %s."
    QUENXML_MSG_LOAD_FAILED = 8145,      // "An error occurred while loading file %s."
};
// The text of a message of the layer in the user's language (English when
// no language module translates it; "" for another number).
const char* Quenxml_MessageText(int number);

// The text of the "creationDateTime" header attribute: "%d/%d/%d %d:%d:%d"
// of year, month, day, hour, minute and second, without leading zeros.
std::string Quenxml_FormatCreationDateTime(const std::tm& local);

// What a document read from a file may hold. A file past a limit is
// refused before the parser sees it, with a message naming the setting.
// The settings are keys of section "XmlImport" of "Tamberl.ini", read once a
// process; one that is missing, not a number or 0 keeps its default.
struct Quenxml_ImportLimits {
    uint64_t maxFileBytes = uint64_t(512) << 20;  // "MaxFileBytes"
    uint32_t maxAttributes = 10000;               // "MaxAttributesPerElement"
    uint32_t maxDepth = 256;                      // "MaxDepth": elements within elements
};
const Quenxml_ImportLimits& Quenxml_GetImportLimits();
// The reason `text` (a whole file) is refused under `limits`, empty when it
// is not: the first element with too many attributes or nested too deep.
// One pass over the text, which is not parsed.
std::string Quenxml_CheckImportLimits(std::string_view text, const Quenxml_ImportLimits& limits);

class Quenxml_CTree {
public:
    Quenxml_CTree(const std::string& binPath, const std::string& targetPath, uint16_t kind);
    virtual ~Quenxml_CTree();
    Quenxml_CTree(const Quenxml_CTree&) = delete;
    Quenxml_CTree& operator=(const Quenxml_CTree&) = delete;

    void Init();
    // Attaches an XSD schema under the kind's namespace; the outcome is the
    // schema-attached flag. Always 1.
    int AddSchema(const std::string& schemaPath);
    // Makes the document element from the root element's tag and attributes.
    int MakeRoot(Quenxml_CElement* root, int withHeader);
    // Makes the element's node (tag and attributes) under its parent's node.
    int AddElement(Quenxml_CElement* element);
    // Writes the element's value as the text of its node (made before by
    // AddElement); 1, or 0 when the element has no node.
    int AddElementText(Quenxml_CElement* element);
    // Makes the nodes of every descendant of the element.
    int AddChildElements(Quenxml_CElement* element);
    virtual int SaveToXML(const std::string& path, int = 0, int = 0);
    virtual int LoadFromXML(const std::string& path, int noParse = 0, int = 0, int = 0);
    // 1 when no schema is attached or the document is valid; otherwise 0
    // with the reason: "line N: " and the validator's first message.
    int ValidateTree(std::string& reason);
    int ParseDOMNode(Quenxml_DOMNode node, Quenxml_CElement* parent);
    virtual void Trace(const std::string& text);
    virtual void TraceErr(const std::string& text);
    int DeleteFiles(const std::string& folder, const std::string& suffix);
    int AreElementsIdentical(const Quenxml_CElement* a, const Quenxml_CElement* b);
    void ClearTree(int release);

    std::string GetBinPath() const { return m_strBinPath; }
    void SetBinPath(const std::string& path) { m_strBinPath = path; }
    std::string GetTargetPath() const { return m_strTargetPath; }
    void SetTargetPath(const std::string& path) { m_strTargetPath = path; }
    std::string GetName() const { return m_strName; }
    void SetName(const std::string& name) { m_strName = name; }
    std::string GetFileName() const { return m_strFileName; }
    Quenxml_DOMDocument GetDOMDocument() const { return m_pDocument; }
    uint16_t GetDocumentType() const { return m_usKind; }
    std::FILE* GetTraceFile() const { return m_pTraceFile; }
    void SetTraceFile(std::FILE* file) { m_pTraceFile = file; }
    // The root element in memory (owned by the document).
    Quenxml_CElement* GetRoot() const { return m_pRoot; }
    void SetRoot(Quenxml_CElement* root);
    int IsSchemaAttached() const { return m_bSchemaAttached; }
    // The limits of the files this document loads (the settings unless set).
    void SetImportLimits(const Quenxml_ImportLimits& limits) { m_limits = limits; }

protected:
    // Runs a program from an argument vector (the first entry is the
    // program, looked up on PATH when it holds no '/'); its standard output
    // and error are read and dropped until it ends. 1 when it was started,
    // 0 otherwise; `exitCode` (when given) receives its exit status, or -1
    // when it did not end normally. No shell reads the arguments.
    int _Quenxml_ExecuteCommand(const std::vector<std::string>& arguments,
                                int* exitCode = nullptr);

    int32_t m_bStop = 0;
    int32_t m_bNested = 0;
    Quenxml_CElement* m_pRoot = nullptr;
    std::vector<std::string> m_FileList;

private:
    static std::string _GetFileVersion() { return "5.22.135"; }
    Quenxml_DOMNode CreateNode(const Quenxml_CElement* element);
    Quenxml_DOMNode ParentNodeOf(const Quenxml_CElement* parent);
    std::string DocumentElementName(const std::string& tag) const;
    void FreeDocument();

    std::string m_strFileName;
    Quenxml_DOMDocument m_pDocument = nullptr;
    std::string m_strBinPath;
    std::string m_strTargetPath;
    uint16_t m_usKind = 0;
    std::string m_strName;
    int32_t m_bSchemaAttached = 0;
    void* m_pSchema = nullptr;  // the parsed schema while one is attached
    int32_t m_lReserved = 0;
    std::FILE* m_pTraceFile = nullptr;
    Quenxml_ImportLimits m_limits = Quenxml_GetImportLimits();
};
