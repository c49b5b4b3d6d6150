#pragma once
// The section and entry writers of the resource exchange text.
#include "importexport/text/Jal_CTextWriter.h"

class Ruk_CTDefinitionType;
class Ruk_CQStructures;
class Ruk_CTPOU;
class Ruk_CQParameterOfFFB;
class Ruk_CTSymbols;
class Ruk_CQDeviceForResource;
class Ruk_CTComplexInstList;

// References of the types that the resource uses (duplicates allowed).
using Jal_CUsedTypes = std::vector<int32_t>;

// The first line: "'4.50.01' ".
class Jal_CVersionWriter : public Jal_CTextWriter {
public:
    static constexpr const char* kVersion = "4.50.01";
    void SetVersion();
    void Write(std::FILE* file) override;

private:
    std::string m_strVersion;
};

// One line or entry built by Fill and written as it stands.
class Jal_CEntryWriter : public Jal_CTextWriter {
public:
    using Jal_CTextWriter::Jal_CTextWriter;
    void SetText(std::string text) { m_strLine = std::move(text); }
    void Write(std::FILE* file) override { Flush(file); }
};

// [TYPE]: the user arrays and structures the resource needs, each after
// the types it uses.
class Jal_CTypeWriter : public Jal_CTextWriter {
public:
    explicit Jal_CTypeWriter(Ruk_CDataServer* server);
    ~Jal_CTypeWriter() override;
    bool Load(const Jal_CUsedTypes& used);
    void Write(std::FILE* file) override;

private:
    void Emit(int32_t type);
    void Add(int32_t type, int32_t kind);

    std::unique_ptr<Jal_CLookups> m_pLookups;
    std::vector<std::unique_ptr<Ruk_CTDefinitionType>> m_Arrays;
    std::vector<std::unique_ptr<Ruk_CQStructures>> m_Structures;
    std::map<int32_t, size_t> m_FirstArray;
    std::map<int32_t, std::vector<size_t>> m_StructureRows;
    std::vector<int32_t> m_StructureOrder;
    std::vector<std::pair<int32_t, int32_t>> m_Ordered;  // (type, 4 array or 5 structure)
    std::map<int32_t, bool> m_Listed;                    // in m_Ordered or being emitted
};

class Jal_CArrayDescWriter : public Jal_CEntryWriter {
public:
    using Jal_CEntryWriter::Jal_CEntryWriter;
    bool Fill(const Ruk_CTDefinitionType& row, Jal_CLookups& lookups);
};

class Jal_CStructureDescWriter : public Jal_CEntryWriter {
public:
    using Jal_CEntryWriter::Jal_CEntryWriter;
    bool Fill(const Ruk_CQStructures& row, Jal_CLookups& lookups);
};

// [DEFINE]: every defined word of the project.
class Jal_CDefineWriter : public Jal_CTextWriter {
public:
    using Jal_CTextWriter::Jal_CTextWriter;
    bool Load();
    void Write(std::FILE* file) override;

private:
    std::vector<std::unique_ptr<Jal_CEntryWriter>> m_Entries;
};

// One POU entry of [POU].
class Jal_CPouDescWriter : public Jal_CEntryWriter {
public:
    using Jal_CEntryWriter::Jal_CEntryWriter;
    bool Fill(const Ruk_CTPOU& row, Jal_CLookups& lookups, Jal_CUsedTypes& used);

    int32_t m_lRefPOU = 0;
    int32_t m_nKind = 0;
    std::string m_strName;
    std::string m_strFather;

private:
    bool FillProgram(const Ruk_CTPOU& row, Jal_CLookups& lookups);
    bool FillFunction(const Ruk_CTPOU& row, Jal_CLookups& lookups, Jal_CUsedTypes& used);
    bool FillFunctionBlock(const Ruk_CTPOU& row, Jal_CLookups& lookups, Jal_CUsedTypes& used);
    bool ParameterList(int32_t pou, bool withoutOutputs, Jal_CLookups& lookups, Jal_CUsedTypes& used,
                       int32_t* returnType, int32_t* returnLibrary);
    void OrderBlock(int32_t order);
};

// [POU]: the POUs of the resource, blocks first (each after the blocks it
// instantiates), then functions and programs, children after their father.
class Jal_CPouWriter : public Jal_CTextWriter {
public:
    using Jal_CTextWriter::Jal_CTextWriter;
    bool Load(int32_t resource, Jal_CLookups& lookups, Jal_CUsedTypes& used, std::vector<int32_t>& pous);
    void Write(std::FILE* file) override;

private:
    bool Order();
    bool Visit(size_t block, std::vector<bool>& done, std::vector<bool>& marked,
               std::vector<size_t>& out);

    std::vector<std::unique_ptr<Jal_CPouDescWriter>> m_Entries;
};

// [RES]: the resource with everything inside it.
class Jal_CResWriter : public Jal_CTextWriter {
public:
    Jal_CResWriter(int32_t resource, int withTarget, Ruk_CDataServer* server);
    ~Jal_CResWriter() override;
    bool Load(Jal_CUsedTypes& used);
    void Write(std::FILE* file) override;

private:
    bool LoadHeader();
    bool LoadGroups();
    bool LoadData(Jal_CUsedTypes& used);
    bool LoadDevices();
    bool LoadProperties();
    bool LoadCode();
    bool AddVariable(const Ruk_CTSymbols& row, Jal_CUsedTypes& used);
    bool AddDevice(const Ruk_CQDeviceForResource& row, const std::vector<Ruk_CTComplexInstList*>& parts);
    bool AddChannels(int32_t instance, int32_t subIndex, std::string& io);
    bool AddOemParameters(int32_t instance, int32_t subIndex, std::string& oem);

    int32_t m_lRefResource;
    int m_nWithTarget;
    int32_t m_lRefConfiguration = 0;
    int32_t m_lRefTarget = 0;
    std::unique_ptr<Jal_CLookups> m_pLookups;
    std::string m_strHeader, m_strGroups, m_strData, m_strDevices, m_strProperties, m_strCode;
    Jal_CPouWriter m_Pous;
    std::vector<int32_t> m_PouRefs;
};
