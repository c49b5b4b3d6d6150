#pragma once
// Instances and variables that the compiler adds to a POU on its own
// (generated function-block instances, added variables), kept per POU in the
// resource's instance file "<resource>.ain" so that later incremental builds
// find them again.
//
// One line per POU: the POU name, ":", then items "first,second,third;".
// The compiler writes "FB" items (block type, instance name; generated
// instances carry the prefix "__") and "VAR" items (data type, variable name).
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct INC_CAinItem {
    std::string first;
    std::string second;
    std::string third;
};

class INC_AutoInstancation {
public:
    using AinMap = std::map<std::string, std::vector<INC_CAinItem>>;

    INC_AutoInstancation() = default;
    virtual ~INC_AutoInstancation();
    INC_AutoInstancation(const INC_AutoInstancation&) = delete;
    INC_AutoInstancation& operator=(const INC_AutoInstancation&) = delete;

    // Remembers the instance file of the resource folder (ending with a
    // separator or not) and reads it into the map. Always 0; a missing file
    // leaves the map empty.
    int Load(const std::string& folderPath);
    // Writes the map to the remembered file (through a temporary file that
    // replaces it), then empties the map. 1 on success.
    int Save();
    // Number of items of the key (0 when it is not in the map); `items`
    // receives copies of them.
    int GetItemCount(const std::string& key, std::vector<INC_CAinItem>& items) const;
    // Load and GetItemCount for one key, without copying the whole map
    // when this process holds the file's text already.
    static int ReadItems(const std::string& folderPath, const std::string& key,
                         std::vector<INC_CAinItem>& items);
    // Makes the key current; an existing key loses its items.
    void AddKey(const std::string& key);
    // Adds an item to the current key unless the key is not in the map or an
    // item with the same third text is already there. Always 0.
    int AddItem(const std::string& first, const std::string& second, const std::string& third);
    // Removes the POU's key; a key that still had items is traced.
    void DeletePouInMap(const std::string& pou);

    const AinMap& Map() const { return m_map; }
    const std::string& FilePath() const { return m_path; }

private:
    static std::string FileOf(const std::string& folderPath);
    // Gives a taken map back to the process's copies when it is unchanged.
    void GiveBack();

    std::string m_path;
    std::string m_currentKey;
    AinMap m_map;
    // The file's text when m_map was taken from the process's copy, and the
    // keys changed since.
    std::shared_ptr<const std::string> m_takenText;
    std::set<std::string> m_changedKeys;
};
