#pragma once
// Reader of a built resource's symbols file ("<resource>_SymbolsDebug.<ext>"
// in the resource's build folder). The file is read once; the reader keeps
// its contents as objects and answers look-ups with records that it owns.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/Text.h"
#include "shared/symbols/SymbolNameChains.h"
#include "shared/symbols/SymbolRecords.h"
#include "shared/symbols/SymbolTypes.h"

class SYM_CSymbolFile {
public:
    // Load modes.
    static constexpr int kLoadFull = 1;
    static constexpr int kLoadSkipInternal = 2;  // "_" names only when "_IO_"
    static constexpr int kLoadMainOnly = 4;      // [MAIN] only

    static constexpr size_t kMaxLineLength = 1024;

    SYM_CSymbolFile();
    ~SYM_CSymbolFile();
    SYM_CSymbolFile(const SYM_CSymbolFile&) = delete;
    SYM_CSymbolFile& operator=(const SYM_CSymbolFile&) = delete;

    // Reads <project>/<first>/<second>/<second>_SymbolsDebug.<extension>.
    // A leading dot of an extension longer than one character is dropped.
    // Returns (and keeps) 1 when the file could be opened, else 0.
    int Open(const std::string& projectFolder, const std::string& firstFolder,
             const std::string& secondFolder, const std::string& extension, int loadMode);
    // The same with a complete path.
    int OpenPath(const std::string& fullPath, int loadMode);

    // The path that Open or OpenPath names.
    std::string FilePath() const;

    const SYM_SVarInfo* FindVariable(uint32_t address);
    const SYM_SVarInfo* FindVariableByName(const std::string& name);
    const SYM_STypeInfo* FindTypeByName(const std::string& name);
    const SYM_SPouEntry* FindPouByName(const std::string& name);

    const std::vector<const SYM_SPouEntry*>& GetPouList();
    // Records of every type in the type table's order; a bare type gives a
    // null entry.
    const std::vector<const SYM_STypeInfo*>& GetTypeList();
    const std::vector<const SYM_SVarInfo*>& GetVariableList(bool expand);
    const std::vector<const SYM_SVarInfo*>& GetTemporaryList(int& hasTemporaryTable, bool expand);
    // Resource stamp, information value 1 and information value 2.
    void GetMainInfo(uint32_t& stamp, uint32_t& info1, uint32_t& info2);

    const std::vector<const SYM_SDeviceInfo*>& GetDeviceList();
    const std::vector<const SYM_SDeviceInfo*>& GetComplexDeviceList();
    const std::vector<const SYM_SChannelGroup*>& GetChannelGroupList();
    const std::vector<const SYM_SChannel*>& GetChannelList();

    // Appends one variable per I/O channel of every device to the variable
    // chain, in device order.
    void AppendChannelVariables();

    int IsLoaded() const { return m_loaded; }

    // Upper bound on the element and member records that expansion creates
    // (and on the I/O channels laid out), so that a damaged file cannot
    // exhaust memory. Takes effect at the next load.
    void SetRecordLimit(size_t maxRecords) { m_recordLimit = maxRecords; }

private:
    friend class SYM_CDevice;
    enum class Section { None, Main, Pou, Type, Variable, DevType, Device, Temporary };

    int Load();
    bool EnsureLoaded();
    void Clear();
    // Returns false when reading must stop (load mode 4).
    bool ProcessLine(const std::string& raw, Section& section);
    void ParseMain(const std::string& key, std::string values);
    void ParsePou(const std::string& key, std::string values);
    void ParseType(const std::string& key, std::string values);
    void ParseVariable(const std::string& key, std::string values, bool temporary);
    void ParseDevType(const std::string& key, std::string values);
    void ParseDevice(const std::string& key, std::string values);
    const SYM_SPouEntry* FindPouByNumber(int32_t number) const;
    void BuildDeviceRecords();
    // The name indexes, made on the first look-up that needs them.
    void IndexPouNames();
    void IndexTypeNames();
    void IndexVariableNames();
    void IndexAddresses(const SYM_SVarInfo& record);

    // direct path
    int m_direct = 0;
    std::string m_directPath;
    // parts of the built path
    std::string m_projectFolder;
    std::string m_secondFolder;
    std::string m_firstFolder;
    std::string m_extension;
    int m_loadMode = 0;
    int m_loaded = 0;
    // variable chains (file order)
    std::vector<std::unique_ptr<SYM_CVariable>> m_variables;
    std::vector<std::unique_ptr<SYM_CVariable>> m_temporaries;
    SYM_CTypeTable m_types;
    std::map<uint16_t, std::unique_ptr<SYM_CDeviceType>> m_deviceTypes;
    std::vector<std::unique_ptr<SYM_CDevice>> m_devices;
    SYM_CType* m_currentType = nullptr;
    SYM_CDeviceType* m_currentDeviceType = nullptr;
    SYM_CDevice* m_currentDevice = nullptr;
    // result lists, filled on first use
    std::vector<const SYM_SVarInfo*> m_varList;
    bool m_varListFilled = false;
    std::vector<const SYM_STypeInfo*> m_typeList;
    bool m_typeListFilled = false;
    std::vector<std::unique_ptr<SYM_SPouEntry>> m_pous;
    // Look-up indexes. Each answers what a scan of its records in order
    // answers (the first match); the keys refer to the records' own names.
    // Clear() drops them all; appending variables drops the variable index.
    // The POU number index grows as the POU lines are read, so that a
    // variable line finds the POUs read before it, as a scan would.
    template <typename T>
    using NameIndex = std::unordered_map<std::string_view, T, plat::text::NoCaseHash, plat::text::NoCaseEqual>;
    std::unordered_map<int32_t, const SYM_SPouEntry*> m_pouByNumber;
    NameIndex<const SYM_SPouEntry*> m_pouByName;
    bool m_pouNamesIndexed = false;
    NameIndex<SYM_CType*> m_typeByName;
    bool m_typeNamesIndexed = false;
    // The variables of each name (positions in m_variables).
    SYM_CNameChains m_variableNames;
    bool m_variableNamesIndexed = false;
    // The records of the first m_addressesIndexed variables (expanded) by
    // address, the first in the order of a scan (a variable, then its
    // elements, before the next variable); the others are indexed, in file
    // order, by the look-ups that do not find their address among them.
    std::unordered_map<uint32_t, const SYM_SVarInfo*> m_variableByAddress;
    size_t m_addressesIndexed = 0;
    std::vector<const SYM_SPouEntry*> m_pouList;
    std::vector<const SYM_SDeviceInfo*> m_deviceList;
    bool m_deviceListFilled = false;
    std::vector<const SYM_SDeviceInfo*> m_complexList;
    bool m_complexListFilled = false;
    std::vector<const SYM_SChannelGroup*> m_groupList;
    bool m_groupListFilled = false;
    std::vector<const SYM_SChannel*> m_channelList;
    bool m_channelListFilled = false;
    std::vector<const SYM_SVarInfo*> m_tempList;
    bool m_tempListFilled = false;
    // [MAIN] values
    uint32_t m_stamp = 0;
    uint32_t m_info1 = 0;
    uint32_t m_info2 = 0;
    int m_hasTemporaryTable = 0;
    size_t m_recordLimit = SYM_CTypeTable::kMaxElementRecords;
    size_t m_channelBudget = SYM_CTypeTable::kMaxElementRecords;
};
