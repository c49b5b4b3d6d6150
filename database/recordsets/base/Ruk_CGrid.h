#pragma once
// Ruk_CGrid: the base of every record set of the project database. A
// concrete class binds the columns of one table or stored query to its
// members (DoFieldExchange) and says what to do with each record
// (WorkOnTheRecord); the base opens the source, runs the hooks, walks the
// records and reports failures through message boxes (which the data server
// can switch off) and the result 0.
//
// A concrete class is both reader and row type: its constructor with a null
// database makes a row object. Example:
//
//   class Ruk_CTLibraries : public Ruk_CGrid {
//   public:
//       RUK_DECLARE_RUNTIME_CLASS(Ruk_CTLibraries)
//       explicit Ruk_CTLibraries(dao::Database* db = nullptr) : Ruk_CGrid(db) {}
//       void DoFieldExchange(Ruk_CFieldExchange& fx) override {
//           fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
//           fx.Long("[RefLibrary]", m_RefLibrary);
//           fx.Text("[Name]", m_Name);
//           fx.Text("[FullPath]", m_FullPath);
//           BindParameters(fx, 1);          // first parameter slot, when named
//       }
//       void WorkOnTheRecord(Ruk_CQueryParameter& qp) override {
//           auto row = std::make_unique<Ruk_CTLibraries>();
//           row->CopyMembersFrom(*this);     // or an assignment of the members
//           qp.m_pResultList->AddTail(std::move(row));
//       }
//       ...
//   };
//
// While a read runs, the members hold the current record (null long columns
// read as 0 or the default given to fx.Long; IsFieldNull("[Col]") tells
// whether the column was null).
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "database/recordsets/base/Ruk_CQueryParameter.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/base/Ruk_Object.h"
#include "platform/dao/Dao.h"

class Ruk_IDataServerServices;

// Moves values between a record and the members of a record set. The same
// DoFieldExchange of a class serves every direction:
// - Read: current record -> members;
// - Write: members -> record being added or edited;
// - Parameters: collects the named parameters to bind;
// - Columns: collects the bound column names (to check them against the
//   source at open);
// - Save / Load: copies the bound members of one object to another of the
//   same class (Save collects the values, Load hands them out in order).
class Ruk_CFieldExchange {
public:
    enum Operation { Read, Write, Parameters, Columns, Save, Load };
    enum FieldType { outputColumn, param };

    // `recordset` is the open record set that Read and Write use. With
    // `skipMissing`, Read and Write pass over columns the source lacks
    // (otherwise such a column throws dao::Exception).
    Ruk_CFieldExchange(Operation op, dao::Recordset* recordset, bool skipMissing = false);

    Operation GetOperation() const { return op_; }
    void SetFieldType(FieldType type) { type_ = type; }
    FieldType GetFieldType() const { return type_; }

    // Columns are named "[Name]" or "Name"; the name is looked up case-blind
    // among the source's columns. With FieldType param, `name` is the
    // parameter's name and an empty name binds nothing.
    void Long(std::string_view name, int32_t& value, int32_t valueWhenNull = 0);
    // Booleans: read non-zero as 1; written as 0 or 1.
    void Bool(std::string_view name, int32_t& value, int32_t valueWhenNull = 0);
    // `maxLength` is the column's text size (informational, as the DAO
    // pre-allocation length; texts are not cut).
    void Text(std::string_view name, std::string& value, int32_t maxLength = 255);
    void Single(std::string_view name, float& value, float valueWhenNull = 0);
    void Double(std::string_view name, double& value, double valueWhenNull = 0);

    const dao::Parameters& GetParameters() const { return params_; }
    const std::vector<std::string>& GetColumns() const { return columns_; }
    // Where a Read found its columns, in the order it asked for them (a
    // column the source lacks at -1). The records of one open source take
    // them again; a column asked for under another name is looked up anew.
    using FieldCache = std::vector<std::pair<std::string, int>>;
    void UseFieldCache(FieldCache* cache) {
        cache_ = cache;
        nextCached_ = 0;
    }
    // The members a Save found, in order; a Load takes their values, read
    // through the pointers while the saved object is still there. A member
    // of another type than the one loaded (objects of two classes) converts
    // as the database value it stands for would.
    using SavedMember = std::variant<const int32_t*, const std::string*, const double*, const float*>;
    std::vector<SavedMember>& SavedMembers() { return saved_; }

private:
    // The value to read for a column (null pointer: skip the column).
    const dao::Value* ReadValue(std::string_view name);
    void WriteValue(std::string_view name, const dao::Value& value);
    // The next member a Save found into `value` (past the last one, a null
    // value through `fromSaved`).
    template <class T, class FromSaved>
    void LoadNext(T& value, FromSaved fromSaved) {
        if (next_ >= saved_.size()) {
            value = fromSaved(dao::Value());
            return;
        }
        const SavedMember& member = saved_[next_++];
        if (const auto* same = std::get_if<const T*>(&member)) {
            value = **same;
            return;
        }
        value = fromSaved(SavedValue(member));
    }
    static dao::Value SavedValue(const SavedMember& member);
    // Moves one member in the direction of the current operation. `stored` is
    // the member as the database holds it; `fromRecord` turns a record's value
    // into the member (a null value gives `whenNull` when one is given) and
    // `fromSaved` a value that a Save collected.
    template <class T, class FromRecord, class FromSaved>
    void Move(std::string_view name, T& value, const dao::Value& stored,
              const std::optional<T>& whenNull, FromRecord fromRecord, FromSaved fromSaved) {
        if (type_ == param) {
            if (op_ == Parameters && !name.empty()) params_.push_back({std::string(name), stored});
            return;
        }
        switch (op_) {
            case Read:
                if (const dao::Value* v = ReadValue(name))
                    value = v->IsNull() && whenNull ? *whenNull : fromRecord(*v);
                break;
            case Write:
                WriteValue(name, stored);
                break;
            case Columns:
                columns_.emplace_back(name);
                break;
            case Save:
                saved_.emplace_back(&value);
                break;
            case Load:
                LoadNext(value, fromSaved);
                break;
            case Parameters:
                break;
        }
    }

    Operation op_;
    FieldType type_ = outputColumn;
    dao::Recordset* rs_;
    bool skipMissing_;
    dao::Parameters params_;
    std::vector<std::string> columns_;
    std::vector<SavedMember> saved_;
    FieldCache* cache_ = nullptr;
    size_t nextCached_ = 0;
    size_t next_ = 0;
};

class Ruk_CGrid : public dao::Recordset, public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CGrid)
    explicit Ruk_CGrid(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);
    ~Ruk_CGrid() override;
    // A copy holds the same members (database, data server, parameters,
    // flags) but is a closed record set: the open result is never copied.
    // So row classes may be copied with their defaulted copy operations.
    Ruk_CGrid(const Ruk_CGrid& other);
    Ruk_CGrid& operator=(const Ruk_CGrid& other);

    // --- what a concrete class provides -------------------------------------
    // Binds the columns (outputColumn), then the parameters (param).
    virtual void DoFieldExchange(Ruk_CFieldExchange& fx) = 0;
    // Called once per record of a read.
    virtual void WorkOnTheRecord(Ruk_CQueryParameter& qp) = 0;
    // Called once per record of a delete, before the record goes; nothing in
    // the base (a record that nothing depends on).
    virtual void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord);
    // Copies the parameter names and values from `qp`; returns 1.
    virtual int BeforeRecordSetOpen(Ruk_CQueryParameter& qp);
    // 1 in the base, or, for a class that sets requiresResultList_, 1 only
    // when the query parameter has a result list to fill; grid classes build
    // their column descriptions here.
    virtual int AfterRecordSetOpen(Ruk_CQueryParameter& qp);
    // 1 in the base.
    virtual int AfterLastRecord(Ruk_CQueryParameter& qp);

    // --- reads (1 success, 0 failure; failures are shown) -------------------
    int GetInfo(Ruk_CQueryParameter& qp);
    int GetOnlyFieldInfo(Ruk_CQueryParameter& qp);
    // One long parameter.
    int GetInfoFromSource(Ruk_CObList* list, int32_t value, const std::string& paramName,
                          const std::string& source, uint8_t sourceKind);
    // Two long parameters.
    int GetInfoFromSource(Ruk_CObList* list, int32_t value1, const std::string& paramName1,
                          int32_t value2, const std::string& paramName2, const std::string& source,
                          uint8_t sourceKind);
    // A look-up table into reference and name pairs (Ruk_CLookUpParameter).
    int GetInfoFromSource(Ruk_CObList* list, const std::string& nameColumn,
                          const std::string& referenceColumn, const std::string& source,
                          uint8_t sourceKind);
    // No parameter.
    int GetInfoFromSource(Ruk_CObList* list, const std::string& source, uint8_t sourceKind);

    // Reads through a query definition the caller made and keeps.
    int GetInfoFromDynamicQuery(Ruk_CObList* list, dao::QueryDef& def);
    int GetInfoFromDynamicQuery(Ruk_CObList* list, dao::QueryDef& def, int32_t value,
                                const std::string& paramName);
    int GetInfoFromDynamicQuery(Ruk_CObList* list, dao::QueryDef& def, const std::string& text,
                                const std::string& paramName);
    int GetInfoFromDynamicQuery(Ruk_CObList* list, dao::QueryDef& def, int32_t value1,
                                const std::string& paramName1, int32_t value2,
                                const std::string& paramName2);

    // --- deletes ----------------------------------------------------------
    // Walks the source, calls DeleteTheDependingRecord for each record and
    // deletes it unless `keepMainRecord` is non-zero and this class keeps its
    // main records (m_bKeepMainRecord); a record its own cascade already
    // deleted counts as deleted. The whole delete, cascades included, is one
    // transaction: a failure leaves the database as it was.
    // (AfterRecordSetOpen is not called.) DeleteInfoFromSource shows 1040
    // when DeleteInfo fails.
    int DeleteInfo(Ruk_CQueryParameter& qp, int keepMainRecord);
    int DeleteInfoFromSource(int32_t value, const std::string& paramName, const std::string& source,
                             uint8_t sourceKind, int keepMainRecord);

    // --- grid cells ---------------------------------------------------------
    // A new cell holding a text, a long value (m_lValue) or an int value
    // (m_iValue, for boolean cells); it is appended to `columnCells` (the
    // column refers to it) and handed to the caller, who adds it to its row:
    //   row->AddCell(WriteFieldValue(column->m_Cells, m_Name));
    static std::unique_ptr<Ruk_CFieldValue> WriteFieldValue(std::vector<Ruk_CFieldValue*>& columnCells,
                                                            const std::string& text);
    static std::unique_ptr<Ruk_CFieldValue> WriteFieldValue(std::vector<Ruk_CFieldValue*>& columnCells,
                                                            int32_t longValue);
    static std::unique_ptr<Ruk_CFieldValue> WriteFieldIntValue(std::vector<Ruk_CFieldValue*>& columnCells,
                                                               int32_t intValue);

    void SetDataServerPtr(Ruk_IDataServerServices* server) { m_pDataServer = server; }
    Ruk_IDataServerServices* GetDataServerPtr() const { return m_pDataServer; }

    // --- helpers for concrete classes ---------------------------------------
    // Binds the first `slots` parameter slots (1 to 3) whose names are not
    // empty as longs; with `firstMayBeText`, the first slot is bound as text
    // when m_bParamIsText1 is set.
    void BindParameters(Ruk_CFieldExchange& fx, int slots, bool firstMayBeText = false);
    // Opens this record set on a table (any kind but RUK_SOURCE_QUERY) or a
    // stored query with the parameters DoFieldExchange binds, and checks the
    // bound columns against the source. Throws dao::Exception.
    void OpenSource(const std::string& source, uint8_t sourceKind, const std::string& filter = "",
                    const std::string& sort = "");
    void OpenDefinition(const dao::QueryDef& def);
    // Current record -> members, and members -> the record being added or
    // edited (AddNew/Edit first). Throw dao::Exception.
    void ReadMembers();
    // The same for each record of one read of an open source, which keeps
    // in `fields` where the columns are.
    void ReadMembers(Ruk_CFieldExchange::FieldCache& fields);
    void WriteMembers();
    // Copies the bound members of `other` (same class) into this object,
    // through DoFieldExchange of both.
    void CopyMembersFrom(Ruk_CGrid& other);
    // Writes the bound members of `row` (this object when null) into the row
    // of `table` that `filter` selects: edits it, or adds one when none
    // matches. The members are read back afterwards, so the key of an added
    // row is in `row`'s key member; `*key` gets its rowid too. On a database
    // failure the error's description is shown (through the server's
    // permission, or directly with `direct`) and the result is 0. A shorthand
    // of ruk_row::WriteRow (Ruk_RowWrite.h) through this record set.
    int WriteOneRow(const std::string& table, const std::string& filter, Ruk_CGrid* row = nullptr,
                    int32_t* key = nullptr, const dao::Parameters& filterParams = {},
                    bool direct = false);
    // A delete run on this record set on `query` with up to three long
    // parameters (the database is that of `qp`, this record set's when `qp`
    // has none); a failure shows 1040 naming `subject`. The named deletes
    // of Ruk_Cascade that run on the caller's own record set use it.
    int DeleteHere(Ruk_CQueryParameter& qp, const char* query, const char* subject, int keepMainRecord,
                   const char* name1, int32_t value1, const char* name2, int32_t value2,
                   const char* name3 = nullptr, int32_t value3 = 0);
    // Shows `text` (OK button) unless the server forbids messages; returns
    // the box's answer or 0.
    int ShowMessage(const std::string& text) { return _DisplayErrMessageBox(text, 0, 0); }
    // Shows a message directly, whatever the server says.
    static int ShowMessageDirect(const std::string& text);

    // --- members ----------------------------------------------------------
    int32_t m_lParamValue1 = 0;
    std::string m_strParamName1;
    std::string m_strParamText1;
    int32_t m_bParamIsText1 = 0;
    int32_t m_lParamValue2 = 0;
    std::string m_strParamName2;
    int32_t m_lParamValue3 = 0;
    std::string m_strParamName3;
    dao::Database* m_pDatabase = nullptr;
    Ruk_IDataServerServices* m_pDataServer = nullptr;
    int32_t m_bKeepMainRecord = 0;
    // Set while the cascade of a resource that goes runs: the named deletes
    // hand it to the record sets they make, and a variable deleted meanwhile
    // creates no implicit I/O variable (its resource goes with it).
    int32_t m_bDeletingResource = 0;
    int32_t m_nParams = 1;

protected:
    // Set in the constructor of a class whose WorkOnTheRecord appends to the
    // query parameter's result list: a read without a list then fails at
    // AfterRecordSetOpen instead of on the first record. One flag rather
    // than an override per list reader; classes that do more after the open
    // override AfterRecordSetOpen as before.
    bool requiresResultList_ = false;

    // Shows `text` in a box of `type` when there is no data server or it
    // allows messages; returns the box's answer, or 0 when nothing is shown.
    int _DisplayErrMessageBox(const std::string& text, uint32_t type, uint32_t helpId);

private:
    // Deletes the current record of a delete run; a record that the run's
    // cascade already deleted counts as deleted (a record found by values
    // that changed does not: that still throws).
    void DeleteUnlessGone();
    // Steps 2 to 6 of a read on a definition (`def`) or the query
    // parameter's source; `fieldsOnly` stops after AfterRecordSetOpen.
    int RunCycle(Ruk_CQueryParameter& qp, dao::QueryDef* def, const char* who, bool fieldsOnly);
    int RunDynamic(Ruk_CQueryParameter& qp, dao::QueryDef& def);
    int ReportFailure(const std::string& source, bool lookUp);
};

// The text a failure is shown with: a database error's description, else
// what the exception says.
inline std::string Ruk_ErrorText(const std::exception& e) {
    if (auto* d = dynamic_cast<const dao::Exception*>(&e)) return d->Description();
    return e.what();
}
