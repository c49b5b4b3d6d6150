#pragma once
// Two small helpers: a read-only text file that closes itself, and the
// process-wide holder of the services module "Qesh", loaded by name.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/modules/Module.h"

class CStdioFileReader {
public:
    CStdioFileReader() = default;
    virtual ~CStdioFileReader();
    CStdioFileReader(const CStdioFileReader&) = delete;
    CStdioFileReader& operator=(const CStdioFileReader&) = delete;

    // Closes the open file first, then opens the named file for reading.
    // Returns the new open flag (0 when the file cannot be opened).
    int32_t Open(const std::string& fullName);
    // Opens folder + "/" + name + suffix + extension, the parts joined as
    // they are (a folder ending with a separator gives a doubled one).
    int32_t Open(const std::string& folder, const std::string& name, const std::string& suffix,
                 const std::string& extension);
    void Close();
    int32_t IsOpen() const { return m_bOpen; }

    // Next line without its line break (CR LF or LF); false at the end or
    // when no file is open.
    bool ReadString(std::string& line);

    // Looks a key up in a bracketed section of the file (section and key
    // compared without case, a trailing '=' of the key ignored). 1 and the
    // text after the first '=' (empty for a line that is the key alone),
    // 0 when the file is not open or nothing matches.
    int32_t GetValue(const std::string& section, const std::string& key, std::string& value);

private:
    std::ifstream m_File;
    int32_t m_bOpen = 0;
};

// Holder of the services module. One global instance per deliverable (see
// QeshModule()); tests may make their own and drive Start/Exit directly.
class QeshModuleHolder {
public:
    // Load error recorded when the system gave no code of its own.
    static constexpr int32_t kNoSystemCode = 0x20000000;

    explicit QeshModuleHolder(std::string moduleName = "Qesh");
    ~QeshModuleHolder();
    QeshModuleHolder(const QeshModuleHolder&) = delete;
    QeshModuleHolder& operator=(const QeshModuleHolder&) = delete;

    // Takes ownership and, when no module is held, loads it by name; a
    // failure is recorded, not reported.
    void Start();
    // Frees the module when owned; forgets the handle and the name.
    void Exit();

    // Tries the load once more when no module is held, a name is held and no
    // failure has been recorded. True when a module is held afterwards.
    bool EnsureLoaded();

    const plat::modules::Module* GetModule() const { return m_Module.get(); }
    int32_t GetLoadError() const { return m_LoadError; }
    int32_t OwnsModule() const { return m_bOwnsModule; }
    // Number of load attempts made so far.
    int32_t LoadAttempts() const { return m_LoadAttempts; }

private:
    void TryLoad();

    std::unique_ptr<plat::modules::Module> m_Module;
    int32_t m_LoadError = 0;
    int32_t m_bOwnsModule = 0;
    std::optional<std::string> m_Name;
    std::string m_DefaultName;
    int32_t m_LoadAttempts = 0;
};

// The deliverable's holder, started on first use and freed at process exit.
QeshModuleHolder& QeshModule();

// One entry point of the services module, resolved once and remembered
// (not yet resolved, missing, present). A missing module counts as missing.
class QeshEntryPoint {
public:
    enum class State { NotResolved, Missing, Present };

    explicit QeshEntryPoint(std::string name) : m_Name(std::move(name)) {}

    // The entry point's address, or nullptr when missing.
    void* Resolve(QeshModuleHolder& holder);
    template <class F>
    F Get(QeshModuleHolder& holder) {
        return reinterpret_cast<F>(Resolve(holder));
    }
    State GetState() const { return m_State; }

private:
    std::string m_Name;
    State m_State = State::NotResolved;
    void* m_Address = nullptr;
};
