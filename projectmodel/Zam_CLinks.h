#pragma once
// How the parts of a project talk to each other: resource links (data links
// between two resources), networks (bars of the hardware architecture) and
// connections (a configuration attached to a network). Links and
// connections hang under both of their ends.
#include <cstdint>
#include <memory>
#include <string>

#include "database/recordsets/base/Ruk_Object.h"
#include "projectmodel/Zam_CGraphFile.h"
#include "projectmodel/Zam_CProjectElement.h"

class Zam_CResource;

class Zam_CResourceLink : public Zam_CProjectElement {
public:
    Zam_CResourceLink(Zam_CResource* start, Zam_CResource* destination, int32_t reference);
    // Detaches the link from both ends first.
    ~Zam_CResourceLink() override;

    const char* GetRuntimeClassName() const override { return "Zam_CResourceLink"; }

    void Add() override;
    void AddChild() override;
    void SaveElement(Zam_CProject* project, bool a, bool b) override;

    Zam_CResource* GetStartResource() const { return m_pStart; }
    Zam_CResource* GetDestinationResource() const { return m_pDestination; }
    Zam_CGraphLink& GetGraphLink() { return *m_pGraphLink; }

private:
    Zam_CResource* m_pStart;
    Zam_CResource* m_pDestination;
    std::unique_ptr<Zam_CGraphLink> m_pGraphLink;
    // The same ends as tree nodes, taken while the ends are whole: the
    // destructor may run while one end is itself being destroyed.
    Zam_CNode* m_pStartNode;
    Zam_CNode* m_pDestinationNode;
};

class Zam_CNetwork : public Zam_CProjectElement, public Zam_IGraphNetwork {
public:
    explicit Zam_CNetwork(Zam_CNode* parent);
    ~Zam_CNetwork() override;

    const char* GetRuntimeClassName() const override { return "Zam_CNetwork"; }

    void Delete() override;
    void SaveElement(Zam_CProject* project, bool a, bool b) override;
    Zam_SGraphNetwork& GetGraphLayout() override { return m_Layout; }

    void CheckConnections();
    // The name of the network's kind; a network whose kind the project does
    // not know gives its own name (given when it was inserted).
    void GetNetworkName(std::string& out);
    void SetOwnName(const std::string& name) { m_strName = name; }
    int ModifyNetwork(Ruk_CDataServer* server, int32_t networkReference);

    int32_t GetNetworkRef() const { return m_lNetworkRef; }
    void SetNetworkRef(int32_t reference) { m_lNetworkRef = reference; }
    Ruk_CObList& GetParameters() { return m_Parameters; }  // Ruk_CTInstanceOfNetParameters rows
    void SetStored(int stored) { m_bStored = stored; }

private:
    // Vertical position 100.0 and the layout integer.
    Zam_SGraphNetwork m_Layout{100.0f, 0};
    int32_t m_lNetworkRef = 2;
    Ruk_CObList m_Parameters;
};

class Zam_CConnection : public Zam_CProjectElement, public Zam_IGraphConnection {
public:
    Zam_CConnection(Zam_CProjectElement* first, Zam_CProjectElement* second, int index);
    // Detaches the connection from both ends first.
    ~Zam_CConnection() override;

    const char* GetRuntimeClassName() const override { return "Zam_CConnection"; }

    void AddChild() override;
    void SaveElement(Zam_CProject* project, bool a, bool b) override;
    float& GetGraphPosition() override { return m_fIndex; }

    Zam_CProjectElement* GetFirstEnd() const { return m_pFirst; }
    Zam_CProjectElement* GetSecondEnd() const { return m_pSecond; }
    // The end of type 7 and the other one.
    Zam_CNetwork* GetNetworkEnd() const;
    Zam_CProjectElement* GetConfigurationEnd() const;
    float GetIndex() const { return m_fIndex; }
    Ruk_CObList& GetParameters() { return m_Parameters; }  // Ruk_CTInstanceOfConnectPara rows
    int IsValid() const { return m_bValid; }
    void SetValid(int valid) { m_bValid = valid; }
    // Sends the "is invalid" report line for this connection.
    void SendInvalidMessage();
    // The report line naming the configuration and the network.
    static std::string InvalidText(const std::string& configuration, const std::string& network);

private:
    Zam_CProjectElement* m_pFirst;
    Zam_CProjectElement* m_pSecond;
    float m_fIndex;
    Ruk_CObList m_Parameters;
    int m_bValid = 1;
};
