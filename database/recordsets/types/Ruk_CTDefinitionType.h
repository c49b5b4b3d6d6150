#pragma once
// Ruk_CTDefinitionType: the record set of table "Definition type" (the data
// types of a project) and of the stored queries that return whole type rows.
// It carries the type-side rules: writing a type, renaming a structure or
// moving it in the order clears the check values of the type and of every
// type and function block that depends on it, and a deleted type leaves no
// reference to it in variables, block parameters, structure fields or array
// types of the project.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

// Kinds of type (RefDataType).
inline constexpr int32_t RUK_DATATYPE_ELEMENTARY = 1;
inline constexpr int32_t RUK_DATATYPE_ARRAY = 4;
inline constexpr int32_t RUK_DATATYPE_STRUCTURE = 5;

class Ruk_CTDefinitionType : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTDefinitionType)
    // Both constructors keep the main records in a delete run with the keep
    // argument set.
    explicit Ruk_CTDefinitionType(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);
    // A copy of another row: its columns, library reference and name and
    // elementary reference; the sort key becomes 0.
    explicit Ruk_CTDefinitionType(const Ruk_CTDefinitionType& other);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy (without s_GUID) with its elementary reference set.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // The cascade of a deleted type.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Add-or-update by "RefDefType = %ld" of the type's columns with the
    // check value emptied; the new key goes into the row on an add. On
    // success the check values of the type and its dependants are cleared.
    int AddOrPutDefinitionType(dao::Database* db, Ruk_CTDefinitionType& row);
    // The same, keeping the row's check value and clearing nothing.
    int AddOrPutDefinitionTypeWithCRC(dao::Database* db, Ruk_CTDefinitionType& row);
    // Rewrites the row of the same key with its check value emptied; 0 when
    // no row has that key or on a database error. Never adds.
    int PutDefinitionTypeWithEmptyCRC(dao::Database* db, const Ruk_CTDefinitionType& row);
    // Gives the structure `typeKey` a new name and comment, or adds a new
    // structure of that name when the key matches no type (its key then goes
    // into `typeKey`). 1 on success, 0 on a database error.
    int ChangeNameStructure(dao::Database* db, int32_t& typeKey, const std::string& name,
                            const std::string& comment);
    // Sets the order of a type; 1 when it was found and written (the check
    // values of the type and its dependants are then cleared), else 0.
    int ChangeOrderStructure(dao::Database* db, int32_t typeKey, int32_t order);
    // Clears the check values of type `typeKey` and of every type and
    // function block that depends on it, directly or not.
    void RAZCRCOfDependingTypesAndFBs(dao::Database* db, int32_t typeKey);
    // Clears the check values of everything that comes from library
    // `libraryReference` or depends on it.
    void RAZCRCOfDependingTypesAndFBsForLib(dao::Database* db, int32_t libraryReference);

    // The elementary reference of a row: the fixed reference of the
    // elementary type of the same name for an elementary type with a key
    // above 6, else the row's own key.
    static int32_t ElementaryReferenceOf(int32_t refDefType, int32_t refDataType,
                                         const std::string& name);
    // Orders rows by sort key: true when b's sort key is at least a's.
    static bool ComPareResLink(const Ruk_CTDefinitionType* a, const Ruk_CTDefinitionType* b);

#define RUK_CTDEFINITIONTYPE_COLUMNS(COLUMN)                                \
    /* Columns. */                                                          \
    COLUMN(Text, m_s_GUID, "[s_GUID]") /* bound, never copied or written */ \
    COLUMN(Long, m_RefDefType, "[RefDefType]")                              \
    COLUMN(Text, m_Name, "[Name]")                                          \
    COLUMN(Long, m_RefDataType, "[RefDataType]")                            \
    COLUMN(Long, m_RefDefType1, "[RefDefType1]")                            \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")                      \
    COLUMN(Long, m_StringSize, "[StringSize]")                              \
    COLUMN(Long, m_Order, "[Order]")                                        \
    COLUMN(Long, m_RefTypeAccess, "[RefTypeAccess]", 1)                     \
    COLUMN(Long, m_RefLibrary, "[RefLibrary]")                              \
    COLUMN(Long, m_CRC, "[CRC]")                                            \
    COLUMN(Text, m_strCRC, "[strCRC]")
    RUK_COLUMN_MEMBERS(RUK_CTDEFINITIONTYPE_COLUMNS)
    int32_t m_zOrderOfFieldToDisplay = 1;
    // Not bound.
    int32_t m_lLibraryReference = 0;  // rows of attached libraries (filled by the server)
    std::string m_strLibraryName;
    int32_t m_lElementaryReference = 0;
    int32_t m_lSortKey = 0;

private:
    int WriteDefinitionType(dao::Database* db, Ruk_CTDefinitionType& row, bool keepCRC);
    void ClearCheckValues(dao::Database* db, int32_t startKey, bool forLibrary,
                          int32_t libraryReference);
    void CopyRow(const Ruk_CTDefinitionType& other);
};
