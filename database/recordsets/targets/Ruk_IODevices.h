#pragma once
// The record sets of the I/O devices of the targets, of the composition of
// complex devices and of their instances, of the channels of device
// instances (I/O symbols), and the read-only queries that join them with
// instances and variables. Each class is the reader of its source and the
// row type that a read appends to the caller's list.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CRowList.h"
#include "database/recordsets/base/Ruk_Columns.h"
#include "database/recordsets/variables/Ruk_JoinedSymbolColumns.h"

// Table "I/O device": the devices a target offers. A simple device has
// channels of one type and direction; a complex device (a board) is made
// of the simple devices of its board list.
class Ruk_CTIODevice : public Ruk_CRowList<Ruk_CTIODevice> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTIODevice)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deleting a device also deletes its instances (with their channels),
    // its board list, its parameters with their values, and its place on
    // the boards of complex devices.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record whose key is the row's RefDevice, or adds one
    // (the new key goes into the row). 1 on success.
    int AddOrPutIODevice(dao::Database* db, Ruk_CTIODevice& row);

    // 1 when `row` has the same Name, DriverName and PackageName (case counts)
    // and this device's channel range lies within the row's range.
    int ValidateWithDBDevice(const Ruk_CTIODevice& row) const;

    int32_t m_RefDevice = 0;  // key (generated)
    std::string m_Name;
    int32_t m_RefDefType = 1;    // type of the channels ("Definition type"; 1 is BOOL)
    int32_t m_RefDirection = 1;  // 1 input, 2 output
    int32_t m_NbMinChannel = 1;
    int32_t m_NbMaxChannel = 1;
    int32_t m_IsSimple = 1;       // 0: a complex device made of the devices of its board list
    int32_t m_IsHidden = 0;       // hidden member of a complex device
    int32_t m_ComplexOption = 1;  // how the members of an instance get their channel counts
    std::string m_SingleTextLine;
    std::string m_Comment;
    int32_t m_RefTarget = 0;  // the target that offers the device
    std::string m_DriverName;
    std::string m_PackageName;
    std::string m_Help;
};

// Table "BoardList": the simple devices a complex device is made of.
class Ruk_CTBoardList : public Ruk_CRowList<Ruk_CTBoardList> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTBoardList)
    using Ruk_CRowList::Ruk_CRowList;

    // Adds the row as a new record (no look-up). 1 on success.
    int AddBoardList(dao::Database* db, Ruk_CTBoardList& row);

#define RUK_CTBOARDLIST_COLUMNS(COLUMN)                                              \
    COLUMN(Long, m_RefCpxDevice, "[RefCpxDevice]") /* the complex device */          \
    COLUMN(Long, m_RefSpeDevice, "[RefSpeDevice]") /* a simple device it contains */ \
    COLUMN(Long, m_Order, "[Order]") /* its place in the complex device */
    RUK_COLUMNS(RUK_CTBOARDLIST_COLUMNS, 1)
};

// The columns of table "ComplexInstanceList", in table order: a complex
// device instance, one of its member instances and the member's place.
struct Ruk_ComplexInstanceMemberColumns {
#define RUK_COMPLEXINSTANCEMEMBERCOLUMNS_COLUMNS(COLUMN)                                                 \
    COLUMN(Long, m_RefCpxInstance, "[RefCpxInstance]") /* an instance of a complex device */             \
    COLUMN(Long, m_RefSpleInstance, "[RefSpleInstance]") /* the instance of one of its simple devices */ \
    COLUMN(Long, m_Order, "[Order]") /* the member's place */
    RUK_COLUMN_MEMBERS(RUK_COMPLEXINSTANCEMEMBERCOLUMNS_COLUMNS)

    // Binds the columns above, in that order.
    void ExchangeMemberColumns(Ruk_CFieldExchange& fx);
};

// Table "ComplexInstanceList": the member instances of complex device
// instances.
class Ruk_CTComplexInstList : public Ruk_CRowList<Ruk_CTComplexInstList>,
                              public Ruk_ComplexInstanceMemberColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTComplexInstList)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Adds the row as a new record (no look-up). 1 on success.
    int AddComplexInstanceList(dao::Database* db, Ruk_CTComplexInstList& row);
};

// The channel columns of table "I/O Symbols", shared by the table and the
// queries that join it with the variables.
struct Ruk_IOChannelColumns {
    int32_t m_RefSymbols = 0;  // the variable of the channel
    int32_t m_Gaina = 0;
    int32_t m_Gainb = 0;
    int32_t m_Offset = 0;
    int32_t m_RefConvFunction = 0;  // conversion function; 0 for none
    int32_t m_RefInstance = 0;      // the device instance (or member instance)
    int32_t m_Order = 0;            // channel number, from 0
    int32_t m_RefDevice = 0;        // the simple device of the channel
    float m_Gainaf = 0.0f;
    float m_Gainbf = 0.0f;
    float m_Offsetf = 0.0f;

    // Binds the columns above, in that order; `table` ("" or "I/O Symbols.")
    // qualifies RefSymbols and Order, which a join also has from Symbols.
    void ExchangeChannelColumns(Ruk_CFieldExchange& fx, const std::string& table);
};

// Table "I/O Symbols": one row per channel of a device instance, tying the
// channel to a variable of the resource.
class Ruk_CTIOSymbols : public Ruk_CRowList<Ruk_CTIOSymbols>, public Ruk_IOChannelColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTIOSymbols)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Rewrites the record of the row's RefSymbols, or adds one; every
    // column is written. 1 on success.
    int AddOrPutIOSymbols(dao::Database* db, Ruk_CTIOSymbols& row);

    // Adds one I/O symbol per channel item (Ruk_CChannelItem) of the list, in
    // order: the gains, offsets, conversion, instance and device of `model`,
    // the item's variable as RefSymbols and its channel number as Order and
    // PhysicalOrder. Stops at the first database error (shown; the records
    // already added stay) and returns 0; else 1.
    int AddListOfIOSymbolsForADeviceInst(dao::Database* db, const Ruk_CTIOSymbols& model,
                                         Ruk_CObList& channelItems);

    int32_t m_PhysicalOrder = 0;
};

// Stored query "Devices for a resource" (read only): each device instance
// of a resource with the columns of its device.
class Ruk_CQDeviceForResource : public Ruk_CRowList<Ruk_CQDeviceForResource> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQDeviceForResource)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    int32_t m_RefDevice = 0;
    std::string m_Name;
    int32_t m_RefDefType = 0;
    int32_t m_RefDirection = 0;
    int32_t m_NbMinChannel = 0;
    int32_t m_NbMaxChannel = 0;
    int32_t m_IsSimple = 0;
    std::string m_SingleTextLine;
    std::string m_Comment;
    int32_t m_RefTarget = 0;
    std::string m_DriverName;
    std::string m_PackageName;
    int32_t m_RefInstance = 0;  // the device instance
    int32_t m_Index = 0;
    int32_t m_NbOfChannels = 0;
    int32_t m_Virtual = 0;
    int32_t m_Order = 0;
};

// Stored query "Get simple device instance" (read only): the member
// instances of a complex device instance with the device of each.
class Ruk_CQSpleDeviceInstance : public Ruk_CRowList<Ruk_CQSpleDeviceInstance>,
                                 public Ruk_ComplexInstanceMemberColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQSpleDeviceInstance)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    int32_t m_RefDevice = 0;  // the device of the member instance
};

// The channel columns of table "I/O Symbols" followed by the columns of the
// variable wired to the channel, as the two queries that join them return
// them.
struct Ruk_IOChannelAndSymbolColumns : Ruk_IOChannelColumns, Ruk_JoinedSymbolColumns {
    // Binds the channel columns, then the variable's.
    void ExchangeChannelAndSymbolColumns(Ruk_CFieldExchange& fx);
};

// Stored query "Get I/O symbols and symbols for a device instance" (read
// only): each channel of an instance with the variable wired to it.
class Ruk_CQIOSymbolsAndSymbols : public Ruk_CRowList<Ruk_CQIOSymbolsAndSymbols>,
                                  public Ruk_IOChannelAndSymbolColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQIOSymbolsAndSymbols)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    int32_t m_PhysicalOrder = 0;
};

// Stored query "Get I/O symbols and symbols and type for a device instance"
// (read only): as Ruk_CQIOSymbolsAndSymbols, with the variable's dimension,
// its type's kind and element type and the type's array dimension.
class Ruk_CQIOSymbolsAndSymbolsAndType : public Ruk_CRowList<Ruk_CQIOSymbolsAndSymbolsAndType>,
                                         public Ruk_IOChannelAndSymbolColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQIOSymbolsAndSymbolsAndType)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

#define RUK_CQIOSYMBOLSANDSYMBOLSANDTYPE_COLUMNS(COLUMN)                \
    COLUMN(Long, m_DimensionStart, "[Dimension.Start]")                 \
    COLUMN(Long, m_DimensionEnd, "[Dimension.End]")                     \
    COLUMN(Long, m_DimensionOrder, "[Dimension.Order]")                 \
    COLUMN(Long, m_RefDataType, "[RefDataType]")                        \
    COLUMN(Long, m_RefDefType1, "[RefDefType1]")                        \
    COLUMN(Long, m_ArrayDimensionStart, "[Array type dimension.Start]") \
    COLUMN(Long, m_ArrayDimensionEnd, "[Array type dimension.End]")     \
    COLUMN(Long, m_ArrayDimensionOrder, "[Array type dimension.Order]") \
    COLUMN(Long, m_PhysicalOrder, "[PhysicalOrder]")
    RUK_COLUMN_MEMBERS(RUK_CQIOSYMBOLSANDSYMBOLSANDTYPE_COLUMNS)
};
