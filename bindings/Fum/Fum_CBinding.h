#pragma once
// Fum_CBinding: the binding model of one resource link, that is one ordered
// pair of resources of a project (producer, consumer). A binding exchanges a
// variable of the producing resource to a variable of the consuming resource
// over a network; it is one row of "Exchange data", with a value row per
// parameter of its network in "Instance of VarNetPara", and each resource
// may name binding error variables ("Binding error symbols").
//
// The model reads and writes the project only through the caller's
// Ruk_CDataServer (never owned, never disconnected but by Disconnect). Its
// context is found in one of two ways: InitBinding connects a server of its
// own and finds the project, configurations, resources and link from the two
// resource folders; or the Put operations set the server, project,
// configurations and resources and GetRefOfResLink finds the keys still
// missing. Keys are the database keys; -1 means "none". Int results are 1 for
// success and 0 for failure; messages go to a message box at once.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"

#define FUM_API __attribute__((visibility("default")))

class Ruk_CDataServer;
class Ruk_CTExchangeData;
class Ruk_CTSymbols;
class Ruk_CQNetwork;

// What the binding checks compare of one variable.
struct FUM_API Fum_SVarData {
    int32_t symbol = -1;  // RefSymbols
    std::string typeName;
    std::string direction;  // "OUTPUT", "INTERNAL" or empty
    std::string comment;
    std::string alias;
    int32_t typeKey = -1;
    int32_t stringSize = 0;
    // End minus Start of the first dimension, -1 for a scalar (what the
    // dialogs show).
    int32_t dimension = -1;
    // End minus Start of every dimension in order; empty for a scalar.
    // Two variables fit when their shapes are equal.
    std::vector<int32_t> shape;
};

// Binding error variable kinds (the row AddBindingErrorSymbols writes).
enum : uint16_t { FUM_ERR_PRODUCER = 0, FUM_ERR_CONSUMER = 1, FUM_ERR_NONE = 2 };

class FUM_API Fum_CBinding {
public:
    Fum_CBinding();
    virtual ~Fum_CBinding();
    Fum_CBinding(const Fum_CBinding&) = delete;
    Fum_CBinding& operator=(const Fum_CBinding&) = delete;

    // --- context ---------------------------------------------------------------
    // Connects a server of its own from the two resource folders
    // (<project>/<configuration>/<resource>), finds the project, the link
    // and reads its bindings.
    int InitBinding(const std::string& producerFolder, const std::string& consumerFolder);
    int Connect();
    void Disconnect();
    void PutDataServer(Ruk_CDataServer* server) { m_pDataServer = server; }
    Ruk_CDataServer* GetDataServer() const { return m_pDataServer; }
    void PutPrjData(const std::string& name, int32_t key);
    std::string GetPrjName() const { return m_strPrjName; }
    int32_t GetPrjRef() const { return m_lRefPrj; }
    void PutConfigSrcNameAndRef(const std::string& name, int32_t key);
    void PutConfigDestNameAndRef(const std::string& name, int32_t key);
    void PutResSrcNameAndRef(const std::string& name, int32_t key);
    void PutResDestNameAndRef(const std::string& name, int32_t key);
    int32_t GetRefResSrc() const { return m_lRefResSrc; }
    int32_t GetRefResDest() const { return m_lRefResDest; }
    int32_t GetRefResLink() const { return m_lRefResLink; }
    const std::string& GetResSrcName() const { return m_strResSrcName; }
    const std::string& GetResDestName() const { return m_strResDestName; }
    const std::string& GetPrjPath() const { return m_strPrjPath; }
    const std::string& GetConfigSrcName() const { return m_strConfigSrcName; }
    const std::string& GetConfigDestName() const { return m_strConfigDestName; }
    int32_t GetRefConfigSrc() const { return m_lRefConfigSrc; }
    int32_t GetRefConfigDest() const { return m_lRefConfigDest; }

    int32_t GetRefOfPrjName();
    int32_t GetRefOfConfName(const std::string& name, int32_t project);
    int32_t GetRefTargetSrcOfConf();
    int32_t GetRefTargetDestOfConf();
    int32_t GetRefOfResName(const std::string& name, int32_t configuration);
    int32_t GetRefOfResLink(int32_t project, const std::string& producer,
                            const std::string& consumer);

    // --- networks --------------------------------------------------------------
    // Rebuilds the list of networks that can carry a binding between the two
    // resources (message 3003 when two configurations share none).
    int GetNetworkOfConfig();
    void SelectDistributedNet();
    void SelectLocalNet();
    int IsSameNetwork(const Ruk_CQNetwork* network, const Ruk_CObList& networks) const;
    int IsNetInTwoConfig(int32_t network);
    int GetNetWorkName(int32_t network, std::string& name);
    int32_t GetRefNet(int position) const;
    const Ruk_CObList& GetNetworks() const { return m_lstNetworks; }

    // --- variables -------------------------------------------------------------
    int GetListVarFromResSrc();
    int GetListVarFromResDest();
    const Ruk_CObList& GetVarResSrcList() const { return m_lstVarResSrc; }
    const Ruk_CObList& GetVarResDestList() const { return m_lstVarResDest; }
    // The display text of a row (Name, or Name@POU for a POU variable); 1
    // when the row may be offered (a variable; on the consumer side not an
    // input).
    int GetVarFromResSrc(const Ruk_CTSymbols& row, std::string& text);
    int GetVarFromResDest(const Ruk_CTSymbols& row, std::string& text);
    int GetVarData(int32_t symbol, std::string& text, std::string& typeName, std::string& direction,
                   std::string& comment, std::string& alias);
    // Describes the variable of the producer (consumer) list that the display
    // text names: Name for a global variable, Name@POU for a POU variable, so
    // that a global and a POU variable of the same name are told apart. 0
    // when the list has no such variable.
    int GetVarDataOfResSrc(const std::string& text, Fum_SVarData& data);
    int GetVarDataOfResDest(const std::string& text, Fum_SVarData& data);
    int32_t GetDimensionOfSymbol(int32_t symbol);
    std::vector<int32_t> GetShapeOfSymbol(int32_t symbol);
    std::string GetTypeName(int32_t type, int32_t library);
    std::string GetPouName(int32_t pou);
    int32_t GetRefSymbSrc(const std::string& text);
    int32_t GetRefSymbDest(const std::string& text);
    // One line of the binding list.
    int GetDataBindingList(const Ruk_CTExchangeData& binding, std::string& producer,
                           std::string& producerPou, std::string& consumer,
                           std::string& consumerPou, std::string& network, std::string& status);

    // --- consumed variables ----------------------------------------------------
    int IsVarConsumerUsed(int32_t symbol);
    int GetConsummedVariablesForResource();
    int GetConsummedVariablesForProdResource();
    int IsVarDestConsumerUsed(int32_t symbol) const;
    int IsVarUsedAsConsummed(int32_t resource, int32_t symbol) const;
    void DeleteConsummedVariablesForResource() { m_lstConsummedVar.RemoveAll(); }

    // --- the checks of a binding -----------------------------------------------
    // Whether the producing and the consuming variable (display texts) may
    // be bound, with `errorVariable` as the consuming error variable (-1:
    // none) and, when `useDefault`, `defaultValue` as the consumer's value on
    // a consumption error. Shows each failed check in turn (3015, 3014, 3033,
    // 3034, 3038, 3036) and appends its number to `failures` when given.
    int CheckCompatibilityOfVar(const std::string& producer, const std::string& consumer,
                                int32_t errorVariable, int useDefault,
                                const std::string& defaultValue,
                                std::vector<int>* failures = nullptr);
    // The checks of the pair alone (type, string length, dimensions), as the
    // dialog makes them once both variables are chosen; 1 when they fit.
    int CheckPairOfVar(const std::string& producer, const std::string& consumer,
                       std::vector<int>* failures = nullptr);
    // The keys of the consumer list's variables that a binding from
    // `producer` can take (the pair checks above, nothing shown), in list
    // order. One read of the types, one of each array's dimensions.
    std::vector<int32_t> GetFittingConsumers(const Fum_SVarData& producer);
    // The default value check alone: a text of at most 255 characters that is
    // a literal of the elementary type `typeKey` (other keys pass).
    int CheckDefaultValueFormat(int32_t typeKey, const std::string& defaultValue);

    // --- exchange data and binding parameters ----------------------------------
    int GetExchgtBindingList(int32_t resourceLink);
    const Ruk_CObList& GetExchgtDataList() const { return m_lstExchgtData; }
    // Adds a binding of the link; its key goes to `newKey`. 0 (and `newKey`
    // untouched) when a key is -1 or the database refuses the row.
    int CreateExchgtData(int32_t producer, int32_t consumer, int32_t network, int32_t* newKey,
                         int lastValue, const std::string& defaultValue);
    // Rewrites binding `binding`. When its network changes, its parameter
    // values become the new network's defaults, with the row in one
    // transaction. 0 when a key is -1 or the database refuses.
    int PutExchgtData(int32_t producer, int32_t consumer, int32_t network, int32_t binding,
                      int lastValue, const std::string& defaultValue);
    int DeleteExchgtData(int32_t binding);
    int UpdateExchgtData();
    int GetParamBindingList(const Ruk_CTExchangeData& binding, std::vector<std::string>& lines);
    int GetBindingParam(int32_t network, int32_t binding, std::vector<std::string>& lines);
    // Name, default and " (* comment *) " of every parameter of the network.
    int UpdateParamBindingList(int32_t network, std::vector<std::string>& defaults);
    int GetParamValue(int32_t binding, int32_t parameter, std::string& value);
    // The parameter's key (its format into `format`), -1 when the list has
    // none of that name on the network, -2 when it is read-only.
    int32_t GetRefVarNetPara(int32_t network, int32_t* format, const std::string& name,
                             const Ruk_CObList& parameters) const;
    int IsReadOnlyParam(int32_t network, const std::string& name);
    int ChangeParamVal(int32_t network, int32_t binding, const std::string& name,
                       const std::string& value);

    // --- binding error variables -----------------------------------------------
    int GetListOfVarErrSrc(int32_t network);
    int GetListOfVarErrDest(int32_t network);
    const std::vector<Ruk_CTSymbols*>& GetVarErrSrcList() const { return m_lstVarErrSrc; }
    const std::vector<Ruk_CTSymbols*>& GetVarErrDestList() const { return m_lstVarErrDest; }
    int CheckVarErrSrcYetUsed(int32_t network);
    int CheckVarErrDestYetUsed(int32_t network);
    int IsInBindingErrorSrcList(const Ruk_CObList& rows, int32_t symbol, int32_t network) const;
    int IsInBindingErrorDestList(const Ruk_CObList& rows, int32_t symbol, int32_t network) const;
    int32_t GetErrRefVarOfResSrcAndNet(int32_t network);
    int32_t GetErrRefVarOfResDestAndNet(int32_t network);
    int AddBindingErrorSymbols(uint16_t kind, int32_t symbol, int32_t network);
    int ChangeBindingErrorSymbols(uint16_t kind, int32_t oldSymbol, int32_t newSymbol,
                                  int32_t network);
    // Deletes the error variables of this link on the network: the
    // consumer's row for this producer, and the producer's row unless a
    // binding to another consumer still uses the network.
    void DeleteErrBindingList(int32_t network);
    int32_t FindSrcSymbolErrRef(int position) const;
    int32_t FindDestSymbolErrRef(int position) const;

private:
    template <class Fail>
    bool _DataOfPair(const std::string& producer, const std::string& consumer, Fum_SVarData& src,
                     Fum_SVarData& dest, Fail&& fail);
    void _InitResName(const std::string& producerFolder, const std::string& consumerFolder);
    std::string _FindPrjPath() const;
    static int _IsSameName(const std::string& a, const std::string& b);
    static int32_t _FindConcernResLink(const Ruk_CObList& links, int32_t producer,
                                       int32_t consumer);
    int _GetListVarFromRes(int32_t resource, Ruk_CObList& list);
    int32_t _GetRefSymb(const std::string& text, int32_t resource, const Ruk_CObList& list);
    int _GetVarDataOfRes(const std::string& text, int32_t resource, const Ruk_CObList& list,
                         Fum_SVarData& data);
    std::string _DisplayText(const Ruk_CTSymbols& row);
    // The name of every type, by type key and library key.
    std::map<std::pair<int32_t, int32_t>, std::string> _ReadTypeNames();
    std::string _DirectionText(int32_t direction) const;
    int _GetListOfVarErr(int32_t network, Ruk_CObList& variables, int32_t resource,
                         std::vector<Ruk_CTSymbols*>& candidates);
    void _RemoveTakenErrVar(int32_t resource, std::vector<Ruk_CTSymbols*>& candidates,
                            bool producerSide, int32_t network);
    int32_t _GetErrRefVar(int32_t resource, int32_t network, int32_t producer);

    Ruk_CObList m_lstExchgtData;                  // Ruk_CTExchangeData rows of the link
    Ruk_CObList m_lstVarResSrc;                   // Ruk_CTSymbols rows of the producer
    Ruk_CObList m_lstVarResDest;                  // Ruk_CTSymbols rows of the consumer
    Ruk_CObList m_lstNetworks;                    // Ruk_CQNetwork rows
    std::vector<Ruk_CTSymbols*> m_lstVarErrSrc;   // rows of m_lstVarResSrc
    std::vector<Ruk_CTSymbols*> m_lstVarErrDest;  // rows of m_lstVarResDest
    std::string m_strResSrcName;
    std::string m_strResDestName;
    std::string m_strPrjPath;
    int32_t m_lRefResSrc = -1;
    int32_t m_lRefResDest = -1;
    int32_t m_lRefResLink = -1;
    Ruk_CObList m_lstConsummedVar;  // Ruk_CTSymbols rows
    Ruk_CDataServer* m_pDataServer = nullptr;
    // The server InitBinding connects when none was put.
    std::unique_ptr<Ruk_CDataServer> m_pOwnDataServer;
    std::string m_strResSrcPath;
    std::string m_strResDestPath;
    std::string m_strConfigSrcName;
    std::string m_strConfigDestName;
    int32_t m_lRefPrj = -1;
    std::string m_strPrjName;
    int32_t m_lRefConfigSrc = -1;
    int32_t m_lRefConfigDest = -1;
};
