#pragma once
// The function and function block class tables of the configuration
// module: "__DEFUSF" (dxi_CDefUsfTable, kind 21), the standard and user
// functions a resource uses, by number, with the user functions' names; and
// "__DEFFBL" (dxi_CDefFblTable, kind 24), the standard, user and SFC
// function block classes with the addresses of their instances and the
// user classes' names. The class entries (dxi_CStdFbClass, dxi_CUserFbClass,
// dxi_CSfcFbClass) write their own records and list terminators.
//
// Takes: the linker's maps of used functions and of used function block
// classes, by name (borrowed; they must live until the table is created).
// Leaves: the tables' bytes and listings; entries sorted by number, each
// list with a terminator record, offsets counted from the table's start.
// Needs before: the generation sizes and the memory model of the image.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_BinTable.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

// Table kinds of the class tables.
enum : uint8_t {
    DXI_KIND_DEFUSF = 21,
    DXI_KIND_DEFFBL = 24,
};

// A field of a class entry's record: its storage class (DXI_FIELD_SHORT or
// DXI_FIELD_LONG), its value and its listing comment.
struct dxi_CClassField {
    int32_t fieldClass;
    uint32_t value;
    std::string comment;
};

// A function block class entry: its name, its instances' addresses and the
// offset of their list, its class number and number of instances. Each kind
// writes its record into a table's items, the running offset (memory units,
// from the list's start) moving past it and its pad to the entry alignment;
// the base writes nothing.
class dxi_CFbClassEntry : public dxi_CAddressList {
public:
    explicit dxi_CFbClassEntry(std::string name = {}) : dxi_CAddressList(std::move(name)) {}
    virtual ~dxi_CFbClassEntry() = default;

    virtual void WriteEntry(dri_CItemList&, uint32_t& /*offset*/, uint32_t /*entryAlign*/) const {}
    // The list's terminator (the entry's own data is not used).
    virtual void WriteListEnd(dri_CItemList&, uint32_t& /*offset*/, uint32_t /*entryAlign*/) const {
    }
    virtual void WriteEntryWithoutOffset(dri_CItemList&, uint32_t&, uint32_t) const {}
    virtual void WriteListEndWithoutOffset(dri_CItemList&, uint32_t&, uint32_t) const {}

    int32_t m_lClassNumber = 0;
    int32_t m_lNbInstances = 0;
};

// An entry whose record is a list of fields: the entry writes them, its
// terminator as many zeros with "  * Terminator".
class dxi_CFbClassRecord : public dxi_CFbClassEntry {
public:
    using dxi_CFbClassEntry::dxi_CFbClassEntry;
    void WriteEntry(dri_CItemList& items, uint32_t& offset, uint32_t entryAlign) const override {
        WriteRecord(Fields(), false, items, offset, entryAlign);
    }
    void WriteListEnd(dri_CItemList& items, uint32_t& offset, uint32_t entryAlign) const override {
        WriteRecord(Fields(), true, items, offset, entryAlign);
    }
    // The units of one record padded to the entry alignment.
    uint32_t GetRecordUnits(uint32_t entryAlign) const;

protected:
    virtual std::vector<dxi_CClassField> Fields() const = 0;
    static void WriteRecord(const std::vector<dxi_CClassField>& fields, bool terminator,
                            dri_CItemList& items, uint32_t& offset, uint32_t entryAlign);
};

class dxi_CStdFbClass : public dxi_CFbClassRecord {
public:
    using dxi_CFbClassRecord::dxi_CFbClassRecord;
    // Class number and number of instances only (on-line modification).
    void WriteEntryWithoutOffset(dri_CItemList& items, uint32_t& offset,
                                 uint32_t entryAlign) const override;
    void WriteListEndWithoutOffset(dri_CItemList& items, uint32_t& offset,
                                   uint32_t entryAlign) const override;

protected:
    std::vector<dxi_CClassField> Fields() const override;
};

// Adds the offset of the class name.
class dxi_CUserFbClass : public dxi_CFbClassRecord {
public:
    using dxi_CFbClassRecord::dxi_CFbClassRecord;
    uint32_t m_ulNameOffset = 0;

protected:
    std::vector<dxi_CClassField> Fields() const override;
};

// Adds the dynamic evolution factor and whether the class is an execution
// control chart.
class dxi_CSfcFbClass : public dxi_CFbClassRecord {
public:
    using dxi_CFbClassRecord::dxi_CFbClassRecord;
    int32_t m_lDynamicEvolutionFactor = 0;
    int32_t m_lIsEcc = 0;

protected:
    std::vector<dxi_CClassField> Fields() const override;
};

class dxi_CDefUsfTable : public dxi_CBinTable {
public:
    // Fixes the entry alignment from the memory model of the image.
    dxi_CDefUsfTable();

    // The used standard and user functions by name (either may be absent).
    void SetUsedFunctions(const dxi_FunctionMap* standard, const dxi_FunctionMap* user) {
        m_pStandard = standard;
        m_pUser = user;
    }
    int32_t Create() override;

    // After Create: the functions' names by number (empty where a number has
    // no function) and the user names' offsets.
    const std::vector<std::string>& GetStandardNames() const { return m_standardNames; }
    const std::vector<std::string>& GetUserNames() const { return m_userNames; }
    const std::vector<uint32_t>& GetUserNameOffsets() const { return m_userNameOffsets; }
    uint16_t GetStandardListOffset() const { return m_sStandardOffset; }
    uint16_t GetUserListOffset() const { return m_sUserOffset; }

private:
    void SortByNumber();
    void ComputeOffsets();
    void AddItems();

    const dxi_FunctionMap* m_pStandard = nullptr;
    const dxi_FunctionMap* m_pUser = nullptr;
    int32_t m_lNbStandard = 0;
    int32_t m_lNbUser = 0;
    std::vector<const Dlk_CFunctionEntry*> m_standardByNumber, m_userByNumber;
    std::vector<std::string> m_standardNames, m_userNames;
    std::vector<uint32_t> m_userNameOffsets;
    uint32_t m_ulEntryAlign;
    uint16_t m_sStandardOffset = 0;
    uint16_t m_sUserOffset = 0;
};

class dxi_CDefFblTable : public dxi_CBinTable {
public:
    // Fixes the entry alignment from the memory model of the image.
    dxi_CDefFblTable();

    // The used standard and user function block classes by name (either may
    // be absent); the SFC classes are user classes with the SFC flag.
    void SetUsedClasses(const dxi_BlockTypeMap* standard, const dxi_BlockTypeMap* user) {
        m_pStandard = standard;
        m_pUser = user;
    }
    // The class entries and their offsets, before Create.
    int32_t Prepare();
    int32_t Create() override;

    bool HasSfcClasses() const { return !m_sfc.empty(); }

    // The entries by class number (null where a number has none).
    using EntryArray = std::vector<dxi_CFbClassEntry*>;
    const EntryArray& GetStandardEntries() const { return m_standardByNumber; }
    const EntryArray& GetUserEntries() const { return m_userByNumber; }
    const EntryArray& GetSfcEntries() const { return m_sfcByNumber; }
    uint16_t GetStandardListOffset() const { return m_sStandardOffset; }
    uint16_t GetUserListOffset() const { return m_sUserOffset; }
    uint16_t GetSfcListOffset() const { return m_sSfcOffset; }

private:
    using EntryList = std::vector<std::unique_ptr<dxi_CFbClassEntry>>;
    void MakeEntries();
    void ComputeOffsets();

    const dxi_BlockTypeMap* m_pStandard = nullptr;
    const dxi_BlockTypeMap* m_pUser = nullptr;
    EntryList m_standard, m_user, m_sfc;
    EntryArray m_standardByNumber, m_userByNumber, m_sfcByNumber;
    uint16_t m_sStandardOffset = 0;
    uint16_t m_sUserOffset = 0;
    uint16_t m_sSfcOffset = 0;
    uint32_t m_ulEntryAlign;
};
