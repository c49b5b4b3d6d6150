/*
 * Reads, changes and writes the map of a resource's instance file while avoiding needless parsing
 * and writing. Load takes the map from the first source that has it: a live write batch, which
 * lends it, the process's copies, which hand it over if the text matches, or the file text itself.
 * Changes are recorded per key, so that Save checks only those keys and an unsaved loan can be
 * undone. Save passes the map to the batch or writes the text; an object that ends without Save
 * returns an unchanged map to where it came from.
 */
#include "shared/compilestate/AutoInstancation.h"

#include "shared/compilestate/CompileState.h"
#include "platform/paths/Paths.h"
#include "platform/trace/QzCTrace.h"
#include "platform/usermsg/UserMessages.h"

// The instance files of the resources. Process-wide: each library linking
// this code has its own copy of it, and an inline variable has one
// definition for all the copies.
namespace compilestate_detail {
inline INC_CTextCopies<INC_AutoInstancation::AinMap> g_ainCopies;
}  // namespace compilestate_detail

namespace {
using compilestate_detail::g_ainCopies;

// True when the separators of the text stand in no key or item, so that
// reading the written text gives the map again.
bool ReadsBack(const std::string& key, const std::vector<INC_CAinItem>& items) {
    // Load cuts the key at the first colon and skips lines with an empty key, so such keys would
    // come back changed or not at all.
    if (key.empty() || key.find_first_of(":\r\n") != std::string::npos) return false;
    // The third text may hold commas, as Load splits an item at its first two only: "FB,T,a,b"
    // gives the third text "a,b".
    for (const INC_CAinItem& item : items)
        if (item.first.find_first_of(",;\r\n") != std::string::npos ||
            item.second.find_first_of(",;\r\n") != std::string::npos ||
            item.third.find_first_of(";\r\n") != std::string::npos)
            return false;
    return true;
}

bool ReadsBack(const INC_AutoInstancation::AinMap& map) {
    for (const auto& [key, items] : map)
        if (!ReadsBack(key, items)) return false;
    return true;
}

// Keeps the map of a text: read from it (`parsed`), or written as it.
void KeepAinCopy(const std::string& path, INC_Text text, INC_AutoInstancation::AinMap map,
                 bool parsed) {
    // A map that its text does not reproduce must not be kept, or a reader served from the copies
    // would see other items than one that parses the file.
    if (parsed || ReadsBack(map)) g_ainCopies.Keep(path, std::move(text), std::move(map));
    else g_ainCopies.Forget(path);
}

// One line of the text of a map.
void AppendInstancesLine(std::string& content, const std::string& key, const std::vector<INC_CAinItem>& items) {
    // A key without items becomes "key:", which Load reads back as a key with an empty list.
    content.append(key).push_back(':');
    for (const INC_CAinItem& item : items)
        content.append(item.first).append(",").append(item.second).append(",").append(item.third).push_back(';');
    content.push_back('\n');
}

}  // namespace

INC_AutoInstancation::~INC_AutoInstancation() { GiveBack(); }

std::string INC_AutoInstancation::TextOf(const AinMap& map) {
    // Sized first: growing a resource's text step by step costs as much as
    // writing it.
    size_t size = 0;
    for (const auto& [key, items] : map) {
        // The 2 stands for the colon and the line feed, the 3 below for two commas and a
        // semicolon. Key "P" with the item FB, T, x needs 10 characters: "P:FB,T,x;" and the line
        // feed.
        size += key.size() + 2;
        for (const INC_CAinItem& item : items) size += item.first.size() + item.second.size() + item.third.size() + 3;
    }
    std::string content;
    content.reserve(size);
    for (const auto& [key, items] : map) AppendInstancesLine(content, key, items);
    return content;
}

std::string INC_AutoInstancation::TextAsRead() const {
    if (m_lentBefore.empty()) return TextOf(m_map);
    AinMap asRead;
    // Keys changed since the loan are taken from m_lentBefore instead; those that were added since
    // have no earlier items there and drop out.
    for (const auto& [key, items] : m_map)
        if (!m_lentBefore.count(key)) asRead.emplace(key, items);
    for (const auto& [key, before] : m_lentBefore)
        if (before) asRead.emplace(key, *before);
    return TextOf(asRead);
}

void INC_AutoInstancation::ItemsAsRead(const std::string& key, std::vector<INC_CAinItem>& items) const {
    items.clear();
    // An entry here overrides the map even when it is empty: the key was not there at Load, so the
    // result stays empty.
    if (const auto before = m_lentBefore.find(key); before != m_lentBefore.end()) {
        if (before->second) items = *before->second;
    } else if (const auto it = m_map.find(key); it != m_map.end()) {
        items = it->second;
    }
}

// Stores the pair without the ReadsBack test, so the caller must pass a text that reads back as
// this map.
void INC_AutoInstancation::KeepCopy(const std::string& native, std::shared_ptr<const std::string> text, AinMap map) {
    g_ainCopies.Keep(native, std::move(text), std::move(map));
}

void INC_AutoInstancation::ForgetCopy(const std::string& native) { g_ainCopies.Forget(native); }

void INC_AutoInstancation::RememberLentKey(const std::string& key) {
    // Only the first change to a key is recorded; a later call would store items that this object
    // had already altered. Callers must come here before they touch the map.
    if (!m_lent || m_lentBefore.count(key)) return;
    const auto it = m_map.find(key);
    m_lentBefore.emplace(key, it == m_map.end() ? std::nullopt : std::optional(it->second));
}

bool INC_AutoInstancation::GiveBackLent(bool changed, std::function<void()> onLateFailure) {
    m_currentThirdsValid = false;
    if (!m_lent) return false;
    // Cleared before anything else, so that a second call, for instance from the destructor after
    // Save, does nothing.
    m_lent = false;
    if (!changed) {
        // Undoes the changes: recorded items go back in place, and keys that were new are erased.
        for (auto& [key, before] : m_lentBefore) {
            if (before) m_map[key] = std::move(*before);
            else m_map.erase(key);
        }
    }
    m_lentBefore.clear();
    return INC_GiveBackKeptInstances(plat::paths::ToNative(m_path), m_map, this, changed, std::move(onLateFailure));
}

std::string INC_AutoInstancation::FileOf(const std::string& folderPath) {
    std::string path = plat::paths::Join(folderPath, INC_ResourceFileBase(folderPath) + ".ain");
    // An existing file whose name differs only in case is used under its own name; otherwise the
    // composed path stays, and Save creates that file.
    if (auto found = plat::paths::FindNoCase(path)) path = *found;
    return path;
}

void INC_AutoInstancation::GiveBack() {
    m_currentThirdsValid = false;
    // A lent map goes back as it was lent: what changed was not saved.
    GiveBackLent(false, {});
    // Only an unchanged map still belongs to the text. A lent map does not get here, since
    // m_takenText is not set for a loan.
    if (m_takenText && m_changedKeys.empty() && !m_path.empty())
        g_ainCopies.Keep(plat::paths::ToNative(m_path), std::move(m_takenText), std::move(m_map));
    m_takenText.reset();
    m_changedKeys.clear();
}

int INC_AutoInstancation::ReadItems(const std::string& folderPath, const std::string& key,
                                    std::vector<INC_CAinItem>& items) {
    items.clear();
    const std::string native = plat::paths::ToNative(FileOf(folderPath));
    // The batch is asked first because its map can be newer than the file on disk.
    if (INC_FindKeptInstanceItems(native, key, items)) return static_cast<int>(items.size());
    const INC_Text text = INC_ReadText(native);
    if (!text) return 0;
    const bool kept = g_ainCopies.Visit(native, *text, [&](const AinMap& map) {
        if (const auto it = map.find(key); it != map.end()) items = it->second;
    });
    if (kept) return static_cast<int>(items.size());
    // When this object ends, its destructor hands the parsed map to the copies, so that a later
    // call for the same text can be answered by the Visit above.
    INC_AutoInstancation file;
    file.Load(folderPath);
    return file.GetItemCount(key, items);
}

int INC_AutoInstancation::Load(const std::string& folderPath) {
    m_currentThirdsValid = false;
    // Must run before the map and path change, as it returns the old map under the old path.
    GiveBack();
    m_map.clear();
    m_currentKey.clear();
    m_path = FileOf(folderPath);

    const std::string native = plat::paths::ToNative(m_path);
    // After a loan the file is not read at all; its text may be older than the map.
    if (INC_BorrowKeptInstances(native, m_map, this)) {
        m_lent = true;
        return 0;
    }
    const INC_Text shared = INC_ReadText(native);
    // The path is already set, so a Save after AddKey can create the file.
    if (!shared) return 0;
    const std::string& text = *shared;
    // The map goes back to the copies when it is saved or given back.
    if (g_ainCopies.Take(native, text, m_map)) {
        m_takenText = shared;
        return 0;
    }
    for (size_t start = 0; start < text.size();) {
        size_t next = text.find('\n', start);
        // A last line without a line feed ends at the end of the text; start then lies one past it
        // and the loop stops.
        if (next == std::string::npos) next = text.size();
        std::string line = text.substr(start, next - start);
        start = next + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t colon = line.find(':');
        // Lines skipped here are missing from the map, so the next Save drops them from the file.
        if (colon == std::string::npos || colon == 0) continue;
        std::vector<INC_CAinItem> items;
        size_t pos = colon + 1;
        // After a closing semicolon pos equals the line's size, and one more round sees an empty
        // piece, which is ignored for lack of a comma.
        while (pos <= line.size()) {
            size_t end = line.find(';', pos);
            if (end == std::string::npos) end = line.size();
            std::string piece = line.substr(pos, end - pos);
            size_t comma = piece.find(',');
            if (comma != std::string::npos) {
                INC_CAinItem item;
                item.first = piece.substr(0, comma);
                std::string rest = piece.substr(comma + 1);
                size_t second = rest.find(',');
                // With only one comma, as in "FB,T", second is npos: the substr takes all of "T"
                // and the third text stays empty.
                item.second = rest.substr(0, second);
                if (second != std::string::npos) item.third = rest.substr(second + 1);
                items.push_back(std::move(item));
            }
            pos = end + 1;
        }
        m_map[line.substr(0, colon)] = std::move(items);  // a later line wins
    }
    // A freshly parsed map is treated like a taken one, so GiveBack can put it in the copies if
    // nothing changes.
    m_takenText = shared;
    return 0;
}

int INC_AutoInstancation::Save() {
    m_currentThirdsValid = false;
    int ok = 0;
    // Without an earlier Load there is no path: nothing is written, the map is emptied and the
    // result is 0.
    if (!m_path.empty()) {
        const std::string native = plat::paths::ToNative(m_path);
        // Captures the path by value because the batch may call this after the object is gone.
        auto failed = [path = m_path] {
            plat::usermsg::MessageBox(
                "Could not create file " + path +
                    ".\nIncremental compilation state is corrupted.\nYou will need to rebuild the "
                    "project for compilation to be up to date.",
                INC_ERROR_CAPTION, plat::usermsg::MB_OK | plat::usermsg::MB_ICONERROR);
        };
        // Only the keys changed since the map was read can hold a separator.
        bool readsBack = true;
        for (const std::string& key : m_changedKeys)
            if (const auto it = m_map.find(key); it != m_map.end()) readsBack = readsBack && ReadsBack(key, it->second);
        if (m_lent) {
            // The map goes back to its batch while its text reads back.
            if (readsBack && GiveBackLent(true, failed)) {
                m_changedKeys.clear();
                m_map.clear();
                m_currentKey.clear();
                return 1;
            }
            // Written as text: by the batch, which no longer keeps the map,
            // or at once when the batch has ended.
            if (m_lent) {
                // Still set only when a changed key does not read back, since GiveBackLent clears
                // it. The batch must then let go of its map, because the text is written from this
                // one.
                m_lent = false;
                INC_DropKeptInstances(native, this);
            }
            m_lentBefore.clear();
        } else if ((m_takenText ? readsBack : ReadsBack(m_map)) &&
                   INC_KeepInstancesInBatch(native, m_map, failed)) {
            // The first save of the file in a batch: the batch keeps the map.
            g_ainCopies.Forget(native);
            // If this stayed set while the changed keys were cleared, GiveBack would later store
            // the emptied map as the copy of the old text.
            m_takenText.reset();
            m_changedKeys.clear();
            m_map.clear();
            m_currentKey.clear();
            return 1;
        }
        const INC_Text text = std::make_shared<const std::string>(TextOf(m_map));
        ok = INC_WriteFileAtomic(m_path, text, failed);
        if (!ok) {
            // The copy is forgotten as well, and the map is emptied below even after a failure, so
            // the changes are lost and the caller learns it from the 0.
            failed();
            g_ainCopies.Forget(native);
        } else {
            // A taken map read back as it was; only its changed keys can
            // hold a separator.
            KeepAinCopy(native, text, std::move(m_map), m_takenText && readsBack);
        }
    }
    // The path is kept, so the object can be filled and saved again without another Load.
    m_takenText.reset();
    m_changedKeys.clear();
    m_map.clear();
    m_currentKey.clear();
    return ok;
}

int INC_AutoInstancation::GetItemCount(const std::string& key,
                                       std::vector<INC_CAinItem>& items) const {
    items.clear();
    auto it = m_map.find(key);
    if (it == m_map.end()) return 0;
    items = it->second;
    return static_cast<int>(items.size());
}

void INC_AutoInstancation::AddKey(const std::string& key) {
    // Has to come before the line that empties the key, or the loan could not be restored.
    RememberLentKey(key);
    m_currentKey = key;
    m_map[key].clear();
    m_changedKeys.insert(key);
    // An empty set matches the emptied list exactly, so AddItem need not rebuild it.
    m_currentThirds.clear();
    m_currentThirdsValid = true;
}

int INC_AutoInstancation::AddItem(const std::string& first, const std::string& second,
                                  const std::string& third) {
    // Finds nothing when no key is current or the current one was deleted; the item is then
    // dropped and the result is still 0.
    auto it = m_map.find(m_currentKey);
    if (it == m_map.end()) return 0;
    // Happens, for example, after AddKey("A"), DeletePouInMap("B") and then AddItem: "A" is still
    // current, but the set was marked stale.
    if (!m_currentThirdsValid) {
        m_currentThirds.clear();
        for (const INC_CAinItem& item : it->second) m_currentThirds.insert(item.third);
        m_currentThirdsValid = true;
    }
    // One insert both tests and records the name. Only the third text counts, so an item with
    // another type but the same name is refused.
    if (!m_currentThirds.insert(third).second) return 0;
    // Needs no entry in m_changedKeys or m_lentBefore, because AddKey made both when it set the
    // current key.
    it->second.push_back(INC_CAinItem{first, second, third});
    return 0;
}

void INC_AutoInstancation::DeletePouInMap(const std::string& pou) {
    m_currentThirdsValid = false;
    auto it = m_map.find(pou);
    if (it == m_map.end()) return;
    RememberLentKey(pou);
    if (!it->second.empty()) {
        QzCTrace_CTrace trace;
        trace.Trace("INC_AutoInstancation::DeletePouInMap, the list of the POU is not empty!");
    }
    m_map.erase(it);
    // Without this entry GiveBack would take the map for unchanged and store it, short of this
    // POU, with a text that still lists it.
    m_changedKeys.insert(pou);
}
