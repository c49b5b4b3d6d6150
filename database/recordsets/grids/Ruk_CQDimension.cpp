// The dimension texts of the grids.
#include "database/recordsets/grids/Ruk_CQDimension.h"

#include "platform/usermsg/UserMessages.h"

// Builds the text of an array's ranges from their records. GetDimension and GetFirstPosition both
// go through BuildText, which runs the named query for one reference, lets WorkOnTheRecord collect
// a small object per range, and joins these in the order they were read.
Ruk_CQDimension::Ruk_CQDimension(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
}

void Ruk_CQDimension::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    RUK_BIND_COLUMNS(fx, RUK_CQDIMENSION_COLUMNS);
    fx.SetFieldType(Ruk_CFieldExchange::param);
    // The name has to match the "Symbol" that BuildText passes with the reference.
    fx.Long("Symbol", m_lParamValue1);
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
}

void Ruk_CQDimension::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (!qp.m_pResultList) return;
    auto row = std::make_unique<Ruk_CQDimension>();
    row->m_Start = m_Start;
    row->m_End = m_End;
    qp.m_pResultList->AddTail(std::move(row));
}

// Ranges 1 to 10 and 2 to 5 give "[1..10,2..5]" with `withEnd` and "[1,2]" without. A failed read
// shows `failure` and returns an empty text, which the caller cannot tell from a reference without
// ranges.
std::string Ruk_CQDimension::BuildText(int32_t reference, const std::string& query, bool withEnd,
                                       const char* failure) {
    Ruk_CObList ranges;
    if (!GetInfoFromSource(&ranges, reference, "Symbol", query, RUK_SOURCE_QUERY)) {
        _DisplayErrMessageBox(failure, plat::usermsg::MB_OK, 0);
        return std::string();
    }
    if (ranges.IsEmpty()) return std::string();
    std::string text = "[";
    bool first = true;
    for (auto* range : ranges.OfType<Ruk_CQDimension>()) {
        if (!first) text += ",";
        first = false;
        text += std::to_string(range->m_Start);
        if (withEnd) text += ".." + std::to_string(range->m_End);
    }
    return text + "]";
}

std::string Ruk_CQDimension::GetDimension(int32_t reference, const std::string& query) {
    return BuildText(reference, query, true,
                     "Ruk_CQDimension::_GetDimension : impossible to get the data in the database");
}

std::string Ruk_CQDimension::GetFirstPosition(int32_t reference, const std::string& query) {
    return BuildText(
        reference, query, false,
        "Ruk_CQDimension::GetFirstPosition : impossible to get the data in the database");
}
