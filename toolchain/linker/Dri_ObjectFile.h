#pragma once
// Object and data file readers (Dri_CObjectFile and its kinds): the tagged
// record files of a resource read back into item lists and symbol tables,
// and the named symbol tables through which the configuration compilers
// declare and reference the variables of their tables.
//
// Takes: a file written in the tagged record format (dri_Crwof), the target
// memory model of the resource (item sizes), for POU object files the code
// table of the instruction codes and the resource's global symbol table.
// Leaves: the items of the file in file order (dri_CItem), the symbols it
// declares rebuilt in the reader's tables, and a result: 0 read, 1 not
// opened, 2 read with a referenced symbol missing, 3 damaged (the file ends
// inside a record, or an instruction cannot be decoded). Needs before: the
// memory model set up for the resource build.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/config/Dri_TableItem.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dri_Crwof.h"

class cls_gclb0ctx;

// Results of GetObjectFile.
enum : int {
    DRI_READ_OK = 0,
    DRI_READ_NOT_OPENED = 1,
    DRI_READ_SYMBOL_MISSING = 2,
    DRI_READ_DAMAGED = 3,
};

// Highest symbol number a file may declare or reference: the symbol tables
// number their symbols with non-negative 32-bit signed numbers. The numbers
// of one resource's POUs run on from POU to POU, so a resource of ten
// thousand POUs passes a million of them.
inline constexpr uint32_t DRI_MAX_SYMBOL_NUMBER = 0x7FFFFFFF;

// What the code reader needs of the instruction code table: the argument
// class of an instruction code. TicCodeTable (Dri_TicCodeTable.h) gives the
// classes of the TIC code table; a reader without a table reads no
// instruction (the file is damaged to it).
class dri_ICodeTable {
public:
    virtual ~dri_ICodeTable() = default;
    virtual int GetNbArg(uint32_t code) const = 0;
};

// A reference of a POU's code or end list that the POU's own table did not
// hold when the file was read: its list, its place in it and its number.
struct dri_CFallbackReference {
    uint32_t endList : 1 = 0;
    uint32_t index : 31 = 0;
    uint32_t number = 0;
};

class Dri_CObjectFile {
public:
    virtual ~Dri_CObjectFile();
    Dri_CObjectFile(const Dri_CObjectFile&) = delete;
    Dri_CObjectFile& operator=(const Dri_CObjectFile&) = delete;

    virtual void SetPouNumber(int32_t) {}
    virtual int32_t GetPouNumber() const { return 0; }
    virtual int GetObjectFile(const std::string& path) = 0;
    virtual std::string GetName() const { return {}; }
    virtual void SetName(const std::string&) {}
    virtual cls_gclb0tsy* GetTable() { return nullptr; }
    virtual dri_CItemList* GetLinkList() { return nullptr; }
    virtual dri_CItemList* GetEndList() { return nullptr; }

    // 1 with the file open for reading; 0 after a trace.
    int OpenObjectFile(const std::string& path);
    // 1 with `bytes`, the content of the file at `path` read before, open
    // for reading as that file (they stay in place until it is closed);
    // 0 after a trace.
    int OpenObjectBytes(const std::string& path, const std::string& bytes);
    void CloseObjectFile();
    dri_Crwof& GetRwof() { return m_rwof; }
    dri_CItemList& GetObjectList() { return m_objects; }
    void SetAddressMode(uint16_t mode) { m_rwof.SetAddressMode(mode); }
    uint8_t GetKind() const { return m_ucKind; }
    // The memory model that sizes the items (a default model without one).
    void SetMemoryModel(const DDM_CMemoryModel* model) { m_pModel = model; }
    // The code table that gives the argument classes of instruction codes.
    void SetCodeTable(const dri_ICodeTable* table) { m_pCodeTable = table; }
    // A file kept for later links: what the image inserts into its lists
    // is taken out again after the link.
    void SetKept(bool kept) { m_bKept = kept; }
    bool IsKept() const { return m_bKept; }
    // The path of the file last opened.
    const std::string& GetPath() const { return m_strPath; }

    // The code part: records up to `endTag` into `list`. 1 when a referenced
    // symbol was missing, 3 when the file ends inside a record or an
    // instruction cannot be decoded, else 0. flag1 and flag2 are set to 1 by
    // the instructions that mark them.
    int _GetObjectList(dri_CItemList& list, const cls_gclb0tsy* table, uint16_t endTag,
                       int* flag1 = nullptr, int* flag2 = nullptr);

protected:
    explicit Dri_CObjectFile(uint8_t kind);
    void SetKind(uint8_t kind) { m_ucKind = kind; }
    void RefreshSizes();
    const DDM_CMemoryModel& Model() const { return m_pModel ? *m_pModel : m_defaultModel; }
    // The next record; false at the end of the stream or on a damaged record
    // (which is remembered).
    bool Next(dri_Record& record);
    bool IsDamaged() const { return m_bDamaged; }
    std::unique_ptr<dri_CItem> ValueItem(const dri_Record& r, bool sizeFromClass) const;
    std::unique_ptr<dri_CObject> Reference(const dri_Record& r, const cls_gclb0tsy* table,
                                           int& missing, bool sizeFromClass) const;
    // Reference appended to `list`; a reference that `table` does not hold
    // is noted where SetFallbackNotes says.
    void PushReference(dri_CItemList& list, const dri_Record& r, const cls_gclb0tsy* table,
                       int& missing, bool sizeFromClass);
    // Sets the fallback table of the references (the resource's global table).
    void SetFallbackTable(const cls_gclb0tsy* table) { m_pFallback = table; }
    // Where PushReference notes the references its table does not hold
    // (none: not noted).
    void SetFallbackNotes(std::vector<dri_CFallbackReference>* notes) { m_pFallbackNotes = notes; }

    uint16_t m_sSizeShort = 2;
    uint16_t m_sSizeLong = 4;
    uint16_t m_sSizeByte = 1;
    uint16_t m_sSizeLongLong = 8;
    std::string m_strPath;

private:
    int _GetInstruction(const dri_Record& r, dri_CItemList& list, const cls_gclb0tsy* table,
                        int& missing, int* flag1, int* flag2);
    bool _GetObjectForIns(const cls_gclb0tsy* table, dri_CItemList& list, int n, int& missing);
    bool _GetConstObject(dri_CItemList& list);

    uint8_t m_ucKind = 0;
    dri_Crwof m_rwof;
    dri_CItemList m_objects;
    const DDM_CMemoryModel* m_pModel = nullptr;
    DDM_CMemoryModel m_defaultModel;
    const dri_ICodeTable* m_pCodeTable = nullptr;
    const cls_gclb0tsy* m_pFallback = nullptr;
    std::vector<dri_CFallbackReference>* m_pFallbackNotes = nullptr;
    std::FILE* m_pStream = nullptr;
    bool m_bDamaged = false;
    bool m_bKept = false;
    // The record an instruction's arguments are read into, one after the
    // other (its payload's storage is kept from one to the next).
    dri_Record m_argument;
};

// Data files without a symbol part: values, texts and pad bytes.
class dri_CDataFile : public Dri_CObjectFile {
public:
    dri_CDataFile() : Dri_CObjectFile(1) {}
    // 1 after the whole file was read into `list`; 0 when it could not be
    // opened or ends inside a record.
    int GetBetweenBeginEnd(const std::string& path, dri_CItemList& list);
    int GetObjectFile(const std::string& path) override;

protected:
    // Data files with OEM parameter byte records keep the bytes and flag
    // their texts 1.
    virtual bool HoldsOemParameters() const { return false; }
    std::string TraceName() const;

private:
    bool m_bNotOpened = false;
};

// Data files with OEM parameter byte records. The OEM value records are
// read as plain items (bytes, 16-, 32- and 64-bit values, texts).
class dri_CDataFileParOEM : public dri_CDataFile {
protected:
    bool HoldsOemParameters() const override { return true; }
};

// Files with one symbol part.
class dri_CObjectFileWithSymb : public Dri_CObjectFile {
public:
    explicit dri_CObjectFileWithSymb(const gclb::TargetLayout* layout = nullptr);
    ~dri_CObjectFileWithSymb() override;
    cls_gclb0tsy* GetTable() override { return m_pTable.get(); }
    int GetObjectFile(const std::string& path) override;
    // Reads the symbol part from the start of the file into the table: 1
    // with its end record found, 0 otherwise.
    int GetSymbTable();

protected:
    std::unique_ptr<cls_gclb0tsy> m_pTable;
};

// POU object files: symbols, the SFC link part, the code and the end part.
class dri_CPouFile : public dri_CObjectFileWithSymb {
public:
    using dri_CObjectFileWithSymb::dri_CObjectFileWithSymb;
    void SetPouNumber(int32_t n) override { m_lPouNumber = n; }
    int32_t GetPouNumber() const override { return m_lPouNumber; }
    std::string GetName() const override { return m_strName; }
    void SetName(const std::string& name) override { m_strName = name; }
    dri_CItemList* GetLinkList() override { return &m_links; }
    dri_CItemList* GetEndList() override { return &m_ends; }

    // Reads the whole POU file; references missing from the POU's own table
    // are looked up in `globals`.
    int GetObjectFile(const std::string& path, const cls_gclb0tsy* globals, int* flag1, int* flag2);
    // The same of `bytes`, the content of the file at `path` read before.
    int GetObjectFile(const std::string& path, const std::string& bytes, const cls_gclb0tsy* globals, int* flag1,
                      int* flag2);
    // The link part, up to its end record: 1 when a symbol was missing, 3
    // when damaged, else 0.
    int GetSfcLink(dri_CItemList& list, const cls_gclb0tsy* table);
    // The references of the code and end lists that the POU's own table did
    // not hold when the file was read, in their order: those looked up in
    // the global table (or found nowhere).
    const std::vector<dri_CFallbackReference>& FallbackReferences() const { return m_fallbacks; }

private:
    // The whole POU file once opened (closed after).
    int ReadOpenedFile(const std::string& path, const cls_gclb0tsy* globals, int* flag1, int* flag2);

    std::string m_strName;
    int32_t m_lPouNumber = 0;
    dri_CItemList m_links;
    dri_CItemList m_ends;
    std::vector<dri_CFallbackReference> m_fallbacks;
};

// Files with named symbol tables (table 0 unnamed) and no link part; the
// configuration compilers declare the variables of their tables here and
// write the tables and the references through it.
class dri_CObjectFileWithManyTables : public Dri_CObjectFile {
public:
    dri_CObjectFileWithManyTables();
    ~dri_CObjectFileWithManyTables() override;
    int GetObjectFile(const std::string& path) override;

    cls_gclb0tsy* GetOrCreateTable(const std::string& name);
    // The smallest index from 1 of a table of exactly that name.
    int32_t FindTable(const std::string& name, bool& found) const;
    static uint32_t AttrDescriptor(uint16_t code);
    // The number of the variable of that name in the table, declared first
    // when the table has none.
    int32_t DeclareSymbol(int32_t typeNumber, int32_t size, uint16_t attribute, int32_t& number,
                          const std::string& name, int32_t arrayTableRef, int32_t userAddress,
                          const std::string& tableName, uint32_t descriptorBits,
                          const std::string& valueText, uint32_t moreBits);
    int32_t AddSymbolCopy(const cls_gclb0smb& symbol, const std::string& tableName,
                          int32_t& number);
    void WriteSymbTables();

    // References: the table index record first for a named table. False
    // (nothing written) for a table name that was never declared.
    bool PutVarRef(uint32_t number, const std::string& tableName);
    bool PutVarRefByteLong(uint32_t number, const std::string& tableName, uint8_t byte,
                           uint32_t value);
    bool PutVarRefLongs(uint32_t number, const std::string& tableName, uint32_t a, uint32_t b,
                        uint32_t c, int flag);
    bool PutVarRefOffset(uint32_t number, const std::string& tableName, uint32_t offset);

    const std::vector<std::unique_ptr<cls_gclb0tsy>>& GetSymbTableArray() const { return m_tables; }
    cls_gclb0tsy* GetFirstSymbTable() const { return GetSymbTableAt(0); }
    cls_gclb0tsy* GetSymbTableAt(int32_t index) const;
    cls_gclb0tsy* GetSymbTableAt(int32_t index, std::string& name) const;
    std::string GetTableName(int32_t index) const;
    cls_gclb0smb* GetSymbol(int32_t number) const { return GetSymbolIn(number, 0); }
    cls_gclb0smb* GetSymbolIn(int32_t number, int32_t index) const;

    // The symbol part: 1 with its end record found, 0 otherwise.
    int GetSymbTables();
    // The records after the symbol part into the object list: 1 when a
    // symbol was missing, 3 when damaged, else 0.
    int GetLinks();

protected:
    // Table used by the next reference; a table index record selects it for
    // one reference.
    const cls_gclb0tsy* ReferenceTable(int32_t& selected) const;
    // Appends the item of a table index record and selects its table.
    void SelectTable(const dri_Record& r, dri_CItemList& list, int32_t& selected) const;

    uint8_t m_ucTableKind = 4;
    gclb::TargetLayout m_layout;
    std::vector<std::unique_ptr<cls_gclb0tsy>> m_tables;
    std::vector<std::string> m_names;
};

// Files with named symbol tables and a link part ("\Binding", "\IO").
class dri_CObjectFileWithManyTAndL : public dri_CObjectFileWithManyTables {
public:
    dri_CObjectFileWithManyTAndL() { m_ucTableKind = 5; }
    int GetObjectFile(const std::string& path) override;
    dri_CItemList* GetLinkList() override { return &m_links; }
    // The link part, up to its end record.
    int GetLinksWithManySymbTables();

private:
    dri_CItemList m_links;
};
