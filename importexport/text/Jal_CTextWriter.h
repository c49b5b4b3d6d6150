#pragma once
// The writers of the resource exchange text ("Jal_RES.TXT"): a base that
// builds tokens into a line buffer, and one writer per section and entry.
// Each section writer loads its rows from the data server (Load), each entry
// writer copies and checks one row (Fill); writing cannot fail.
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Ruk_CDataServer;

// Name look-ups of one export, each list read once.
class Jal_CLookups {
public:
    explicit Jal_CLookups(Ruk_CDataServer* server) : m_pServer(server) {}
    Ruk_CDataServer* Server() const { return m_pServer; }

    std::string LanguageName(int32_t language);
    std::string TypeName(int32_t type);
    std::string PouName(int32_t pou);
    // Full path, backslash, name; "" for a library that is not attached.
    std::string LibraryText(int32_t library);
    std::string LibraryTypeName(int32_t library, int32_t type);
    std::string LibraryBlockName(int32_t library, int32_t pou);
    std::string GroupName(int32_t resource, int32_t group);
    std::string OemParameterName(int32_t parameter);
    // The "zOrderOfFieldToDisplay" of a type; 0 when the type is not found.
    int32_t FieldDisplayOrder(int32_t type);
    // The name of a type (instance kind 1) or a function block (kind 2),
    // from the library when it has one.
    std::string InstanceTypeName(int32_t kind, int32_t type, int32_t library);
    // The dimensions (start, end, order) of an array type, in row order.
    const std::vector<std::array<int32_t, 3>>& ArrayDimensions(int32_t type);

private:
    Ruk_CDataServer* m_pServer;
    bool m_bLanguages = false, m_bTypes = false, m_bLibraries = false, m_bDisplay = false;
    std::map<int32_t, std::string> m_Languages, m_Types, m_Pous, m_Libraries, m_OemParameters;
    std::map<int32_t, std::map<int32_t, std::string>> m_LibraryTypes, m_LibraryBlocks, m_Groups;
    std::map<int32_t, int32_t> m_DisplayOrders;
    bool m_bDimensions = false;
    std::map<int32_t, std::vector<std::array<int32_t, 3>>> m_Dimensions;
};

class Jal_CTextWriter {
public:
    explicit Jal_CTextWriter(Ruk_CDataServer* server = nullptr) : m_pServer(server) {}
    virtual ~Jal_CTextWriter() = default;
    Jal_CTextWriter(const Jal_CTextWriter&) = delete;
    Jal_CTextWriter& operator=(const Jal_CTextWriter&) = delete;

    // Writes the line buffer unchanged; every writer writes its own part.
    virtual void Write(std::FILE* file);

    // The direction and attribute words ("" for another code).
    static const char* ParameterDirectionWord(int32_t direction);
    static const char* AttributeWord(int32_t attribute);
    static const char* VariableDirectionWord(int32_t direction);
    // A text as an IEC STRING literal: between apostrophes, with "$'" for an
    // apostrophe, "$$" for a dollar sign and "$hh" for a byte outside the
    // printable ASCII range. The reader decodes these sequences, so a text
    // with an apostrophe or a dollar sign comes back whole instead of losing
    // its apostrophes or having its "$" sequences decoded.
    static std::string StringLiteral(const std::string& text);

protected:
    void Clear() { m_strLine.clear(); }
    void Word(const std::string& text);          // keyword, name, separator: text and a blank
    void Number(int32_t value);
    void Flag(int32_t value);
    void Float(float value);
    void StringText(const std::string& text);    // omitted when empty
    void StringValue(const std::string& text);   // '' when empty
    void QuotedText(const std::string& text);    // omitted when empty
    void Comment(const char* keyword, const std::string& text);
    void KeyValue(const char* keyword, const std::string& value);
    void Help(const std::string& text);
    void Target(const std::string& name);
    void Dimension(int32_t start, int32_t end, int32_t order);
    void NewLine() { m_strLine += "\r\n"; }
    void Flush(std::FILE* file);

    Ruk_CDataServer* m_pServer;
    std::string m_strLine;
};
