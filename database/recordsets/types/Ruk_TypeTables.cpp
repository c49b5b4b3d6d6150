// The table record sets of array dimensions and structure fields, and the
// query record sets of types.
#include <memory>

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/types/Ruk_CQCountArrayDimension.h"
#include "database/recordsets/types/Ruk_CQElemAndArrayTypes.h"
#include "database/recordsets/types/Ruk_CQStructureTypes.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"

// ---------------------------------------------------------------------------
// Ruk_CTArrayDimension

Ruk_CTArrayDimension::Ruk_CTArrayDimension(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    // WorkOnTheRecord appends to qp.m_pResultList without testing it for null, so this flag marks
    // the record set as one that needs a result list. The other constructors here that take a
    // database set it for the same reason.
    requiresResultList_ = true;
}

// Makes a detached row: the base gets neither database nor server, so the copy holds the five
// column values and cannot be used for reading or writing through the source's connection.
// WorkOnTheRecord relies on this constructor, so a column added to the class must be copied here
// too, or it is missing from the rows of the result list.
Ruk_CTArrayDimension::Ruk_CTArrayDimension(const Ruk_CTArrayDimension& other)
    : Ruk_CGrid(nullptr, nullptr) {
    m_RefDefType = other.m_RefDefType;
    m_RefField = other.m_RefField;
    m_Start = other.m_Start;
    m_End = other.m_End;
    m_Order = other.m_Order;
}

// The record set doubles as the row type. Its members hold the current record, and a copy is
// handed to the list, so reading the next record does not change rows already collected.
void Ruk_CTArrayDimension::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    qp.m_pResultList->AddTail(std::make_unique<Ruk_CTArrayDimension>(*this));
}

// Adds without looking for an existing row: no key is passed, and since the row is const the
// caller gets none back. AddOrPutFields below differs on both points.
int Ruk_CTArrayDimension::AddArrayDimension(dao::Database* db, const Ruk_CTArrayDimension& row) {
    return ruk_row::AddRecord(db, "Array type dimension",
                              {{"RefDefType", row.m_RefDefType},
                               {"RefField", row.m_RefField},
                               {"Start", row.m_Start},
                               {"End", row.m_End},
                               {"Order", row.m_Order}});
}

// Runs the delete on a second record set, which takes the given database but this object's server,
// so the members of this object are left alone. The key is that of the array type, not of one
// dimension, so the dimensions of that type go together.
int Ruk_CTArrayDimension::DeleteArrayDimension(dao::Database* db, int32_t typeKey,
                                               int keepMainRecord) {
    Ruk_CTArrayDimension deleter(db, m_pDataServer);
    return deleter.DeleteInfoFromSource(typeKey, "DefinitionType", "Select array dimension",
                                        RUK_SOURCE_QUERY, keepMainRecord);
}

// ---------------------------------------------------------------------------
// Ruk_CTFields

Ruk_CTFields::Ruk_CTFields(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// Builds an empty row and fills it member by member instead of using a copy constructor. A member
// not listed here keeps its default value in the result list.
void Ruk_CTFields::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTFields>();
    row->m_RefField = m_RefField;
    row->m_RefDefType = m_RefDefType;
    row->m_Name = m_Name;
    row->m_RefDefType1 = m_RefDefType1;
    row->m_StringSize = m_StringSize;
    row->m_SingleTextLine = m_SingleTextLine;
    row->m_Order = m_Order;
    row->m_RefLibrary = m_RefLibrary;
    qp.m_pResultList->AddTail(std::move(row));
}

// Looks for the field by row.m_RefField and updates it, or adds a record if there is none. The
// lambda fills the record in both cases and is told by 'added' which one it is. The row is not
// const because an added field gets its new key written back.
int Ruk_CTFields::AddOrPutFields(dao::Database* db, Ruk_CTFields& row) {
    const ruk_row::Outcome out = ruk_row::WriteRecord(
        db, "Fields", "RefField", row.m_RefField, ruk_row::Mode::AddOrUpdate,
        [&row](dao::Recordset& rs, bool added) {
            rs.SetFieldValue("Name", row.m_Name);
            rs.SetFieldValue("RefDefType", row.m_RefDefType);
            rs.SetFieldValue("RefDefType1", row.m_RefDefType1);
            bool writeOrder = true;
            // The stored comment, size and order have to be read before the writes below replace
            // them. An added record has nothing stored to compare with, so it skips this step.
            if (!added) {
                const std::string storedComment = rs.GetFieldValue("[SingleTextLine]").AsText();
                const int32_t storedSize = rs.GetFieldValue("[StringSize]").AsLong();
                const int32_t storedOrder = rs.GetFieldValue("[Order]").AsLong();
                // An order exactly one above the stored one is dropped when the comment or the
                // string size changes in the same write. With 3 stored and a new comment, a row
                // order of 4 leaves 3 in place, while 5 is written. With comment and size
                // unchanged, 4 is written as well.
                if (storedComment != row.m_SingleTextLine || storedSize != row.m_StringSize)
                    writeOrder = row.m_Order != storedOrder + 1;
            }
            // A new field always takes the row's order.
            rs.SetFieldValue("SingleTextLine", row.m_SingleTextLine);
            rs.SetFieldValue("StringSize", row.m_StringSize);
            if (writeOrder) rs.SetFieldValue("Order", row.m_Order);
            rs.SetFieldValue("RefLibrary", row.m_RefLibrary);
        });
    // An update leaves the caller's key as it was; after an add, a second call with the same row
    // finds the new record and updates it.
    if (out.added) row.m_RefField = out.key;
    return out.result;
}

// ---------------------------------------------------------------------------
// Ruk_CQElemAndArrayTypes

Ruk_CQElemAndArrayTypes::Ruk_CQElemAndArrayTypes(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// Detached like the copy of an array dimension; the column values come across through the shared
// members base, so a member added there needs no change here.
Ruk_CQElemAndArrayTypes::Ruk_CQElemAndArrayTypes(const Ruk_CQElemAndArrayTypes& other)
    : Ruk_CGrid(nullptr, nullptr), Ruk_ElemAndArrayTypeMembers(other) {
}

// Binds the columns of the project query under their bracketed table names. RefTypeAccess has no
// replacement for NULL here and then reads as 0, whereas the library reader below gives 2.
void Ruk_CQElemAndArrayTypes::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Text("[s_GUID]", m_s_GUID);
    fx.Long("[RefDefType]", m_RefDefType);
    fx.Text("[Name]", m_Name);
    fx.Long("[RefDataType]", m_RefDataType);
    fx.Long("[RefDefType1]", m_RefDefType1);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Long("[StringSize]", m_StringSize);
    fx.Long("[Order]", m_Order);
    fx.Long("[RefTypeAccess]", m_RefTypeAccess);
    fx.Long("[Start]", m_Start);
    fx.Long("[End]", m_End);
    fx.Long("[RefLibrary]", m_RefLibrary);
    BindParameters(fx, 3);
}

// Shared by the project and the library reader, so both fill their lists with
// Ruk_CQElemAndArrayTypes rows and the code that consumes them needs just one type. The cast
// limits the assignment to the shared members and leaves the grid base of the new row untouched.
void Ruk_ElemAndArrayTypeMembers::AppendTypeRow(Ruk_CQueryParameter& qp) const {
    auto row = std::make_unique<Ruk_CQElemAndArrayTypes>();
    static_cast<Ruk_ElemAndArrayTypeMembers&>(*row) = *this;
    // The GUID and the library reference and name are not passed on, even if the reader holds
    // values for them. Code that needs them in a row has to set them after the read.
    row->m_s_GUID.clear();
    row->m_lLibraryReference = 0;
    row->m_strLibraryName.clear();
    qp.m_pResultList->AddTail(std::move(row));
}

void Ruk_CQElemAndArrayTypes::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    AppendTypeRow(qp);
}

// ---------------------------------------------------------------------------
// Ruk_CQElemAndArrayTypesForLib

Ruk_CQElemAndArrayTypesForLib::Ruk_CQElemAndArrayTypesForLib(dao::Database* db,
                                                             int32_t parameterCount)
    : Ruk_CGrid(db, nullptr) {
    requiresResultList_ = true;
    // The caller builds the query, so it also has to say how many parameters that query takes: 0
    // for one without a WHERE parameter.
    m_nParams = parameterCount;
}

// The query handed in must name its columns with these aliases, DefType_ for the type and ArrDim_
// for the dimension. No GUID is bound.
void Ruk_CQElemAndArrayTypesForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("DefType_RefDefType", m_RefDefType);
    fx.Text("DefType_Name", m_Name);
    fx.Long("DefType_RefDataType", m_RefDataType);
    fx.Long("DefType_RefDefType1", m_RefDefType1);
    fx.Text("DefType_SingleTextLine", m_SingleTextLine);
    fx.Long("DefType_StringSize", m_StringSize);
    fx.Long("DefType_Order", m_Order);
    // The last argument stands in for NULL: a library type without a stored access reads as 2.
    fx.Long("DefType_RefTypeAccess", m_RefTypeAccess, 2);
    fx.Long("ArrDim_Start", m_Start);
    fx.Long("ArrDim_End", m_End);
    fx.Long("DefType_RefLibrary", m_RefLibrary);
    BindParameters(fx, 1);
}

void Ruk_CQElemAndArrayTypesForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    AppendTypeRow(qp);
}

// ---------------------------------------------------------------------------
// Ruk_CQStructures

void Ruk_StructureMembers::ExchangeStructureColumns(Ruk_CFieldExchange& fx,
                                                    const std::string& typePrefix,
                                                    const std::string& fieldPrefix,
                                                    int32_t typeAccessWhenNull) {
    // The prefixes are put in front of the column names, so "Struct_" binds Struct_RefDefType and
    // "DefType_" binds DefType_RefDefType. That lets one column list serve two queries that differ
    // in their aliases.
    fx.Long(typePrefix + "RefDefType", m_Struct_RefDefType);
    fx.Text(typePrefix + "Name", m_Struct_Name);
    fx.Long(typePrefix + "RefDataType", m_Struct_RefDataType);
    fx.Long(typePrefix + "RefDefType1", m_Struct_RefDefType1);
    fx.Text(typePrefix + "SingleTextLine", m_Struct_SingleTextLine);
    fx.Long(typePrefix + "StringSize", m_Struct_StringSize);
    fx.Long(typePrefix + "Order", m_Struct_Order);
    // The value for NULL comes from the caller: 0 for the project, 2 for a library.
    fx.Long(typePrefix + "RefTypeAccess", m_Struct_RefTypeAccess, typeAccessWhenNull);
    fx.Long(fieldPrefix + "RefField", m_Field_RefField);
    fx.Long(fieldPrefix + "RefDefType", m_Field_RefDefType);
    fx.Text(fieldPrefix + "Name", m_Field_Name);
    fx.Long(fieldPrefix + "RefDefType1", m_Field_RefDefType1);
    fx.Long(fieldPrefix + "StringSize", m_Field_StringSize);
    fx.Text(fieldPrefix + "SingleTextLine", m_Field_SingleTextLine);
    // A field stored without an order counts as first, in the project and in libraries alike.
    fx.Long(fieldPrefix + "Order", m_Field_Order, 1);
    fx.Long(fieldPrefix + "RefLibrary", m_Field_RefLibrary);
}

// One row pairs the columns of a structure with those of one field, so the structure part repeats
// when a query returns several fields of it. Both structure readers end here and deliver
// Ruk_CQStructures rows with an empty library reference and name.
void Ruk_StructureMembers::AppendStructureRow(Ruk_CQueryParameter& qp) const {
    auto row = std::make_unique<Ruk_CQStructures>();
    static_cast<Ruk_StructureMembers&>(*row) = *this;
    row->m_lLibraryReference = 0;
    row->m_strLibraryName.clear();
    qp.m_pResultList->AddTail(std::move(row));
}

Ruk_CQStructures::Ruk_CQStructures(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

Ruk_CQStructures::Ruk_CQStructures(const Ruk_CQStructures& other)
    : Ruk_CGrid(nullptr, nullptr), Ruk_StructureMembers(other) {
}

void Ruk_CQStructures::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeStructureColumns(fx, "Struct_", "Field_", 0);
    BindParameters(fx, 3);
}

void Ruk_CQStructures::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    AppendStructureRow(qp);
}

// ---------------------------------------------------------------------------
// Ruk_CStructuresForLib

Ruk_CStructuresForLib::Ruk_CStructuresForLib(dao::Database* db, int32_t parameterCount)
    : Ruk_CGrid(db, nullptr) {
    requiresResultList_ = true;
    m_nParams = parameterCount;
}

void Ruk_CStructuresForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeStructureColumns(fx, "DefType_", "Fields_", 2);
    BindParameters(fx, 1);
}

void Ruk_CStructuresForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    AppendStructureRow(qp);
}

// ---------------------------------------------------------------------------
// Ruk_CQStructureTypes

Ruk_CQStructureTypes::Ruk_CQStructureTypes(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// Copies four members into a fresh row; whatever else the class holds stays at its default there.
void Ruk_CQStructureTypes::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CQStructureTypes>();
    row->m_RefDefType = m_RefDefType;
    row->m_Name = m_Name;
    row->m_SingleTextLine = m_SingleTextLine;
    row->m_RefTypeAccess = m_RefTypeAccess;
    qp.m_pResultList->AddTail(std::move(row));
}

// ---------------------------------------------------------------------------
// Ruk_CQCountArrayDimension

Ruk_CQCountArrayDimension::Ruk_CQCountArrayDimension(dao::Database* db,
                                                     Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CQCountArrayDimension::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CQCountArrayDimension>();
    row->m_NbDim = m_NbDim;
    qp.m_pResultList->AddTail(std::move(row));
}

