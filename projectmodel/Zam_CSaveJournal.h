#pragma once
// The journal of the files and folders one save of the project changes.
//
// A save writes the database in one transaction. Its folder changes cannot
// join that transaction, so each is written to the journal before it is
// made, in a form that can be undone: a folder made, a folder renamed, and
// removals, which only put the file or folder aside under a hidden name.
// After the database commit the things put aside are removed and the
// journal goes. A program killed on the way leaves the journal behind;
// the next open of the project reads the database's save generation and
// either finishes the save (the commit happened: the new state) or undoes
// its folder changes (no commit: the old state).
#include <cstdint>
#include <string>
#include <vector>

class Zam_CSaveJournal {
public:
    // In the project folder: the journal, and the lock file whose lock one
    // saving program holds at a time.
    static constexpr const char* kFileName = ".velmora-save.journal";
    static constexpr const char* kLockFileName = ".velmora-save.lock";

    Zam_CSaveJournal() = default;
    ~Zam_CSaveJournal();
    Zam_CSaveJournal(const Zam_CSaveJournal&) = delete;
    Zam_CSaveJournal& operator=(const Zam_CSaveJournal&) = delete;

    // Starts the journal of a save that commits `generation`. False when
    // the journal cannot be written (nothing may change then).
    bool Begin(const std::string& projectFolder, int32_t generation);
    bool IsOpen() const { return m_fd >= 0; }

    // Each is written before the change it describes; false when the
    // journal could not be written, and the change must not be made.
    bool LogCreatedFolder(const std::string& folder);
    bool LogRename(const std::string& from, const std::string& to);
    // Puts `path` aside (renamed beside it under a hidden name), to be
    // removed once the save is committed. False when it could not.
    bool RemoveAfterCommit(const std::string& path);

    // Makes the journal durable before the database commit.
    bool Seal();
    // After the commit: removes what was put aside, then the journal.
    void Finish();
    // Without a commit: undoes the changes in the reverse order, then
    // removes the journal.
    void Discard();

    // At the open of a project: a journal left by a save that did not end
    // is finished when the database holds its generation, else undone.
    // Returns true when there was one.
    static bool Recover(const std::string& projectFolder, int32_t databaseGeneration);

    // The prefix of the hidden names things are put aside under.
    static constexpr const char* kAsidePrefix = ".~";

private:
    enum class Kind : char { CreatedFolder = 'M', Renamed = 'R', PutAside = 'D' };
    struct Entry {
        Kind kind;
        std::string first;
        std::string second;
    };
    bool _Append(const Entry& entry);
    static void _Finish(const std::vector<Entry>& entries);
    static void _Undo(const std::vector<Entry>& entries);
    // Reads a journal file; false when it is missing or has no header.
    static bool _Read(const std::string& path, int32_t& generation, std::vector<Entry>& entries);
    void _Close(bool remove);

    std::string m_strPath;
    int m_fd = -1;
    std::vector<Entry> m_Entries;
};
