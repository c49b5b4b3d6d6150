/*
 * Binds the members of the I/O device record sets to their database columns and writes device,
 * board list, member instance and channel records. Each DoFieldExchange sets the field type, binds
 * its columns, partly through helpers shared by several classes, and ends with the parameters.
 * Single records are written through WriteBoundRow, with the object called as the record set and
 * the row argument as the data; the channels of a device instance are added in a loop over one
 * open table.
 */
#include "database/recordsets/targets/Ruk_IODevices.h"

#include <exception>

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

using ruk_row::AppendCopy;
using ruk_row::KeyFilter;
using ruk_row::Mode;
using ruk_row::WriteBoundRow;

// --- Ruk_CTIODevice --------------------------------------------------------

void Ruk_CTIODevice::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefDevice]", m_RefDevice);
    fx.Text("[Name]", m_Name);
    fx.Long("[RefDefType]", m_RefDefType);
    fx.Long("[RefDirection]", m_RefDirection);
    fx.Long("[NbMinChannel]", m_NbMinChannel, 0);
    fx.Long("[NbMaxChannel]", m_NbMaxChannel, 0);
    fx.Bool("[IsSimple]", m_IsSimple);
    fx.Bool("[IsHidden]", m_IsHidden);
    fx.Long("[ComplexOption]", m_ComplexOption, 1);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Text("[Comment]", m_Comment);
    fx.Long("[RefTarget]", m_RefTarget);
    fx.Text("[DriverName]", m_DriverName);
    fx.Text("[PackageName]", m_PackageName);
    fx.Text("[Help]", m_Help);
    BindParameters(fx, 1);
}

void Ruk_CTIODevice::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    // Every step selects its records by m_RefDevice, so this object must hold the key of the
    // device being deleted. keepMainRecord is handed on unchanged to each step, and the board step
    // falls back on this object's database when qp carries none.
    Ruk_Cascade::DeleteInstanceOfDeviceForADevice(*this, m_RefDevice, qp, keepMainRecord);
    Ruk_Cascade::DeleteInBoardList(*this, m_RefDevice, qp, keepMainRecord);
    Ruk_Cascade::DeleteOemParameter(*this, m_RefDevice, qp, keepMainRecord);
    // The boards of the complex devices that hold this device lose it.
    Ruk_CTBoardList boards(qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase, m_pDataServer);
    boards.DeleteInfoFromSource(m_RefDevice, "Device", "Get boards holding a device",
                                RUK_SOURCE_QUERY, keepMainRecord);
}

int Ruk_CTIODevice::AddOrPutIODevice(dao::Database* db, Ruk_CTIODevice& row) {
    // The address of m_RefDevice is passed along so that a generated key can be put into the
    // caller's row; the other writers here have no such key.
    return WriteBoundRow(*this, db, "I/O device", KeyFilter("RefDevice", row.m_RefDevice),
                         Mode::AddOrUpdate, row, &row.m_RefDevice, "RefDevice");
}

int Ruk_CTIODevice::ValidateWithDBDevice(const Ruk_CTIODevice& row) const {
    // The range test is inclusive and one-sided. With 4 to 8 channels here, a row of 1 to 16
    // passes (1 <= 4 and 8 <= 16), but a row of 1 to 6 fails because 8 > 6. Swapping the two
    // devices can change the answer.
    return row.m_Name == m_Name && row.m_DriverName == m_DriverName &&
                   row.m_PackageName == m_PackageName && row.m_NbMinChannel <= m_NbMinChannel &&
                   m_NbMaxChannel <= row.m_NbMaxChannel
               ? 1
               : 0;
}

// --- Ruk_CTBoardList -------------------------------------------------------

int Ruk_CTBoardList::AddBoardList(dao::Database* db, Ruk_CTBoardList& row) {
    return WriteBoundRow(*this, db, "BoardList", "", Mode::AddOnly, row);
}

// --- Ruk_ComplexInstanceMemberColumns, Ruk_CTComplexInstList ----------------

void Ruk_ComplexInstanceMemberColumns::ExchangeMemberColumns(Ruk_CFieldExchange& fx) {
    // The same column list declares the members in the header, so a column added there gets both
    // its member and its binding.
    RUK_BIND_COLUMNS(fx, RUK_COMPLEXINSTANCEMEMBERCOLUMNS_COLUMNS);
}

void Ruk_CTComplexInstList::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    // The helper binds columns only; the field type and the parameters remain the job of each
    // class that uses it.
    ExchangeMemberColumns(fx);
    BindParameters(fx, 2);
}

int Ruk_CTComplexInstList::AddComplexInstanceList(dao::Database* db, Ruk_CTComplexInstList& row) {
    return WriteBoundRow(*this, db, "ComplexInstanceList", "", Mode::AddOnly, row);
}

// --- Ruk_CTIOSymbols -------------------------------------------------------

void Ruk_CTIOSymbols::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeChannelColumns(fx, "");
    fx.Long("[PhysicalOrder]", m_PhysicalOrder);
    BindParameters(fx, 2);
}

int Ruk_CTIOSymbols::AddOrPutIOSymbols(dao::Database* db, Ruk_CTIOSymbols& row) {
    // RefSymbols is the look-up key and comes from the caller, so it must be set beforehand; a
    // second write for the same variable rewrites its record.
    return WriteBoundRow(*this, db, "I/O Symbols", KeyFilter("RefSymbols", row.m_RefSymbols),
                         Mode::AddOrUpdate, row);
}

int Ruk_CTIOSymbols::AddListOfIOSymbolsForADeviceInst(dao::Database* db,
                                                      const Ruk_CTIOSymbols& model,
                                                      Ruk_CObList& channelItems) {
    try {
        // Thrown inside the try block so that a missing or closed database is shown and returns 0
        // like any other database error.
        if (!db || !db->IsOpen())
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        SetDatabase(db);
        // The filter is never true, so no existing record is read; the table is opened just to
        // append.
        OpenTable("I/O Symbols", "0 = 1");
        Ruk_CTIOSymbols channel;
        for (const Ruk_CChannelItem* item : channelItems.OfType<Ruk_CChannelItem>()) {
            AddNew();
            // The cast limits the assignment to the channel columns and leaves the record set part
            // of channel alone. It also copies the model's RefSymbols and Order, so the item's
            // values must be set after it. An item with variable 120 and channel 3 is stored with
            // RefSymbols 120, and Order and PhysicalOrder 3.
            static_cast<Ruk_IOChannelColumns&>(channel) = model;
            channel.m_RefSymbols = item->m_lRefSymbols;
            channel.m_Order = item->m_lChannel;
            channel.m_PhysicalOrder = item->m_lChannel;
            // The exchange is tied to this record set, where AddNew started the record, while the
            // values come from channel. Update must follow to store them.
            Ruk_CFieldExchange write(Ruk_CFieldExchange::Write, this);
            channel.DoFieldExchange(write);
            Update();
        }
        Close();
        // An empty list also ends here, with nothing added.
        return 1;
    } catch (const std::exception& e) {
        // Gives up the record in progress; those already stored by Update are not undone.
        CancelUpdate();
        Close();
        ruk_row::ShowDaoError(e);
        return 0;
    }
}

// --- Ruk_CQDeviceForResource -----------------------------------------------

void Ruk_CQDeviceForResource::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefDevice]", m_RefDevice);
    fx.Text("[Name]", m_Name);
    fx.Long("[RefDefType]", m_RefDefType);
    fx.Long("[RefDirection]", m_RefDirection);
    fx.Long("[NbMinChannel]", m_NbMinChannel, 0);
    fx.Long("[NbMaxChannel]", m_NbMaxChannel, 0);
    fx.Bool("[IsSimple]", m_IsSimple);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Text("[Comment]", m_Comment);
    fx.Long("[RefTarget]", m_RefTarget);
    fx.Text("[DriverName]", m_DriverName);
    fx.Text("[PackageName]", m_PackageName);
    // RefInstance tells the rows apart when a resource has several instances of one device, since
    // the device columns above then repeat.
    fx.Long("[RefInstance]", m_RefInstance);
    fx.Long("[Index]", m_Index);
    fx.Long("[NbOfChannels]", m_NbOfChannels);
    fx.Bool("[Virtual]", m_Virtual);
    fx.Long("[Order]", m_Order);
    BindParameters(fx, 1);
}

// --- Ruk_CQSpleDeviceInstance ----------------------------------------------

void Ruk_CQSpleDeviceInstance::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeMemberColumns(fx);
    fx.Long("[RefDevice]", m_RefDevice);
    BindParameters(fx, 1);
}

// --- Ruk_IOChannelColumns, Ruk_IOChannelAndSymbolColumns -------------------

void Ruk_IOChannelColumns::ExchangeChannelColumns(Ruk_CFieldExchange& fx,
                                                  const std::string& table) {
    // The qualifier goes inside the brackets: "I/O Symbols." yields "[I/O Symbols.RefSymbols]".
    // Only RefSymbols and Order take it.
    fx.Long("[" + table + "RefSymbols]", m_RefSymbols);
    fx.Long("[Gaina]", m_Gaina);
    fx.Long("[Gainb]", m_Gainb);
    fx.Long("[Offset]", m_Offset);
    fx.Long("[RefConvFunction]", m_RefConvFunction);
    fx.Long("[RefInstance]", m_RefInstance);
    fx.Long("[" + table + "Order]", m_Order);
    fx.Long("[RefDevice]", m_RefDevice);
    // The float gains and offset are columns of their own; nothing here converts between them and
    // the integer ones.
    fx.Single("[Gainaf]", m_Gainaf);
    fx.Single("[Gainbf]", m_Gainbf);
    fx.Single("[Offsetf]", m_Offsetf);
}

void Ruk_IOChannelAndSymbolColumns::ExchangeChannelAndSymbolColumns(Ruk_CFieldExchange& fx) {
    ExchangeChannelColumns(fx, "I/O Symbols.");
    ExchangeJoinedSymbolColumns(fx);
}

// --- Ruk_CQIOSymbolsAndSymbols ---------------------------------------------

void Ruk_CQIOSymbolsAndSymbols::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeChannelAndSymbolColumns(fx);
    fx.Long("[PhysicalOrder]", m_PhysicalOrder);
    BindParameters(fx, 2);
}

// --- Ruk_CQIOSymbolsAndSymbolsAndType --------------------------------------

void Ruk_CQIOSymbolsAndSymbolsAndType::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeChannelAndSymbolColumns(fx);
    // PhysicalOrder is the last entry of this list, so it needs no separate call as in
    // Ruk_CQIOSymbolsAndSymbols.
    RUK_BIND_COLUMNS(fx, RUK_CQIOSYMBOLSANDSYMBOLSANDTYPE_COLUMNS);
    BindParameters(fx, 2);
}
