// The record-set base: field exchange, the read and delete cycles, cells and
// single-row writes.
#include "database/recordsets/base/Ruk_CGrid.h"

#include <algorithm>
#include <exception>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "platform/usermsg/UserMessages.h"

// --- Ruk_CFieldExchange --------------------------------------------------------------

Ruk_CFieldExchange::Ruk_CFieldExchange(Operation op, dao::Recordset* recordset, bool skipMissing)
    : op_(op), rs_(recordset), skipMissing_(skipMissing) {}

// With a cache, columns are matched by position: the n-th request of a record is compared with the
// n-th entry, so a match costs one string comparison and no FindField. The comparison is exact, so
// "[Name]" and "Name" count as different requests. The pointer returned refers to what the record
// set hands out, or is null when a missing column may be skipped.
const dao::Value* Ruk_CFieldExchange::ReadValue(std::string_view name) {
    if (cache_) {
        const size_t at = nextCached_++;
        if (at < cache_->size() && (*cache_)[at].first == name) {
            const int index = (*cache_)[at].second;
            // A remembered index below 0 can only come from a skipMissing exchange, so the null
            // result leaves the member as it was.
            return index < 0 ? nullptr : &rs_->GetFieldValue(index);
        }
        std::string column(name);
        const int index = rs_->FindField(column);
        // A missing column throws as below, and is not kept.
        if (index >= 0 || skipMissing_) {
            // From the first mismatch on, the remembered order no longer holds, so the tail is
            // dropped. With A, B, C cached and A, X, C asked for, X cuts the list to A and is
            // appended, and C is then looked up and appended again. The min keeps resize from ever
            // growing the list with blank entries.
            cache_->resize(std::min(at, cache_->size()));
            cache_->emplace_back(std::move(column), index);
            if (index >= 0) return &rs_->GetFieldValue(index);
        }
    }
    const std::string column(name);
    // FindField goes first because GetFieldValue by name throws on a missing column. Without
    // skipMissing_ that exception is wanted, as it stops the exchange.
    if (skipMissing_ && rs_->FindField(column) < 0) return nullptr;
    return &rs_->GetFieldValue(column);
}

void Ruk_CFieldExchange::WriteValue(std::string_view name, const dao::Value& value) {
    const std::string column(name);
    // A column the source lacks is dropped silently here, and the member's value is then written
    // nowhere. Without skipMissing_ the call below is left to throw.
    if (skipMissing_ && rs_->FindField(column) < 0) return;
    rs_->SetFieldValue(column, value);
}

// Used when the saved member's type differs from the one being loaded. Each variant holds a
// pointer to a member of the saved object, hence the double dereference, and that object must
// still be alive. A float is widened to double, just as Single does for a write.
dao::Value Ruk_CFieldExchange::SavedValue(const SavedMember& member) {
    if (const auto* text = std::get_if<const std::string*>(&member)) return dao::Value(**text);
    if (const auto* number = std::get_if<const int32_t*>(&member)) return dao::Value(**number);
    if (const auto* real = std::get_if<const double*>(&member)) return dao::Value(**real);
    return dao::Value(static_cast<double>(*std::get<const float*>(member)));
}

namespace {

// Whether an exchange uses the member as the database holds it: a write, or
// the collection of parameters. A read, save or load of a record's fields
// (once per field of every row) goes without making that value.
bool FieldExchangeUsesStored(const Ruk_CFieldExchange& fx, std::string_view name) {
    // An unnamed parameter counts as unused because Move drops it as well. This test has to agree
    // with Move: wherever Move takes `stored`, it must return true, or an empty value would be
    // written or bound.
    if (fx.GetFieldType() == Ruk_CFieldExchange::param)
        return fx.GetOperation() == Ruk_CFieldExchange::Parameters && !name.empty();
    return fx.GetOperation() == Ruk_CFieldExchange::Write;
}

// Move takes its value argument by reference in every operation, so the ones that ignore it are
// given this one.
const dao::Value kFieldExchangeUnused;

}  // namespace

// The default applies only to a null read from a record. A Load that runs past the last saved
// member gets AsLong of a null value instead, not valueWhenNull.
void Ruk_CFieldExchange::Long(std::string_view name, int32_t& value, int32_t valueWhenNull) {
    auto asLong = [](const dao::Value& v) { return v.AsLong(); };
    Move(name, value,
         FieldExchangeUsesStored(*this, name) ? dao::Value(value) : kFieldExchangeUnused,
         std::optional<int32_t>(valueWhenNull), asLong, asLong);
}

// The two conversions differ on purpose in what they keep. A member holding 5 is written as 1 and
// reads back as 1, while Save and Load between objects of one class copy the 5 unchanged.
void Ruk_CFieldExchange::Bool(std::string_view name, int32_t& value, int32_t valueWhenNull) {
    Move(
        name, value,
        FieldExchangeUsesStored(*this, name) ? dao::Value(int32_t{value != 0}) : kFieldExchangeUnused,
        std::optional<int32_t>(valueWhenNull),
        [](const dao::Value& v) { return v.AsBool() ? 1 : 0; },
        [](const dao::Value& v) { return v.AsLong(); });
}

// No null default is passed, so a null column goes through AsText like any other value.
void Ruk_CFieldExchange::Text(std::string_view name, std::string& value, int32_t maxLength) {
    (void)maxLength;
    auto asText = [](const dao::Value& v) { return v.AsText(); };
    Move(name, value,
         FieldExchangeUsesStored(*this, name) ? dao::Value(value) : kFieldExchangeUnused,
         std::optional<std::string>(), asText, asText);
}

void Ruk_CFieldExchange::Single(std::string_view name, float& value, float valueWhenNull) {
    // A copy keeps the member itself; everything else goes through the
    // double the database holds.
    if (type_ == outputColumn && op_ == Save) {
        saved_.emplace_back(&value);
        return;
    }
    // Only a saved float is taken directly, and next_ moves on just in that case. A saved member
    // of another type is left in place for Double, whose LoadNext consumes it, so each Load call
    // still takes one entry.
    if (type_ == outputColumn && op_ == Load && next_ < saved_.size() &&
        std::holds_alternative<const float*>(saved_[next_])) {
        value = *std::get<const float*>(saved_[next_++]);
        return;
    }
    // Starting from the current value matters: where Double assigns nothing, as for a write, a
    // column collection or a skipped column, the member gets its own value back. A float survives
    // the trip through double unchanged.
    double d = value;
    Double(name, d, valueWhenNull);
    value = static_cast<float>(d);
}

void Ruk_CFieldExchange::Double(std::string_view name, double& value, double valueWhenNull) {
    auto asDouble = [](const dao::Value& v) { return v.AsDouble(); };
    Move(name, value,
         FieldExchangeUsesStored(*this, name) ? dao::Value(value) : kFieldExchangeUnused,
         std::optional<double>(valueWhenNull), asDouble, asDouble);
}

// --- Ruk_CGrid: construction, hooks ---------------------------------------------------

Ruk_CGrid::Ruk_CGrid(dao::Database* db, Ruk_IDataServerServices* server)
    : dao::Recordset(db), m_pDatabase(db), m_pDataServer(server) {}

Ruk_CGrid::~Ruk_CGrid() = default;

// The base is built from the database pointer alone, so the new object starts closed. The
// assignment then copies the settings.
Ruk_CGrid::Ruk_CGrid(const Ruk_CGrid& other) : dao::Recordset(other.m_pDatabase), Ruk_CObject(other) {
    *this = other;
}

Ruk_CGrid& Ruk_CGrid::operator=(const Ruk_CGrid& other) {
    if (this == &other) return *this;
    m_lParamValue1 = other.m_lParamValue1;
    m_strParamName1 = other.m_strParamName1;
    m_strParamText1 = other.m_strParamText1;
    m_bParamIsText1 = other.m_bParamIsText1;
    m_lParamValue2 = other.m_lParamValue2;
    m_strParamName2 = other.m_strParamName2;
    m_lParamValue3 = other.m_lParamValue3;
    m_strParamName3 = other.m_strParamName3;
    m_pDatabase = other.m_pDatabase;
    m_pDataServer = other.m_pDataServer;
    m_bKeepMainRecord = other.m_bKeepMainRecord;
    requiresResultList_ = other.requiresResultList_;
    m_nParams = other.m_nParams;
    // An open record set stays on the database its result came from. The dao::Recordset base is
    // not assigned anywhere here, so the open result of `other` does not come along.
    if (!IsOpen()) SetDatabase(other.m_pDatabase);
    return *this;
}

// This must run before the source is opened, because OpenSource and OpenDefinition collect the
// parameters from these members through DoFieldExchange. An override that skips the base has to
// fill them itself, or the values of an earlier run are bound.
int Ruk_CGrid::BeforeRecordSetOpen(Ruk_CQueryParameter& qp) {
    m_strParamName1 = qp.m_strParamName1;
    m_lParamValue1 = qp.m_lParamValue1;
    m_strParamText1 = qp.m_strParamText1;
    m_bParamIsText1 = qp.m_bParamIsText1;
    m_strParamName2 = qp.m_strParamName2;
    m_lParamValue2 = qp.m_lParamValue2;
    m_strParamName3 = qp.m_strParamName3;
    m_lParamValue3 = qp.m_lParamValue3;
    return 1;
}

void Ruk_CGrid::DeleteTheDependingRecord(Ruk_CQueryParameter&, int) {}

int Ruk_CGrid::AfterRecordSetOpen(Ruk_CQueryParameter& qp) {
    return requiresResultList_ && qp.m_pResultList == nullptr ? 0 : 1;
}

int Ruk_CGrid::AfterLastRecord(Ruk_CQueryParameter&) { return 1; }

int Ruk_CGrid::_DisplayErrMessageBox(const std::string& text, uint32_t type, uint32_t helpId) {
    (void)helpId;
    if (m_pDataServer && !m_pDataServer->IsAllowedErrorMessage()) return 0;
    return plat::usermsg::MessageBox(text, "Velmora", type);
}

int Ruk_CGrid::ShowMessageDirect(const std::string& text) {
    return plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK);
}

// --- helpers for concrete classes -----------------------------------------------------

void Ruk_CGrid::BindParameters(Ruk_CFieldExchange& fx, int slots, bool firstMayBeText) {
    // Move ignores calls of type param in every operation but Parameters, so a class can call this
    // at the end of DoFieldExchange without disturbing reads, writes or copies.
    fx.SetFieldType(Ruk_CFieldExchange::param);
    if (slots >= 1 && !m_strParamName1.empty()) {
        if (firstMayBeText && m_bParamIsText1)
            fx.Text(m_strParamName1, m_strParamText1);
        else
            fx.Long(m_strParamName1, m_lParamValue1);
    }
    // Each slot is judged by its own name. With slots = 3 and only the first and third named,
    // those two are bound and the empty second one does not stop the third.
    if (slots >= 2 && !m_strParamName2.empty()) fx.Long(m_strParamName2, m_lParamValue2);
    if (slots >= 3 && !m_strParamName3.empty()) fx.Long(m_strParamName3, m_lParamValue3);
    // The type is put back so that columns bound after this call are still treated as columns and
    // not as parameters.
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
}

namespace {

// Every bound column must be a field of the source.
void CheckColumns(Ruk_CGrid& rs, const std::string& source) {
    // The Columns operation only gathers names and reads no value, so the check also works on a
    // source with no records.
    Ruk_CFieldExchange fx(Ruk_CFieldExchange::Columns, &rs);
    rs.DoFieldExchange(fx);
    for (const auto& c : fx.GetColumns())
        if (rs.FindField(c) < 0)
            throw dao::Exception(dao::Exception::kNotFound,
                                 "The field '" + c + "' is not in '" + source + "'.");
}

// Move adds only named parameters, so a class or run without any gives an empty list. No open
// source is needed, since the values come from the members.
dao::Parameters CollectParameters(Ruk_CGrid& rs) {
    Ruk_CFieldExchange fx(Ruk_CFieldExchange::Parameters, &rs);
    rs.DoFieldExchange(fx);
    return fx.GetParameters();
}

}  // namespace

void Ruk_CGrid::OpenSource(const std::string& source, uint8_t sourceKind, const std::string& filter,
                           const std::string& sort) {
    // The parameters are gathered first because the open itself needs them.
    dao::Parameters params = CollectParameters(*this);
    if (sourceKind == RUK_SOURCE_QUERY)
        OpenQuery(source, params, filter, sort);
    else
        OpenTable(source, filter, sort, params);
    // The check needs the opened source's fields. When it throws, the record set is still open;
    // RunCycle and DeleteInfo close it in their handlers, and any other caller has to do the same.
    CheckColumns(*this, source);
}

void Ruk_CGrid::OpenDefinition(const dao::QueryDef& def) {
    OpenQueryDef(def, CollectParameters(*this));
    // A definition without a name would leave the quotes in the error text empty, so a general
    // wording takes its place.
    CheckColumns(*this, def.GetName().empty() ? std::string("query definition") : def.GetName());
}

void Ruk_CGrid::ReadMembers() {
    Ruk_CFieldExchange fx(Ruk_CFieldExchange::Read, this);
    DoFieldExchange(fx);
}

void Ruk_CGrid::ReadMembers(Ruk_CFieldExchange::FieldCache& fields) {
    Ruk_CFieldExchange fx(Ruk_CFieldExchange::Read, this);
    // Each record gets a new exchange, which starts again at entry 0, while the cache outlives it.
    // For a class with three columns, the first record makes three look-ups and the later ones
    // none, as long as the order of requests stays the same.
    fx.UseFieldCache(&fields);
    DoFieldExchange(fx);
}

// skipMissing is left off, so a bound column that the target lacks throws and is not passed over.
void Ruk_CGrid::WriteMembers() {
    Ruk_CFieldExchange fx(Ruk_CFieldExchange::Write, this);
    DoFieldExchange(fx);
}

void Ruk_CGrid::CopyMembersFrom(Ruk_CGrid& other) {
    // Save and Load never touch the record set, so null is enough, and both objects may be closed.
    Ruk_CFieldExchange save(Ruk_CFieldExchange::Save, nullptr);
    other.DoFieldExchange(save);
    Ruk_CFieldExchange load(Ruk_CFieldExchange::Load, nullptr);
    // What moves over is a list of pointers into `other`, not values, so `other` must stay alive
    // and unchanged until the second DoFieldExchange ends. Members pair up by order, not by name:
    // the third one bound there goes into the third one bound here. Parameter slots are not
    // copied.
    load.SavedMembers() = std::move(save.SavedMembers());
    DoFieldExchange(load);
}

// --- reads ------------------------------------------------------------------------------

int Ruk_CGrid::RunCycle(Ruk_CQueryParameter& qp, dao::QueryDef* def, const char* who, bool fieldsOnly) {
    const std::string prefix = std::string("Ruk_CGrid::") + who + ": ";
    try {
        // Any result but 1 stops the run. Nothing has been opened at this point, so there is
        // nothing to close.
        if (BeforeRecordSetOpen(qp) != 1) {
            _DisplayErrMessageBox(prefix + "BeforeRecordSetOpen is FALSE", plat::usermsg::MB_OK, 0);
            return 0;
        }
        if (def) {
            OpenDefinition(*def);
        } else {
            // The query parameter may name another database than the one this object was built
            // with. A ready-made definition carries its own, so that branch sets none.
            SetDatabase(qp.m_pDatabase);
            // The columns alone come from the source with a condition that
            // holds for no row: none is read, nor sorted.
            OpenSource(qp.m_strSource, qp.m_cSourceKind, fieldsOnly ? "0" : "");
        }
        // The hook runs while the source is open and before the first record is read, so an
        // override can look at the fields. From here on each way out has to close the record set.
        if (AfterRecordSetOpen(qp) != 1) {
            _DisplayErrMessageBox(prefix + "AfterRecordSetOpen is FALSE", plat::usermsg::MB_OK, 0);
            Close();
            return 0;
        }
        if (fieldsOnly) {
            Close();
            return 1;
        }
        // The cache holds column positions of this one open source, so it must not outlive the
        // loop or be shared with another source.
        Ruk_CFieldExchange::FieldCache fields;
        // A source without records skips the loop, still calls AfterLastRecord and counts as
        // success.
        while (!IsEOF()) {
            ReadMembers(fields);
            WorkOnTheRecord(qp);
            MoveNext();
        }
        if (AfterLastRecord(qp) != 1) {
            _DisplayErrMessageBox(prefix + "AfterLastRecord is FALSE", plat::usermsg::MB_OK, 0);
            Close();
            return 0;
        }
        Close();
        return 1;
    } catch (const std::exception& e) {
        // Exceptions from the hooks, the open and WorkOnTheRecord all end here as a message and
        // the result 0. Whatever WorkOnTheRecord had already added to the result list stays there,
        // so a caller should not take a filled list as success.
        _DisplayErrMessageBox(Ruk_ErrorText(e), plat::usermsg::MB_OK, 0);
        Close();
        return 0;
    }
}

namespace {

// The query or table definition of a read: a stored query is opened by name,
// a table must exist.
bool OpenDefinitionFor(Ruk_CQueryParameter& qp, dao::QueryDef& def, std::string& error) {
    // For a table only its existence is checked and `def` stays unopened. Errors come back as text
    // so that the read and the delete can each show them before starting their own run.
    try {
        if (!qp.m_pDatabase || !qp.m_pDatabase->IsOpen())
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        if (qp.m_cSourceKind == RUK_SOURCE_QUERY) {
            def.Open(qp.m_strSource);
        } else if (!qp.m_pDatabase->TableExists(qp.m_strSource)) {
            throw dao::Exception(dao::Exception::kNotFound, "The table '" + qp.m_strSource + "' does not exist.");
        }
        return true;
    } catch (const std::exception& e) {
        error = Ruk_ErrorText(e);
        return false;
    }
}

}  // namespace

int Ruk_CGrid::GetInfo(Ruk_CQueryParameter& qp) {
    dao::QueryDef def(qp.m_pDatabase);
    std::string error;
    if (!OpenDefinitionFor(qp, def, error)) {
        _DisplayErrMessageBox(error, plat::usermsg::MB_OK, 0);
        return 0;
    }
    // The definition only proved that the query can be opened. The run is given no definition and
    // opens the source by name.
    int result = RunCycle(qp, nullptr, "GetInfo", false);
    def.Close();
    return result;
}

// WorkOnTheRecord and AfterLastRecord are not called. AfterRecordSetOpen is, so a class that sets
// requiresResultList_ needs a list here too.
int Ruk_CGrid::GetOnlyFieldInfo(Ruk_CQueryParameter& qp) {
    dao::QueryDef def(qp.m_pDatabase);
    std::string error;
    if (!OpenDefinitionFor(qp, def, error)) {
        _DisplayErrMessageBox(error, plat::usermsg::MB_OK, 0);
        return 0;
    }
    int result = RunCycle(qp, nullptr, "GetInfo", true);
    def.Close();
    return result;
}

// The box comes in addition to the one that named the cause. The fixed result 0 lets callers
// return this call directly.
int Ruk_CGrid::ReportFailure(const std::string& source, bool lookUp) {
    const std::string where = Ruk_FormatText(
        lookUp ? "Ruk_CGrid::GetInfoFromSource1 (source: '%s')" : "Ruk_CGrid::GetInfoFromSource (source: '%s')",
        {source});
    _DisplayErrMessageBox(Ruk_FormatString(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {where}), plat::usermsg::MB_OK, 0);
    return 0;
}

int Ruk_CGrid::GetInfoFromSource(Ruk_CObList* list, int32_t value, const std::string& paramName,
                                 const std::string& source, uint8_t sourceKind) {
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = m_pDatabase;
    qp.m_pResultList = list;
    qp.m_strSource = source;
    qp.m_cSourceKind = sourceKind;
    qp.m_strParamName1 = paramName;
    qp.m_lParamValue1 = value;
    m_nParams = qp.GetParameterNb();
    return GetInfo(qp) ? 1 : ReportFailure(source, false);
}

int Ruk_CGrid::GetInfoFromSource(Ruk_CObList* list, int32_t value1, const std::string& paramName1, int32_t value2,
                                 const std::string& paramName2, const std::string& source, uint8_t sourceKind) {
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = m_pDatabase;
    qp.m_pResultList = list;
    qp.m_strSource = source;
    qp.m_cSourceKind = sourceKind;
    qp.m_strParamName1 = paramName1;
    qp.m_lParamValue1 = value1;
    qp.m_strParamName2 = paramName2;
    qp.m_lParamValue2 = value2;
    m_nParams = qp.GetParameterNb();
    return GetInfo(qp) ? 1 : ReportFailure(source, false);
}

int Ruk_CGrid::GetInfoFromSource(Ruk_CObList* list, const std::string& nameColumn,
                                 const std::string& referenceColumn, const std::string& source,
                                 uint8_t sourceKind) {
    // GetInfo takes its argument by reference, so the hooks receive this derived object and can
    // reach the two column names in it.
    Ruk_CLookUpParameter qp;
    qp.m_pDatabase = m_pDatabase;
    qp.m_pResultList = list;
    qp.m_strSource = source;
    qp.m_cSourceKind = sourceKind;
    qp.m_strNameColumn = nameColumn;
    qp.m_strReferenceColumn = referenceColumn;
    m_nParams = qp.GetParameterNb();
    return GetInfo(qp) ? 1 : ReportFailure(source, true);
}

int Ruk_CGrid::GetInfoFromSource(Ruk_CObList* list, const std::string& source, uint8_t sourceKind) {
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = m_pDatabase;
    qp.m_pResultList = list;
    qp.m_strSource = source;
    qp.m_cSourceKind = sourceKind;
    m_nParams = qp.GetParameterNb();
    return GetInfo(qp) ? 1 : ReportFailure(source, false);
}

int Ruk_CGrid::RunDynamic(Ruk_CQueryParameter& qp, dao::QueryDef& def) {
    // This path does not go through OpenDefinitionFor, so the state of the definition is tested
    // here.
    if (!def.IsOpen()) {
        _DisplayErrMessageBox("Ruk_CGrid::GetInfoFromDynamicQuery: the query definition is not open",
                              plat::usermsg::MB_OK, 0);
        return 0;
    }
    // The database, kind and name are taken from the definition, replacing what the caller put in
    // `qp`. They only describe the source to the hooks, because RunCycle opens `def` itself. The
    // definition is left open for its owner.
    qp.m_pDatabase = def.GetDatabase();
    qp.m_cSourceKind = RUK_SOURCE_QUERY;
    qp.m_strSource = def.GetName();
    m_nParams = qp.GetParameterNb();
    return RunCycle(qp, &def, "GetInfoFromDynamicQuery", false);
}

int Ruk_CGrid::GetInfoFromDynamicQuery(Ruk_CObList* list, dao::QueryDef& def) {
    Ruk_CQueryParameter qp;
    qp.m_pResultList = list;
    return RunDynamic(qp, def);
}

int Ruk_CGrid::GetInfoFromDynamicQuery(Ruk_CObList* list, dao::QueryDef& def, int32_t value,
                                       const std::string& paramName) {
    Ruk_CQueryParameter qp;
    qp.m_pResultList = list;
    qp.m_strParamName1 = paramName;
    qp.m_lParamValue1 = value;
    return RunDynamic(qp, def);
}

int Ruk_CGrid::GetInfoFromDynamicQuery(Ruk_CObList* list, dao::QueryDef& def, const std::string& text,
                                       const std::string& paramName) {
    Ruk_CQueryParameter qp;
    qp.m_pResultList = list;
    qp.m_strParamName1 = paramName;
    qp.m_strParamText1 = text;
    // The flag works only for a class that calls BindParameters with firstMayBeText. Any other
    // class binds the first slot as a long, and the text goes unused.
    qp.m_bParamIsText1 = 1;
    return RunDynamic(qp, def);
}

int Ruk_CGrid::GetInfoFromDynamicQuery(Ruk_CObList* list, dao::QueryDef& def, int32_t value1,
                                       const std::string& paramName1, int32_t value2,
                                       const std::string& paramName2) {
    Ruk_CQueryParameter qp;
    qp.m_pResultList = list;
    qp.m_strParamName1 = paramName1;
    qp.m_lParamValue1 = value1;
    qp.m_strParamName2 = paramName2;
    qp.m_lParamValue2 = value2;
    return RunDynamic(qp, def);
}

// --- deletes ----------------------------------------------------------------------------

void Ruk_CGrid::DeleteUnlessGone() {
    try {
        Delete();
    } catch (const dao::Exception& e) {
        // The bare throw passes any other error on with its type intact, so that it reaches
        // DeleteInfo and the whole run fails.
        if (e.Code() != dao::Exception::kRecordDeleted) throw;
    }
}

int Ruk_CGrid::DeleteInfo(Ruk_CQueryParameter& qp, int keepMainRecord) {
    dao::QueryDef def(qp.m_pDatabase);
    std::string error;
    if (!OpenDefinitionFor(qp, def, error)) {
        _DisplayErrMessageBox(error, plat::usermsg::MB_OK, 0);
        return 0;
    }
    int result = 0;
    try {
        // A delete and everything it cascades to go together or not at all.
        dao::Transaction transaction(*qp.m_pDatabase);
        // On refusal `result` is still 0, so control reaches the rollback below with nothing
        // opened.
        if (BeforeRecordSetOpen(qp) != 1) {
            _DisplayErrMessageBox("Ruk_CGrid::DeleteInfo: BeforeRecordSetOpen is FALSE", plat::usermsg::MB_OK, 0);
        } else {
            SetDatabase(qp.m_pDatabase);
            OpenSource(qp.m_strSource, qp.m_cSourceKind);
            while (!IsEOF()) {
                // The members are filled before the cascade, so DeleteTheDependingRecord can use
                // the keys of the record that is about to go.
                ReadMembers();
                DeleteTheDependingRecord(qp, keepMainRecord);
                // The record stays only when both flags are set: keepMainRecord = 1 with
                // m_bKeepMainRecord = 0 still deletes it. The cascade above has run either way, so
                // a kept record loses its dependents.
                if (!(keepMainRecord && m_bKeepMainRecord)) DeleteUnlessGone();
                // The move happens for kept and deleted records alike, otherwise the loop would
                // stay on a kept one forever.
                MoveNext();
            }
            // A source with no matching record gets here directly and succeeds, so deleting
            // nothing is not an error.
            if (AfterLastRecord(qp) == 1) {
                result = 1;
            } else {
                _DisplayErrMessageBox("Ruk_CGrid::DeleteInfo: AfterLastRecord is FALSE", plat::usermsg::MB_OK, 0);
            }
            // The record set is closed before the transaction is settled, whether by commit or by
            // rollback.
            Close();
        }
        if (result)
            transaction.Commit();
        else
            transaction.Rollback();
    } catch (const std::exception& e) {
        // The transaction object belongs to the try block, so it has already been destroyed
        // without a commit when this message is shown.
        _DisplayErrMessageBox(Ruk_ErrorText(e), plat::usermsg::MB_OK, 0);
        Close();
        // The reset is needed because Commit itself can throw after `result` was set to 1.
        result = 0;
    }
    def.Close();
    return result;
}

int Ruk_CGrid::DeleteInfoFromSource(int32_t value, const std::string& paramName, const std::string& source,
                                    uint8_t sourceKind, int keepMainRecord) {
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = m_pDatabase;
    qp.m_strSource = source;
    qp.m_cSourceKind = sourceKind;
    qp.m_strParamName1 = paramName;
    qp.m_lParamValue1 = value;
    m_nParams = qp.GetParameterNb();
    // DeleteInfo has already shown the cause, and the message below adds which source it was.
    if (DeleteInfo(qp, keepMainRecord)) return 1;
    const std::string where = Ruk_FormatText("Ruk_CGrid::DeleteInfoFromSource (source: '%s')", {source});
    _DisplayErrMessageBox(Ruk_FormatString(RUK_STR_IMPOSSIBLE_TO_DELETE, {where}), plat::usermsg::MB_OK, 0);
    return 0;
}

// --- cells --------------------------------------------------------------------------------

std::unique_ptr<Ruk_CFieldValue> Ruk_CGrid::WriteFieldValue(std::vector<Ruk_CFieldValue*>& columnCells,
                                                            const std::string& text) {
    auto cell = std::make_unique<Ruk_CFieldValue>();
    cell->m_strValue = text;
    // The column keeps a bare pointer while the caller owns the cell. Moving the unique_ptr into a
    // row does not change the cell's address, but destroying the cell leaves the column's pointer
    // dangling, so both have to be dropped together.
    columnCells.push_back(cell.get());
    return cell;
}

std::unique_ptr<Ruk_CFieldValue> Ruk_CGrid::WriteFieldValue(std::vector<Ruk_CFieldValue*>& columnCells,
                                                            int32_t longValue) {
    auto cell = std::make_unique<Ruk_CFieldValue>();
    cell->m_lValue = longValue;
    columnCells.push_back(cell.get());
    return cell;
}

// This needs a name of its own: both numeric versions take an int32_t, so overloads could not tell
// m_iValue from m_lValue.
std::unique_ptr<Ruk_CFieldValue> Ruk_CGrid::WriteFieldIntValue(std::vector<Ruk_CFieldValue*>& columnCells,
                                                               int32_t intValue) {
    auto cell = std::make_unique<Ruk_CFieldValue>();
    cell->m_iValue = intValue;
    columnCells.push_back(cell.get());
    return cell;
}

// --- single-row writes -------------------------------------------------------------------

int Ruk_CGrid::WriteOneRow(const std::string& table, const std::string& filter, Ruk_CGrid* row, int32_t* key,
                           const dao::Parameters& filterParams, bool direct) {
    // Two objects can take part: this record set carries out the write, while `from` supplies the
    // bound members.
    Ruk_CGrid* from = row ? row : this;
    const ruk_row::Outcome out = ruk_row::WriteRow(
        *this, m_pDatabase,
        {.table = table,
         .filter = filter,
         .filterParams = filterParams,
         .members = from,
         .reporter = direct ? nullptr : this},
        [from](dao::Recordset& rs, bool) {
            ruk_row::WriteBoundColumns(rs, *from, nullptr, true);
        });
    // On failure `*key` keeps what the caller had in it, so the result has to be checked before
    // the key is used.
    if (out.result == 1 && key) *key = out.key;
    return out.result;
}

int Ruk_CGrid::DeleteHere(Ruk_CQueryParameter& qp, const char* query, const char* subject, int keepMainRecord,
                          const char* name1, int32_t value1, const char* name2, int32_t value2,
                          const char* name3, int32_t value3) {
    // The caller's query parameter gives the database; the source and the
    // parameters are this delete's own.
    Ruk_CQueryParameter own;
    // The fallback also covers a caller whose query parameter was never given a database.
    own.m_pDatabase = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
    own.m_strSource = query;
    own.m_cSourceKind = RUK_SOURCE_QUERY;
    // The first two names must not be null, since a std::string cannot be assigned from a null
    // pointer. An empty string is fine and leaves the slot unbound.
    own.m_strParamName1 = name1;
    own.m_lParamValue1 = value1;
    own.m_strParamName2 = name2;
    own.m_lParamValue2 = value2;
    // The third name may be null and becomes empty, which BindParameters skips, so value3 is then
    // ignored.
    own.m_strParamName3 = name3 != nullptr ? name3 : "";
    own.m_lParamValue3 = value3;
    m_nParams = own.GetParameterNb();
    // The hooks are handed `own`, not the caller's `qp`. The run uses this very object, so its
    // parameter members and its database are replaced by those of this delete.
    if (DeleteInfo(own, keepMainRecord) == 1) return 1;
    ShowMessage(Ruk_FormatString(RUK_STR_IMPOSSIBLE_TO_DELETE, {subject}));
    return 0;
}
