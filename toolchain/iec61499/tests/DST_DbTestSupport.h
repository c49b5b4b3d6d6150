/*
 * Reads single values from the PrjLibrary.mdb of a project folder: Scalar opens the database
 * itself on each call, while Text hands the path on to ruk_test::QueryText.
 */
#pragma once
// A value read from a test project's database.
#include <cstdint>
#include <string>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"

namespace dst_test {

inline int64_t Scalar(const std::string& projectFolder, const std::string& sql) {
    dao::Database db;
    db.Open(projectFolder + "/PrjLibrary.mdb");
    return ruk_test::QueryScalar(db, sql, ruk_test::NullScalar::Value);
}

inline std::string Text(const std::string& projectFolder, const std::string& sql) {
    return ruk_test::QueryText(projectFolder + "/PrjLibrary.mdb", sql);
}

}  // namespace dst_test
