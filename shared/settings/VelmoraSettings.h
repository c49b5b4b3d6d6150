#pragma once
// The installation's settings: every folder kind and the five installation
// options, gathered once per process from the computed defaults, the
// machine-wide registry and "Tamberl.ini", and shared through a
// reference-counted handle.
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/registry/Registry.h"
#include "shared/settings/OptFunctions.h"

namespace wexlib {

// A shared handle: copies share one object, and the last handle to go deletes
// it. A handle may be empty.
template <class T>
class SimpleSmartPtr {
public:
    SimpleSmartPtr() = default;
    explicit SimpleSmartPtr(T* object) { Reset(object); }
    SimpleSmartPtr(const SimpleSmartPtr& other) : holder_(other.holder_) { AddRef(); }
    SimpleSmartPtr(SimpleSmartPtr&& other) noexcept : holder_(std::exchange(other.holder_, nullptr)) {}
    ~SimpleSmartPtr() { Release(); }

    SimpleSmartPtr& operator=(const SimpleSmartPtr& other) {
        if (holder_ != other.holder_) {
            Release();
            holder_ = other.holder_;
            AddRef();
        }
        return *this;
    }
    SimpleSmartPtr& operator=(SimpleSmartPtr&& other) noexcept {
        if (this != &other) {
            Release();
            holder_ = std::exchange(other.holder_, nullptr);
        }
        return *this;
    }
    // Takes ownership of a new object in a holder of its own (count 1).
    SimpleSmartPtr& operator=(T* object) {
        Reset(object);
        return *this;
    }

    void Reset(T* object = nullptr) {
        Release();
        if (object) holder_ = new Holder{{1}, object};
    }

    T* Get() const { return holder_ ? holder_->object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }
    // Number of handles sharing the object (0 for an empty handle).
    long UseCount() const { return holder_ ? holder_->count.load() : 0; }

private:
    struct Holder {
        std::atomic<long> count;
        T* object;
    };

    void AddRef() {
        if (holder_) holder_->count.fetch_add(1);
    }
    void Release() {
        Holder* h = std::exchange(holder_, nullptr);
        if (h && h->count.fetch_sub(1) == 1) {
            delete h->object;
            delete h;
        }
    }

    Holder* holder_ = nullptr;
};

}  // namespace wexlib

class OPT_CVelmoraSettings {
public:
    // Loads everything; never fails (what cannot be read keeps its default).
    OPT_CVelmoraSettings();
    virtual ~OPT_CVelmoraSettings();
    OPT_CVelmoraSettings(const OPT_CVelmoraSettings&) = delete;
    // Copies every folder, number and option (not the open registry key).
    OPT_CVelmoraSettings& operator=(const OPT_CVelmoraSettings& other);

    static constexpr const char* RuntimeClassName() { return "OPT_CVelmoraSettings"; }

    // Folder of kind 0 to 24; any other kind leaves `out` unchanged.
    void GetFolder(int kind, std::string& out) const;
    // "Tamberl.ini" with the application-data binaries folder (kind 11) as
    // first candidate; 1 and the full path when found.
    int FindIniFile(std::string& out) const;
    // The user folder (kind 14) plus "<name>.ini" or "Default.ini".
    void GetUserIniPath(const std::string& name, std::string& out) const;
    void GetDefaultUserIniPath(std::string& out) const;
    // Per-user value 0 to 4 of the named or the logged-on user.
    int GetUserValue(int kind, const std::string& userName, std::string& out) const;
    int GetCurrentUserValue(int kind, std::string& out) const;
    // The current user's value as a signed decimal integer; the read's result.
    int GetCurrentUserNumber(int kind, int32_t& out) const;
    // Per-user value 0 ("UILanguage") of the named user as unsigned decimal.
    uint32_t GetUILanguageOf(const std::string& userName) const;

    // Registry access through the object's one key (machine-wide hive).
    // Each returns the store's result code.
    int32_t OpenKey(const std::string& subKey, bool forWriting);
    int32_t QueryString(const std::string& valueName, std::string& out);
    int32_t QueryDWORD(uint32_t& out, const std::string& valueName);
    int32_t SetDWORD(uint32_t value, const std::string& valueName);
    int32_t SetString(const std::string& text, const std::string& valueName);
    int32_t CloseKey();

    uint32_t GetFormerProductComponent() const { return m_FormerComponent; }
    uint32_t GetSarnelComponent() const { return m_SarnelComponent; }
    uint32_t GetEditionComponent() const { return m_EditionComponent; }
    const std::string& GetSarnelProductName() const { return m_SarnelProductName; }
    // Option 0 to 4 (0 for any other number).
    int32_t GetOption(int option) const;

private:
    void Load();
    void LoadSharedFolders();
    void LoadFormerProduct();
    void LoadSarnel();
    void LoadEdition();
    void LoadIni();
    void LoadOtherProducts();
    // Reads a non-empty string value of the open key into `out`.
    bool ReadValue(const std::string& valueName, std::string& out);

    plat::registry::Key m_Key;
    std::string m_ProductFolder;        // kind 0
    std::string m_ProjectsFolder;       // kind 1
    std::string m_AppDataFolder;        // kind 2
    std::string m_DocDataFolder;        // kind 3
    std::string m_FormerProductFolder;  // kind 4
    uint32_t m_FormerComponent = 0;
    std::string m_SarnelFolder;          // kind 5
    std::string m_SarnelProjectsFolder;  // kind 6
    std::string m_SarnelProductName;
    uint32_t m_SarnelComponent = 0;
    uint32_t m_EditionComponent = 0;
    std::string m_EditionDocData;    // kind 8
    std::string m_EditionAppData;    // kind 9
    std::string m_AppDataBin;        // kind 11
    std::string m_AppDataSimul;      // kind 18
    std::string m_Bitmaps;           // kind 20
    std::string m_Root;              // kind 7
    std::string m_Bin;               // kind 10
    std::string m_Tmp;               // kind 12
    std::string m_Help;              // kind 13
    std::string m_User;              // kind 14
    std::string m_Project;           // kind 15
    std::string m_Template;          // kind 16
    std::string m_Simul;             // kind 17
    std::string m_Library;           // kind 19

public:
    // Options 0 to 4, read directly by the holders of the object.
    int32_t m_bCopyDeviceInstances = 1;
    int32_t m_bTraceImportExport = 0;
    int32_t m_bFBDBehaviorMode = 0;
    int32_t m_bVelmora5 = 0;
    int32_t m_bEnglishOnly = 0;

private:
    std::string m_AlarmsEvents;    // kind 21
    std::string m_NTTarget;        // kind 22
    std::string m_Starwick;        // kind 23
    std::string m_SymbolLibrary;   // kind 24

    // The member that holds a folder kind or an option (nullptr when none).
    static std::string OPT_CVelmoraSettings::*FolderMember(int kind);
    static int32_t OPT_CVelmoraSettings::*OptionMember(int option);
};
