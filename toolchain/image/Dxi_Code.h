#pragma once
// Byte emission of table items (dxi_CCode): an ordered list of items written
// as the bytes the target reads, each value in its width and in the
// target's byte order, each character in one memory unit, listing comments
// left out.
//
// Takes: an item list (dri_CItem and its kinds) and the memory model of the
// image being generated (SetMemoryModel, once per image). Leaves: a memory
// file of exactly the requested size; bytes no item writes stay zero. Items
// are only read, never changed. Needs before: the memory model set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/config/Dri_TableItem.h"
#include "toolchain/linker/Dxi_Generation.h"

// Item tags the image tables are made of.
enum : uint16_t {
    DXI_TAG_TABLE_INDEX = 17,  // object file bookkeeping: no bytes
    DXI_TAG_VA_OFFSET = 18,    // object file bookkeeping: no bytes
    DXI_TAG_BYTE = 20,         // one-byte value, also the pad byte
    DXI_TAG_PAD = 21,          // pad byte without value
    DXI_TAG_TEXT = 23,         // listing comment or data text
    DXI_TAG_CODE = 24,         // instruction code, address-sized
    DXI_TAG_ADDRESS_REF = 50,  // address-sized symbol reference
    DXI_TAG_LONG_REF1 = 51,    // 32-bit symbol references
    DXI_TAG_LONG_REF2 = 52,
    DXI_TAG_SHORT = 53,     // 16-bit value
    DXI_TAG_LONG = 54,      // 32-bit value
    DXI_TAG_FLAG = 56,      // one-byte value
    DXI_TAG_LONGLONG = 57,  // 64-bit value
};

// Flag of a text item.
enum : int32_t {
    DXI_DATA_TEXT = 0,        // written as characters
    DXI_LISTING_COMMENT = 1,  // listing only, no bytes
};

// Whether an emission writes the data texts.
enum : int32_t {
    DXI_SKIP_TEXTS = 0,
    DXI_WRITE_TEXTS = 1,
};

// A memory file over a buffer of fixed size: it never grows, and a write
// that does not fit in what remains is refused whole.
class dxi_CMemFile {
public:
    dxi_CMemFile() = default;
    explicit dxi_CMemFile(size_t size) : m_bytes(size, 0) {}
    // A file of exactly these bytes, written to its end.
    static dxi_CMemFile Written(const std::vector<uint8_t>& bytes) {
        dxi_CMemFile file;
        file.m_bytes = bytes;
        file.m_position = bytes.size();
        return file;
    }
    static dxi_CMemFile Written(std::vector<uint8_t>&& bytes) {
        dxi_CMemFile file;
        file.m_position = bytes.size();
        file.m_bytes = std::move(bytes);
        return file;
    }

    bool Write(const uint8_t* bytes, size_t count);
    // The `size` least significant bytes of the value, lowest first (bytes
    // beyond the eighth are zero), refused whole as Write refuses them.
    bool WriteValue(uint64_t value, size_t size);
    // Whether `count` more bytes fit.
    bool HasRoom(size_t count) const { return count <= m_bytes.size() - m_position; }
    size_t GetPosition() const { return m_position; }
    size_t GetLength() const { return m_bytes.size(); }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// Where the bytes of one item go: the memory file of an emission, or the
// bytes a listing shows.
class dxi_CByteSink {
public:
    virtual ~dxi_CByteSink() = default;
    // The `size` least significant bytes of the value, lowest first (bytes
    // beyond the eighth are zero).
    virtual void Put(uint64_t value, size_t size) = 0;
    // Bytes one after the other, each as Put gives a one-byte value.
    virtual void PutBytes(const uint8_t* bytes, size_t count) {
        for (size_t k = 0; k < count; ++k) Put(bytes[k], 1);
    }
};

class dxi_CCode {
public:
    // The memory model of the image being generated (borrowed).
    static void SetMemoryModel(const DDM_CMemoryModel* model) {
        dxi_CGenerationScope::Current().model = model;
    }
    static const DDM_CMemoryModel* GetMemoryModel() {
        return dxi_CGenerationScope::Current().model;
    }

    // The items written in list order into a memory file of `size` bytes, or
    // of GetEncodedSize bytes when `size` is 0. Data texts are written only
    // with writeTexts DXI_WRITE_TEXTS. Without a memory model nothing is
    // written (traced).
    dxi_CMemFile EliminateLinkCommand(const dri_CItemList& items, int32_t writeTexts,
                                      size_t size) const;
    // The bytes the emission of the items writes: a value its size, a data
    // text unit factor times its size and only with writeTexts
    // DXI_WRITE_TEXTS, comments and object file bookkeeping nothing (0
    // without a memory model).
    size_t GetEncodedSize(const dri_CItemList& items, int32_t writeTexts) const;
    // Removes and deletes every table index item.
    static void RemoveSkippedItems(dri_CItemList& items);

    // The bytes one item gives, in module order, into `sink`; false for a
    // tag that has no bytes defined (nothing given).
    static bool EmitItem(const dri_CItem& item, int32_t writeTexts, const DDM_CMemoryModel& model,
                         dxi_CByteSink& sink);
    // The same bytes written at the file's position, refused (traced) as
    // the emission of a list refuses them.
    static bool EmitItemInto(const dri_CItem& item, int32_t writeTexts,
                             const DDM_CMemoryModel& model, dxi_CMemFile& file);
    // The text and flag of a text item (empty and listing comment for any
    // other item).
    static const std::string& TextOf(const dri_CItem& item);
    static int32_t TextFlagOf(const dri_CItem& item);

    // The `size` least significant bytes of the value at the file's
    // position, lowest first; refused (traced) when they do not fit.
    static void _WriteCodeInfoNum(uint32_t value, size_t size, dxi_CMemFile& file);
    static void _WriteCodeInfoNum64(uint64_t value, size_t size, dxi_CMemFile& file);
};

// The trace output of the image generator: "DXI :" and the message.
void DXI_Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A message of the image generator as it stands.
void DXI_TraceText(const std::string& text);
