#pragma once
// Instances and variables that the compiler adds to a POU on its own
// (generated function-block instances, added variables), kept per POU in the
// resource's instance file "<resource>.ain" so that later incremental builds
// find them again.
//
// One line per POU: the POU name, ":", then items "first,second,third;".
// The compiler writes "FB" items (block type, instance name; generated
// instances carry the prefix "__") and "VAR" items (data type, variable name).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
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
    // replaces it), then empties the map. 1 on success. While a state write
    // batch lives, the map itself goes to the batch and is lent to the next
    // Load of the file; its text is made once, when the batch ends or a read
    // of the text asks for it.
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

    // The text of a map: a line "key:" then "first,second,third;" for each
    // item.
    static std::string TextOf(const AinMap& map);
    // While the map is lent by a batch: the file's text, and the items of a
    // key, as Load found them (before this object's changes).
    std::string TextAsRead() const;
    void ItemsAsRead(const std::string& key, std::vector<INC_CAinItem>& items) const;
    // The process's copy of the file's text and map (the batch keeps it
    // once it has written the text), or none.
    static void KeepCopy(const std::string& native, std::shared_ptr<const std::string> text, AinMap map);
    static void ForgetCopy(const std::string& native);

private:
    static std::string FileOf(const std::string& folderPath);
    // Gives a taken map back to the process's copies when it is unchanged.
    void GiveBack();

    std::string m_path;
    std::string m_currentKey;
    AinMap m_map;
    // The third texts of the current key's items, so that AddItem tells a
    // name already there at once; valid while nothing but AddItem changed
    // the map since AddKey (every other change drops it).
    std::unordered_set<std::string> m_currentThirds;
    bool m_currentThirdsValid = false;
    // The file's text when m_map was taken from the process's copy, and the
    // keys changed since.
    std::shared_ptr<const std::string> m_takenText;
    std::set<std::string> m_changedKeys;
    // Set when m_map is lent by the state write batch that keeps the file:
    // the items each changed key had before (none: it was not there), so
    // that the map can go back as it was lent.
    bool m_lent = false;
    std::map<std::string, std::optional<std::vector<INC_CAinItem>>> m_lentBefore;
    void RememberLentKey(const std::string& key);
    // Gives a lent map back to its batch: as it was lent, or with this
    // object's changes; false when the batch no longer waits for it.
    bool GiveBackLent(bool changed, std::function<void()> onLateFailure);
};

// The batch's side of kept instance maps (CompileState.cpp): keep a map
// in place of the file's text (false when no batch lives), lend it to one
// reader, take it back, drop it, and look up one key's items (false when
// the batch keeps no map of the file).
bool INC_KeepInstancesInBatch(const std::string& native, INC_AutoInstancation::AinMap& map,
                              std::function<void()> onLateFailure);
bool INC_BorrowKeptInstances(const std::string& native, INC_AutoInstancation::AinMap& map,
                             const INC_AutoInstancation* by);
bool INC_GiveBackKeptInstances(const std::string& native, INC_AutoInstancation::AinMap& map,
                               const INC_AutoInstancation* by, bool changed, std::function<void()> onLateFailure);
void INC_DropKeptInstances(const std::string& native, const INC_AutoInstancation* by);
bool INC_FindKeptInstanceItems(const std::string& native, const std::string& key,
                               std::vector<INC_CAinItem>& items);
