#pragma once
// Table items (dri_CItem and its kinds): the values of a tagged record file
// read back, one item per value record, in file order.
//
// Takes: the records the object and data file readers hand over, with the
// size each value takes in the target's tables (from the target memory
// model; the reader gives every item its size). Leaves: items that answer
// every value accessor (0, empty text or no symbol where the kind has no
// such value) and symbol references resolved in a symbol table or in the
// fallback table the reader names. Needs before: nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cls_gclb0smb;
class cls_gclb0tsy;

// Item tag of a flag item (no record of a file carries it).
inline constexpr uint16_t DRI_TAG_FLAG = 56;

class dri_CItem {
public:
    dri_CItem() = default;
    dri_CItem(uint16_t tag, uint16_t size) : m_sTag(tag), m_sSize(size) {}
    virtual ~dri_CItem() = default;

    virtual uint32_t GetCode() const { return 0; }
    virtual void SetCode(uint32_t) {}
    virtual cls_gclb0smb* GetSymbol() const { return nullptr; }
    virtual uint16_t GetShort() const { return 0; }
    virtual void SetLong(uint32_t) {}
    virtual void SetShort(uint16_t) {}
    virtual uint32_t GetLong() const { return 0; }
    virtual uint64_t GetLongLong() const { return 0; }
    virtual void SetLongLong(uint64_t) {}
    // The text, read in place (empty for an item that has none): the image
    // generator compares and emits every text of every list, and a copy of
    // each would cost more than the compare. GetText gives a copy.
    virtual const std::string& TextRef() const;
    std::string GetText() const { return TextRef(); }
    virtual uint8_t GetByte() const { return 0; }
    virtual uint32_t GetValue() const { return 0; }
    virtual void SetValue(uint32_t) {}
    virtual uint8_t GetFlag() const { return 0; }

    // An item the image generator put into a list it was lent (a title, a
    // blank comment, a pad byte), which the list's owner may take out again.
    void MarkInserted() { m_bInserted = true; }
    bool IsInserted() const { return m_bInserted; }

    void SetTag(uint16_t tag) { m_sTag = tag; }
    uint16_t GetTag() const { return m_sTag; }
    void SetSize(uint16_t size) { m_sSize = size; }
    uint16_t GetSize() const { return m_sSize; }

private:
    uint16_t m_sTag = 0;
    uint16_t m_sSize = 0;
    bool m_bInserted = false;
};

// The item, marked as inserted.
template <class Item>
std::unique_ptr<Item> dri_Inserted(std::unique_ptr<Item> item) {
    item->MarkInserted();
    return item;
}

// The items a reader made, owned by the list.
using dri_CItemList = std::vector<std::unique_ptr<dri_CItem>>;

class dri_CItemByte : public dri_CItem {
public:
    dri_CItemByte() = default;
    dri_CItemByte(uint16_t tag, uint16_t size, uint8_t value)
        : dri_CItem(tag, size), m_ucValue(value) {}
    uint8_t GetByte() const override { return m_ucValue; }

private:
    uint8_t m_ucValue = 0;
};

class dri_CItemFlag : public dri_CItem {
public:
    explicit dri_CItemFlag(uint16_t size, uint8_t value = 0)
        : dri_CItem(DRI_TAG_FLAG, size), m_ucValue(value) {}
    uint8_t GetFlag() const override { return m_ucValue; }

private:
    uint8_t m_ucValue = 0;
};

class dri_CItemShort : public dri_CItem {
public:
    dri_CItemShort() = default;
    dri_CItemShort(uint16_t tag, uint16_t size, uint16_t value)
        : dri_CItem(tag, size), m_sValue(value) {}
    uint16_t GetShort() const override { return m_sValue; }
    void SetShort(uint16_t v) override { m_sValue = v; }

private:
    uint16_t m_sValue = 0;
};

class dri_CItemLong : public dri_CItem {
public:
    dri_CItemLong() = default;
    dri_CItemLong(uint16_t tag, uint16_t size, uint32_t value)
        : dri_CItem(tag, size), m_ulValue(value) {}
    uint32_t GetLong() const override { return m_ulValue; }
    void SetLong(uint32_t v) override { m_ulValue = v; }

private:
    uint32_t m_ulValue = 0;
};

class dri_CItemLongLong : public dri_CItem {
public:
    dri_CItemLongLong(uint16_t tag, uint16_t size, uint32_t low, uint32_t high)
        : dri_CItem(tag, size), m_ullValue(low | (static_cast<uint64_t>(high) << 32)) {}
    uint64_t GetLongLong() const override { return m_ullValue; }
    void SetLongLong(uint64_t v) override { m_ullValue = v; }

private:
    uint64_t m_ullValue = 0;
};

// A text; its flag is 1 when read from a POU object file or an OEM
// parameter file, 0 from an ordinary data file.
class dri_CItemText : public dri_CItem {
public:
    dri_CItemText(uint16_t tag, uint16_t size, std::string text, int32_t flag)
        : dri_CItem(tag, size), m_strText(std::move(text)), m_lFlag(flag) {}
    dri_CItemText(uint16_t size, std::string text, int32_t flag);
    const std::string& TextRef() const override { return m_strText; }
    int32_t GetTextFlag() const { return m_lFlag; }

private:
    std::string m_strText;
    int32_t m_lFlag = 0;
};

class dri_CItemCode : public dri_CItem {
public:
    dri_CItemCode() = default;
    dri_CItemCode(uint32_t code, uint16_t size);
    uint32_t GetCode() const override { return m_ulCode; }
    void SetCode(uint32_t code) override { m_ulCode = code; }

private:
    uint32_t m_ulCode = 0;
};

// A reference to a symbol by its number; the image generator keeps the
// symbol's address in the value slot.
class dri_CObject : public dri_CItem {
public:
    dri_CObject() = default;
    dri_CObject(uint16_t tag, uint16_t size, uint32_t number, cls_gclb0smb* symbol)
        : dri_CItem(tag, size), m_ulNumber(number), m_pSymbol(symbol) {}

    // A reference of that number, looked up in `table`, then in `fallback`
    // when given; a number found in neither leaves the symbol null, sets
    // `missing` and writes a trace line.
    static std::unique_ptr<dri_CObject> PutObjectCode(const cls_gclb0tsy* table, uint16_t tag,
                                                      uint16_t size, uint32_t number, int& missing,
                                                      const cls_gclb0tsy* fallback = nullptr);

    cls_gclb0smb* GetSymbol() const override { return m_pSymbol; }
    uint32_t GetValue() const override { return m_ulValue; }
    void SetValue(uint32_t v) override { m_ulValue = v; }
    // The symbol number the record carried.
    uint32_t GetNumber() const { return m_ulNumber; }
    // The symbol the number stands for, looked up again in another table.
    void SetSymbol(cls_gclb0smb* symbol) { m_pSymbol = symbol; }

private:
    uint32_t m_ulNumber = 0;
    cls_gclb0smb* m_pSymbol = nullptr;
    uint32_t m_ulValue = 0;
};
