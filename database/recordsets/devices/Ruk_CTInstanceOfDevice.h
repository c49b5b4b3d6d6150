#pragma once
// Ruk_CTInstanceOfDevice: the record set of table "Instance of device" (a
// resource's use of an I/O device) and of the stored queries "Select an
// instance of device" [Instance], "Get instance of device for a resource"
// [Resources], "Get instance of device for configuration" [Configuration]
// and "Get instances for a device" [Device].
//
// Besides the row, it keeps the channels of an instance in step with the
// resource's variables. Every channel has an implicit I/O variable of the
// resource, named after the channel's direct address, and an I/O symbol
// (table "I/O Symbols") that ties the two:
//
//   name    "_IO_" + direction letter + type letter + Index + "_" + channel
//           (member of a complex instance: Index + "_" + member order + "_" +
//           channel), channels numbered from 0;
//   wiring  "%" + the name without "_IO_", its first and last "_" made "."
//           (_IO_IX3_0 -> %IX3.0, _IO_IX3_1_2 -> %IX3.1.2).
//
// Adding an instance creates its channels (a complex device first gets one
// member instance per device of its board list); changing the channel count
// adds or removes channels; deleting the instance removes them (implicit
// variables are deleted, variables the user wired are unwired). Each of these
// runs in one transaction: a failure leaves the database as it was.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_Columns.h"
#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTIODevice;

class Ruk_CTInstanceOfDevice : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfDevice)
    // Keeps its main records in a delete run with the keep argument set.
    explicit Ruk_CTInstanceOfDevice(dao::Database* db = nullptr,
                                    Ruk_IDataServerServices* server = nullptr);

    // Appends a copy of the record (the seven columns) to the result list.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // Removes every channel of the instance, its device parameter values and
    // its member instances with their complex-instance-list rows.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;
    // Deletes the current record. A record already gone is passed over: the
    // cascade of a complex instance removes its members, which the same
    // delete run may meet afterwards.
    void Delete() override;

    // Writes `row` into "Instance of device": the record of the row's
    // RefInstance is rewritten, or a record is added and its key written
    // into the row.
    // - a change of an instance of a simple device, or of a member of a
    //   complex instance, adds or removes the channels beyond the old count;
    // - a new instance gets its channels (unless `noVariables`), or, for a
    //   complex device, its member instances with theirs; `member` is set
    //   when the instance is itself made as a member of a complex instance
    //   (its channels are then made by the complex instance).
    // `keepMainRecord` is handed to the deletes this causes. Everything runs
    // in one transaction: 1 on success; on any failure the database is left
    // as it was, the row keeps its key and the result is 0.
    int AddOrPutInstanceOfDevice(dao::Database* db, Ruk_CTInstanceOfDevice& row, int member,
                                 int noVariables, int keepMainRecord);

    // Creates the channels of one member instance of this (complex)
    // instance: `memberDevice` is the member's simple device, `complexDevice`
    // this instance's device. The channel count follows the complex device's
    // ComplexOption: 2: member order 0 takes this instance's NbOfChannels and
    // the others their device's NbMaxChannel; 3: every member this instance's
    // NbOfChannels; otherwise: the device's NbMaxChannel. 1 on success.
    int CreateVariablesAndIOInDBForComplex(dao::Database* db, const Ruk_CTIODevice& memberDevice,
                                           const Ruk_CTIODevice& complexDevice,
                                           int32_t memberInstance, int32_t memberOrder);

    // Renames and rewires the channel variables of this instance (a member
    // of a complex instance) for the complex index `index` and the member
    // order `memberOrder`: a variable whose name begins with "_IO_" takes the
    // new name; every variable takes the new wiring. One transaction; 1 on
    // success (nothing to do when the device cannot be found).
    int RefreshWiringsSymbolsTable(dao::Database* db, int32_t index, int32_t memberOrder);

    // Deletes every instance of resource `resource` with its I/O symbols,
    // device parameter values and complex-instance-list rows, leaving the
    // variables as they are. With a non-zero `keepMainRecord` nothing is
    // deleted. `qp` is the caller's query parameter (its database is used
    // when this record set has none). One transaction; 1 on success.
    int DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(int32_t resource,
                                                             Ruk_CQueryParameter& qp,
                                                             int keepMainRecord);

    // 1 when `row` has the same RefDevice and NbOfChannels.
    int ValidateWithDBDevice(const Ruk_CTInstanceOfDevice& row) const;

    // Letters of a channel's address: by the standard elementary number of
    // the channel type (0: a type with none gives "U"), and by the direction
    // (1 "I", 2 "Q", any other none).
    static std::string TypeLetter(int32_t standardType);
    static std::string DirectionLetter(int32_t direction);
    // The wiring of a channel name ("_IO_IX3_1_2" gives "%IX3.1.2").
    static std::string _ConstructWiring(const std::string& name);

#define RUK_CTINSTANCEOFDEVICE_COLUMNS(COLUMN)                                             \
    /* Columns. */                                                                         \
    COLUMN(Long, m_RefInstance, "[RefInstance]") /* key (generated) */                     \
    COLUMN(Long, m_RefDevice, "[RefDevice]") /* the I/O device */                          \
    COLUMN(Long, m_RefResource, "[RefResource]") /* the resource that owns the instance */ \
    COLUMN(Long, m_Index, "[Index]") /* part of the channels' names and addresses */       \
    COLUMN(Long, m_NbOfChannels, "[NbOfChannels]")                                         \
    COLUMN(Bool, m_Virtual, "[Virtual]")                                                   \
    COLUMN(Long, m_Order, "[Order]")
    RUK_COLUMNS(RUK_CTINSTANCEOFDEVICE_COLUMNS, 2)

private:
    dao::Database* DatabaseFor(dao::Database* db) const;

    // The type map: "Definition type" reference -> standard elementary
    // number, filled once per object.
    int _LoadElemDataRefTypes(dao::Database* db);
    int32_t _ConvertToDefinedRefDefType(int32_t refDefType) const;

    std::string _ConstructBeginningOfName(const Ruk_CTIODevice& device, int32_t index) const;
    static std::string _ConstructNameForSimple(const std::string& beginning, int32_t channel);
    static std::string _ConstructNameForComplex(const std::string& beginning, int32_t memberOrder,
                                                int32_t channel);

    // Reads a device by its key; 1 with the row in `device` (`found` tells
    // whether there was one), 0 when the read fails.
    int _GetADevice(dao::Database* db, int32_t refDevice, Ruk_CTIODevice& device, bool& found);
    int _IsInstanceOfSimpleDevice(dao::Database* db, bool& simple);
    // Whether this instance is a member of a complex instance; the member
    // order and the complex instance come with it.
    int _IsInstanceOfSimpleOfComplexDevice(dao::Database* db, bool& member, int32_t& memberOrder,
                                           int32_t& complexInstance);

    int _CreateIOVariables(dao::Database* db);
    int _CreateMemberChannels(dao::Database* db, const Ruk_CTIODevice& memberDevice,
                              const Ruk_CTIODevice& complexDevice, int32_t memberInstance,
                              int32_t memberOrder);
    // The channels 0 to names.size() - 1 of an instance (channel k named
    // names[k]), with their variables and I/O symbols.
    int _CreateChannels(dao::Database* db, const Ruk_CTIODevice& device, int32_t resource,
                        int32_t instance, const std::vector<std::string>& names);
    int _CreateInstanceOfSimpleForComplex(dao::Database* db, int keepMainRecord);
    int _CreateVariablesAndIOInDBForSimple(dao::Database* db, const Ruk_CTIODevice& device,
                                           const std::string& beginning, int32_t resource,
                                           int32_t instance, int32_t count);
    int _CreateVariablesAndIOInDBForComplex(dao::Database* db, const Ruk_CTIODevice& device,
                                            const std::string& beginning, int32_t resource,
                                            int32_t instance, int32_t memberOrder, int32_t count);
    // The channels `from` to NbOfChannels - 1 after a change (member order
    // below 0: an instance that is no member; `index` is the Index of the
    // names).
    int _CreateIOVariablesForNewChannels(dao::Database* db, int32_t from, int32_t memberOrder,
                                         int32_t index);
    // Adds one implicit variable; its key, or 0 on failure.
    int32_t _CreateVariablesInDB(dao::Database* db, const Ruk_CTIODevice& device,
                                 const std::string& name, int32_t channel);
    int _CreateIOSymbols(dao::Database* db, int32_t symbol, int32_t channel);
    // Removes the channels beyond NbOfChannels, or every channel when
    // `beyondCountOnly` is 0: an implicit variable is deleted, any other
    // variable is unwired, and the I/O symbol is deleted.
    int _UpdateSymbolsTable(Ruk_CQueryParameter& qp, int beyondCountOnly, int keepMainRecord);
    int _DeleteTheDependingRecordWithoutSymbolsUpdate(Ruk_CQueryParameter& qp, int keepMainRecord);
    // Deletes the complex-instance-list rows in which this instance is the
    // complex instance or a member.
    int _DeleteComplexInstanceLists(Ruk_CQueryParameter& qp, int keepMainRecord);

    std::map<int32_t, int32_t> m_TypeMap;
    int32_t m_bTypeMapLoaded = 0;
};
