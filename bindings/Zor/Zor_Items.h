#pragma once
// The small model classes of the binding editor's dialogs: a resource of the
// project as the matrix shows it, one side of a binding, a variable binding
// (one "Exchange data" row) and a resource link with its bindings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Ruk_CDataServer;

// The binding editor's settings file in a project folder ("Zor.ini"); one
// already there is found whatever the case of its name. The workbench keeps
// its IEC 61499 link colour in the same file under this spelling, so a new
// file takes it too and both find one file on a disk that tells case apart.
std::string Zor_SettingsFile(const std::string& folder);

class Zor_CResourceItem {
public:
    virtual ~Zor_CResourceItem() = default;
    std::string m_strConfigName;
    std::string m_strNumber;  // ResourceNb as text
    std::string m_strName;
    std::string
        m_strTitle;  // what the matrix shows: the name, with the configuration's where needed
    int32_t m_lRefResource = -1;
    int32_t m_lRefConfiguration = -1;
};

class Zor_CVariableItem {
public:
    virtual ~Zor_CVariableItem() = default;
    std::string m_strName;  // Name, or Name@POU for a POU variable
    std::string m_strType;
    std::string m_strNetwork;
    int32_t m_lRefSymbol = -1;  // 0: the variable was not found
};

class Zor_CResourceLinkItem;

class Zor_CVarBindingItem {
public:
    virtual ~Zor_CVarBindingItem() = default;
    int m_b1499 = 0;
    int m_bParam = 0;
    int m_bOk = 1;
    std::string m_strNetwork = "Unknown";
    Zor_CResourceLinkItem* m_pLink = nullptr;
    std::unique_ptr<Zor_CVariableItem> m_pDest;
    std::unique_ptr<Zor_CVariableItem> m_pSrc;
    int32_t m_lKey = -1;  // RefDataLink
    int32_t m_lRefNet = -1;
};

class Zor_CResourceLinkItem {
public:
    enum : int { SameConfiguration = 2, TwoConfigurations = 3 };

    virtual ~Zor_CResourceLinkItem() = default;
    // A link from `source` to `destination`; with exists 0 its "Resource
    // links" row is written first (the key is set when the write succeeded).
    // nullptr without a server or a resource.
    static std::unique_ptr<Zor_CResourceLinkItem> Create(Ruk_CDataServer* server, int exists,
                                                         Zor_CResourceItem* source,
                                                         Zor_CResourceItem* destination,
                                                         int sourceIndex, int destinationIndex);
    // The first binding of these two variables, or nullptr.
    Zor_CVarBindingItem* FindBinding(int32_t destinationSymbol, int32_t sourceSymbol) const;

    int32_t m_lKey = -1;
    int m_nKind = SameConfiguration;
    int m_nDestIndex = -1;
    int m_nSrcIndex = -1;
    Zor_CResourceItem* m_pSrc = nullptr;
    Zor_CResourceItem* m_pDest = nullptr;
    std::vector<std::unique_ptr<Zor_CVarBindingItem>> m_bindings;
};

// The question asked before a binding or a link is deleted: Yes or No.
class Zor_CDeleteQuestion {
public:
    static int Ask(const std::string& text);
};
