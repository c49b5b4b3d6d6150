#include "database/recordsets/base/testing/Ruk_StoredQueryCheck.h"

#include <gtest/gtest.h>

namespace ruk_test {

std::vector<std::string> BoundColumns(Ruk_CGrid& reader) {
    Ruk_CFieldExchange fx(Ruk_CFieldExchange::Columns, nullptr);
    reader.DoFieldExchange(fx);
    std::vector<std::string> names;
    for (const auto& c : fx.GetColumns())
        names.push_back(
            c.size() >= 2 && c.front() == '[' && c.back() == ']' ? c.substr(1, c.size() - 2) : c);
    return names;
}

void OpenCheckedStoredQuery(dao::Database& db, dao::Recordset& rs, const std::string& query,
                            const dao::Parameters& params, Ruk_CGrid& reader,
                            QueryColumns columns) {
    // The declared parameters are those the record set passes.
    const dao::StoredQuery* stored = db.FindQuery(query);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->parameters.size(), params.size());
    for (size_t i = 0; i < params.size(); ++i) EXPECT_EQ(stored->parameters[i], params[i].name);

    rs.OpenQuery(query, params);
    const std::vector<std::string> bound = BoundColumns(reader);
    if (columns == QueryColumns::Bound)
        ASSERT_EQ(rs.GetFieldCount(), static_cast<int>(bound.size()));
    else
        ASSERT_GE(rs.GetFieldCount(), static_cast<int>(bound.size()));
    for (size_t i = 0; i < bound.size(); ++i)
        EXPECT_EQ(rs.GetFieldInfo(static_cast<int>(i)).name, bound[i]);
}

std::vector<std::string> RecordKeys(dao::Recordset& rs,
                                    const std::function<std::string(const dao::Recordset&)>& key) {
    std::vector<std::string> keys;
    for (; !rs.IsEOF(); rs.MoveNext()) keys.push_back(key(rs));
    return keys;
}

namespace {

void ExpectRecordCount(Ruk_CGrid& reader, const QueryRead& read) {
    SCOPED_TRACE(std::string(read.source) + " " + std::to_string(read.value));
    Ruk_CObList rows;
    ASSERT_EQ(
        reader.GetInfoFromSource(&rows, read.value, read.param, read.source, RUK_SOURCE_QUERY), 1);
    EXPECT_EQ(rows.GetCount(), read.records);
}

}  // namespace

void ExpectRecordCounts(Ruk_CGrid& reader, const std::vector<QueryRead>& reads) {
    for (const QueryRead& read : reads) ExpectRecordCount(reader, read);
}

void ExpectRecordCounts(const std::function<std::unique_ptr<Ruk_CGrid>()>& makeReader,
                        const std::vector<QueryRead>& reads) {
    for (const QueryRead& read : reads) ExpectRecordCount(*makeReader(), read);
}

}  // namespace ruk_test
