#pragma once
// What the resource definition tables of the configuration module share:
// their table kinds, a table base that adds titled values with their
// listing comments (dxi_CResDefTable), the item tools with which a table
// frames a list read from a configuration data file (values read and
// replaced by width, texts made data texts or listing comments, pad bytes
// inserted), and the conversion of OEM parameter texts into data texts
// (dxi_COemTextConverter).
//
// Takes: item lists as the data file readers made them, the generation
// sizes and the memory model of the image. Leaves: the items changed in
// place; a text item whose flag or size changes is replaced by a new item
// in the same place. Needs before: InitSizes and the memory model.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "toolchain/image/Dxi_BinTable.h"

// Table kinds of the configuration module.
enum : uint8_t {
    DXI_KIND_CONF_MAIN = 1,
    DXI_KIND_DEFFCNV = 3,
    DXI_KIND_DEFPROG = 5,
    DXI_KIND_DEFHIE = 20,
    DXI_KIND_DEFVAR = 22,
    DXI_KIND_RES_BLKS_ALLOC = 30,
    DXI_KIND_DEFRES = 31,
    DXI_KIND_KVB = 33,
    DXI_KIND_DEFIO = 40,
    DXI_KIND_RETAIN = 47,
};

namespace dxi_res_def {

// The value of a value item by its width (0 for a text), and its
// replacement.
uint32_t ItemValue(const dri_CItem& item);
void SetItemValue(dri_CItem& item, uint32_t value);

bool IsText(const dri_CItem& item);
bool IsPadByte(const dri_CItem& item);
// Whether the item is a text that begins with `prefix`.
bool TextStartsWith(const dri_CItem& item, std::string_view prefix);
// Whether the item is a text that opens a table ("******").
bool IsTitle(const dri_CItem& item);

// The text at `at` made a data text of `size` characters, or a listing
// comment of its own length.
void MakeDataText(dri_CItemList& items, size_t at, uint16_t size);
void MakeComment(dri_CItemList& items, size_t at);
std::unique_ptr<dri_CItem> NewComment(const std::string& text);

// `units` × unit factor pad bytes and a blank comment inserted at `at`
// (nothing for 0 units); the number of items inserted.
size_t InsertPads(dri_CItemList& items, size_t at, uint32_t units);
// The same pads appended at the end of `items`.
void AppendPads(dri_CItemList& items, uint32_t units);

// Raw sizes of storage classes in memory units.
uint32_t RawShort();
uint32_t RawLong();
uint32_t RawAddress();
// Where the next field of the class starts, the running offset raised to
// its alignment (the offset itself is not moved).
uint32_t FieldStart(uint32_t offset, int32_t fieldClass);
// The units that raise the offset to the alignment.
uint32_t PaddingTo(uint32_t offset, uint32_t alignment);
// The entry alignment of a list table: the maximum alignment when the
// memory model asks that entries be aligned on it, else `otherwise`.
uint32_t EntryAlignment(uint32_t otherwise);
uint32_t ShortAlignment();
// The short alignment with 16-bit addresses, the long one with 32-bit.
uint32_t AddressAlignment();

}  // namespace dxi_res_def

// The base of the tables that make their items themselves: a title, values
// of the three widths, each followed by its listing comment.
class dxi_CResDefTable : public dxi_CBinTable {
public:
    using dxi_CBinTable::dxi_CBinTable;

protected:
    // A new item list opened by the title "****** <name> ******".
    void Title(const std::string& name);
    dri_CItem* Comment(const std::string& text);
    dri_CItem* Short(uint32_t value, const std::string& comment);
    dri_CItem* Long(uint32_t value, const std::string& comment);
    // A value of the address width.
    dri_CItem* Address(uint32_t value, const std::string& comment);
    // The title of a list handed over, put at its head; the list becomes
    // the table's.
    void TitleList(dri_CItemList& items, const std::string& name);
};

// OEM parameter texts of a list made data texts, one table at a time.
class dxi_COemTextConverter {
public:
    // From `start` up to the next title (left as it is): a value is passed
    // over with the items after it up to its text; any other text becomes a
    // data text and the item after it is passed over; once that item began
    // with " * OEM", the text and every later one of the run get 16
    // characters. Returns the position after the title (or the list's end).
    static size_t Convert(dri_CItemList& items, size_t start);
};
