#pragma once
// Result entries and the browse file of one resource.
//
// A result entry is one searched name of a resource: its header lines (the
// first is the text shown in the tree), its comment and the references
// where the name is used. A browse file holds the entries of one resource in
// five sections, one per kind of entry.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "browser/Yul_RefGrammar.h"

// The occurrences of one resource, by name in upper case; each record's
// owner is the POU that holds it.
using DBP_COccurrenceMap = std::unordered_map<std::string, std::vector<const DBM_COccurrence*>>;

// A POU of the resource as the builders search it.
struct DBP_PouScope {
    std::string name;      // upper case
    std::string language;  // "ST", "IL", "LD", "FBD", "SFC", "FC"
};

// The POUs of a resource by name, each with its place in the resource's
// POU list: references follow that order.
class DBP_CPouIndex {
public:
    explicit DBP_CPouIndex(const std::vector<DBP_PouScope>& pous);
    // Null when the POU is not in the list.
    const DBP_PouScope* Find(const std::string& name, size_t& place) const;

private:
    std::unordered_map<std::string, std::pair<size_t, DBP_PouScope>> m_pous;
};

class DBP_CResultEntry {
public:
    explicit DBP_CResultEntry(int32_t kind);
    virtual ~DBP_CResultEntry() = default;

    int32_t GetKind() const { return m_lKind; }
    const std::string& GetName() const { return m_strName; }
    const std::string& GetDisplayText() const { return m_strDisplay; }
    const std::vector<std::string>& GetHeaderLines() const { return m_headerLines; }
    const DBM_CRefList& GetReferences() const { return m_references; }
    bool HasReferences() const { return !m_references.empty(); }
    int32_t GetImage() const { return m_lImage; }
    bool BeginsWith(const std::string& text) const;

    // The header lines in order; the first is the display text. The name is
    // the key the entry is filed under.
    void PutHeader(std::string name, std::vector<std::string> lines);
    void PutComment(std::string comment) { m_comment = {std::move(comment)}; }
    void PutOwner(std::string configuration, std::string resource);

    // Adds a reference for every occurrence of `key` in a POU of the index
    // that `inScope` accepts, in the order of the POU list. `folder` is the
    // resource's folder. The work grows with the occurrences of the key,
    // not with the POUs of the resource.
    void FindReferences(const std::string& key, const DBP_COccurrenceMap& occurrences, const DBP_CPouIndex& pous,
                        const std::function<bool(const DBP_PouScope& pou)>& inScope, const std::string& folder,
                        int32_t showDirection);
    void AddReference(std::unique_ptr<DBM_CRefInPou> ref) { m_references.push_back(std::move(ref)); }
    void UpdateImage();

    void WriteLines(std::vector<std::string>& out) const;
    // The lines of the properties list: "label:<tab>value" by the kind's
    // properties, the comment's further lines as "<tab>text".
    std::vector<std::string> PropertyLines() const;
    // Reads the entry at `cursor`, which moves past it; 0, or -2 on a syntax error.
    int ReadEntry(const std::vector<std::string>& lines, size_t& cursor);

    // Kept only for the second number text of programs (image 5 when "0").
    std::string m_strProgramSecondNumber;
    std::string m_strProgramThirdNumber;  // the program's group, empty when the line has none
    bool m_bProgramNoFather = false;      // the group is -1

private:
    int32_t m_lKind;
    int32_t m_lImage = 6;
    std::string m_strName;
    std::string m_strDisplay;
    std::string m_strConfiguration;
    std::string m_strResource;
    std::vector<std::string> m_headerLines;  // without the comment line
    std::vector<std::string> m_comment;
    DBM_CRefList m_references;
};

// Which entries a run keeps.
struct DBP_BrowseFlags {
    bool variables = true, programs = true, functions = true, fbs = true, words = true;
    bool used = true, unused = true;
    // The keep rule (programs are always kept).
    bool Keeps(const DBP_CResultEntry& entry) const;
};

class DBP_CBrowseFile {
public:
    explicit DBP_CBrowseFile(std::string path) : m_strPath(std::move(path)) {}
    const std::string& GetPath() const { return m_strPath; }

    // 0, -1 when the file cannot be opened, -2 on a syntax error.
    int Read();
    // 0, -1 when the file cannot be created or written.
    int Write() const;
    // Stores an entry under its name in the map of its kind, replacing one of that key.
    void AddEntry(std::unique_ptr<DBP_CResultEntry> entry);

    // The entries of a kind 1..5, by name.
    const std::map<std::string, std::unique_ptr<DBP_CResultEntry>>& Entries(int32_t kind) const;
    std::vector<std::string> Lines() const;
    // The occurrences the references of a generated file point to; the file
    // keeps them as long as its entries.
    void KeepOccurrences(DBM_COccurrenceList occurrences) { m_occurrences = std::move(occurrences); }

private:
    std::string m_strPath;
    DBM_COccurrenceList m_occurrences;
    std::map<std::string, std::unique_ptr<DBP_CResultEntry>> m_entries[5];
};

// The section header of an entry kind 1..5.
const char* DBP_SectionHeader(int32_t kind);
