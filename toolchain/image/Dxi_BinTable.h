#pragma once
// The binary tables of the downloadable modules (dxi_CBinTable): a table
// kind, the item list that a table fills in its creation entry point, and
// the bytes that list is encoded into; the generation sizes every table
// reads; the list of a table's variable addresses (dxi_CAddressList).
//
// Takes: the target memory model of the image (InitSizes, once per image,
// before the first table), the items each table adds. Leaves: the tables'
// bytes in the target's byte order, their writing into an open module file
// and their hexadecimal listing. Needs before: InitSizes and
// dxi_CCode::SetMemoryModel for the image. The sizes are those of the
// image generation bound to the thread (dxi_CGeneration).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_Encode.h"

class dxi_CBinTable;
class dxi_CInitEntry;
struct Dlk_CAddressRange;

// The tables of a module generator, in module order.
using dxi_CTableList = std::vector<std::unique_ptr<dxi_CBinTable>>;
// The initial value entries an initial value table is created from.
using dxi_CInitEntryList = std::vector<std::unique_ptr<dxi_CInitEntry>>;

// Storage classes of AdvanceOffset.
enum : int32_t {
    DXI_FIELD_SHORT = 0,
    DXI_FIELD_LONG = 1,
    DXI_FIELD_LONGLONG = 2,
    DXI_FIELD_BYTE = 3,
    DXI_FIELD_ADDRESS = 4,  // short with 16-bit addresses, else long
};

class dxi_CBinTable {
public:
    explicit dxi_CBinTable(uint8_t kind = 0);
    virtual ~dxi_CBinTable() = default;
    dxi_CBinTable(const dxi_CBinTable&) = delete;
    dxi_CBinTable& operator=(const dxi_CBinTable&) = delete;

    // The generation sizes of the image, from its memory model.
    static void InitSizes(const DDM_CMemoryModel& model);
    static int32_t GetShortNbBytes() { return Sizes().shortBytes; }
    static int32_t GetLongNbBytes() { return Sizes().longBytes; }
    static int32_t GetLongLongNbBytes() { return Sizes().longLongBytes; }
    static int32_t GetByteNbBytes() { return Sizes().byteBytes; }
    static int32_t GetAddressNbBytes() { return Sizes().addressBytes; }
    static int32_t GetAddressWidth() { return Sizes().addressWidth; }
    static int32_t GetUnitFactor() { return Sizes().unitFactor; }
    // 53 when an address is as wide as a short, else 54.
    static uint16_t GetAddressItemTag() {
        return Sizes().addressBytes == Sizes().shortBytes ? DXI_TAG_SHORT : DXI_TAG_LONG;
    }
    // Whether a table of the kind owns the item list it is handed (the
    // others leave it to the object that made it).
    static bool IsItemOwner(uint8_t kind);

    uint8_t GetKind() const { return m_ucKind; }
    // The byte length of the encoded table.
    virtual size_t GetSize() const { return m_pShared ? m_pShared->size() : m_encoded.GetLength(); }

    // Creation entry points: 0, or an error code of the table; each kind of
    // table overrides the one its generator creates it through.
    virtual int32_t CreateFromList(dri_CItemList&) { return 0; }
    virtual int32_t CreateFromValue(uint32_t) { return 0; }
    // Returns the module's total size in bytes.
    virtual int32_t CreateHeader(uint32_t /*moduleId*/, int32_t /*moduleKind*/,
                                 const dxi_CTableList&, const dxi_CBinTable* /*firstTable*/) {
        return 0;
    }
    // A table placed by its position in its module's list (`table` is this
    // table, `header` the module's header).
    virtual int32_t CreateInModule(dxi_CTableList& /*tables*/, dxi_CBinTable* /*table*/,
                                   dxi_CBinTable* /*header*/, size_t /*position*/) {
        return 0;
    }
    // A table framing an item list made by another object, for a named owner.
    virtual int32_t CreateFromObject(dri_CItemList&, const std::string& /*name*/) { return 0; }
    virtual int32_t Create() { return 0; }
    // From two lists of initial value entries (variables, constants).
    virtual int32_t CreateFromLists(const dxi_CInitEntryList& /*variables*/,
                                    const dxi_CInitEntryList& /*constants*/) {
        return 0;
    }
    // From the module's table list and the module kind.
    virtual int32_t CreateFromPair(const dxi_CTableList& /*tables*/, int32_t /*moduleKind*/) {
        return 0;
    }
    // Values a table gives after its creation (the initial value tables:
    // their total number of elements and their number of constants).
    virtual int32_t CreateExtra2() { return 0; }
    virtual int32_t CreateExtra3() { return 0; }
    // The module's table list; `result` takes a byte address found in it.
    virtual int32_t CreateWithResult(const dxi_CTableList& /*tables*/, uint32_t& /*result*/) {
        return 0;
    }
    // Two counts, a list of sizes and the tables of other modules.
    virtual int32_t CreateFromQuad(int32_t /*first*/, int32_t /*second*/,
                                   const std::vector<uint32_t>& /*sizes*/,
                                   const dxi_CTableList& /*tables*/) {
        return 0;
    }
    virtual int32_t CreateFromSizes(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
        return 0;
    }
    // A list of address ranges (none: null) and a text.
    virtual int32_t CreateFromObject(const std::vector<Dlk_CAddressRange>* /*ranges*/,
                                     const std::string& /*text*/) {
        return 0;
    }

    // The item list: a new one of the table's own, or the list handed over
    // by the table's creator (kept when the kind owns its items, else only
    // referred to: the creator's list must outlive the table).
    dri_CItemList& NewItemList();
    void AttachItems(dri_CItemList& items);
    dri_CItemList* GetItems() { return m_pItems; }
    const dri_CItemList* GetItems() const { return m_pItems; }

    // Items appended at the end of the list (a new list when there is none).
    dri_CItem* AddComment(const std::string& text, uint16_t size, int32_t flag);
    // 20 or 56: a one-byte value of the character size; 53: a 16-bit and
    // 54: a 32-bit value of `size` bytes; any other tag appends nothing
    // (null).
    dri_CItem* AddValue(uint32_t value, uint16_t size, uint16_t tag);
    dri_CItem* AddLongLong(uint32_t low, uint32_t high, uint16_t size);

    // Moves a running offset (memory units) past the next field of the
    // class, aligned for it. Another class leaves the offset unchanged.
    static void AdvanceOffset(uint32_t& offset, int32_t fieldClass);
    // Raises the offset to a multiple of the alignment; with addPads, the
    // pad bytes and a comment " " follow in `list`. Returns the units added.
    static uint32_t AlignOffset(uint32_t& offset, uint32_t alignment, bool addPads,
                                dri_CItemList& list);
    uint32_t AlignOffset(uint32_t& offset, uint32_t alignment, bool addPads);

    // Lays out and emits the item list; the bytes replace earlier ones.
    void Encode(int32_t writeTexts);
    // The bytes a table emitted on its own (its builder placed any padding).
    void SetEncoded(dxi_CMemFile bytes, int32_t writeTexts);
    // Bytes another owner keeps, which the table shows without a copy of its
    // own: they must stay as they are while the table lives.
    void SetSharedEncoded(std::shared_ptr<const std::vector<uint8_t>> bytes, int32_t writeTexts);
    const std::vector<uint8_t>& GetBytes() const {
        return m_pShared ? *m_pShared : m_encoded.GetBytes();
    }
    // Whether the bytes hold the data texts (DXI_WRITE_TEXTS) or not.
    int32_t GetWriteTexts() const { return m_lWriteTexts; }

    // Appends the bytes to an open module file and keeps the module check
    // sum they carry; false when the file refused them.
    bool WriteTo(std::FILE* file);
    // The bytes WriteTo appends, keeping the module check sum they carry as
    // WriteTo does, for a writer that puts them into the file itself.
    const std::vector<uint8_t>& BytesToWrite();
    // Appends the listing; `address` is the running byte address of the
    // module file, `addressBytes` the address size. False when refused. A
    // text table lists its texts instead.
    virtual bool WriteListing(std::FILE* file, uint32_t& address, int32_t addressBytes) const;
    // Appends the texts of the items, without separators, with CR LF line
    // ends as in the listings.
    bool WriteTexts(std::FILE* file) const;
    // The 32-bit value at byte 24 of the bytes last written (0 before).
    uint32_t GetModuleCheckSum() const { return m_ulModuleCheckSum; }

protected:
    // The listing of `items` as the table's own list is listed (a table
    // that lists a list made again for its listing).
    bool WriteListingOf(const dri_CItemList& items, std::FILE* file, uint32_t& address,
                        int32_t addressBytes) const;

    dxi_CEncode m_encode;

private:
    static dxi_CGeneration& Sizes() { return dxi_CGenerationScope::Current(); }

    uint8_t m_ucKind;
    dri_CItemList m_ownItems;
    dri_CItemList* m_pItems = nullptr;
    dxi_CMemFile m_encoded;
    std::shared_ptr<const std::vector<uint8_t>> m_pShared;  // set: the bytes, for m_encoded
    int32_t m_lWriteTexts = DXI_WRITE_TEXTS;
    uint32_t m_ulModuleCheckSum = 0;
};

// A table of fields, each behind its listing comment, that a module written
// without listing needs only the values and texts of (dxi_CFieldTable): its
// list is made without the comments unless it is listed (the default), and
// made again whole when it is listed all the same.
class dxi_CFieldTable : public dxi_CBinTable {
public:
    using dxi_CBinTable::dxi_CBinTable;

    void SetListed(bool listed) { m_bListed = listed; }
    bool IsListed() const { return m_bListed; }
    bool WriteListing(std::FILE* file, uint32_t& address, int32_t addressBytes) const override;

    // Whether a list of short and long fields, data texts, pad bytes behind
    // their blank comment and listing comments behind its title is laid out
    // the same without the listing comments: a comment only brings the
    // layout's unit count back to its byte count, and the two agree when a
    // field is a whole number of units (pad bytes keep their comment).
    static bool CommentsChangeNoLayout();

protected:
    // The items in table order, with their listing comments or only those
    // that give bytes (the title always: the layout starts behind it).
    virtual void AddFieldItems(dri_CItemList& items, bool withComments) const = 0;
    // The bytes of the list without comments, made without the list: false
    // when the table makes them only through its list (the default).
    virtual bool EncodeWithoutList() { return false; }
    // The table's own list made and encoded, its data texts written.
    void EncodeFields();

private:
    bool m_bListed = true;
    bool m_bBare = false;  // made without its listing comments
};

// The 16-bit and 32-bit sizes in bytes, for the resource tables.
int32_t DXI_GetShortNbBytes();
int32_t DXI_GetLongNbBytes();

// The addresses of a list of variables in a table, ended by a zero address.
class dxi_CAddressList {
public:
    struct Variable {
        uint32_t address;
        std::string name;
    };

    explicit dxi_CAddressList(std::string name = {}) : m_strName(std::move(name)) {}

    void AddVariable(uint32_t address, std::string name) {
        m_variables.push_back({address, std::move(name)});
    }
    // With variables: records the running offset as the list's and moves it
    // past one address per variable.
    void SetOffset(uint32_t& offset);
    // One address item and its comment per variable, in list order.
    void AddAddressItems(dri_CItemList& items) const;

    const std::string& GetName() const { return m_strName; }
    uint32_t GetOffset() const { return m_ulOffset; }
    const std::vector<Variable>& GetVariables() const { return m_variables; }

private:
    std::string m_strName;
    uint32_t m_ulOffset = 0;
    std::vector<Variable> m_variables;
};

// The listing comment of the zeros that end a list.
inline constexpr const char* DXI_TERMINATOR_NOTE = "  * Terminator";

// The zero address that ends an address list, with its comment.
void DXI_AddTerminator(dri_CItemList& items);
