#pragma once
// The fixture of the network, parameter, type and name tests: a copy of the
// installation's project template "prjmonoresource" (configuration 1
// "Config1" on the simulator target 1, resource 1 "Resource1") in a
// temporary folder, connected through a data server without hooks. Message
// boxes are collected (answers can be scripted).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"

class Ruk_DsTypesTest : public ::testing::Test {
public:
    void SetUp() override {
        namespace fs = std::filesystem;
        project_ = env_.Path("Prj/Types");
        fs::create_directories(project_);
        fs::copy(std::string(VELMORA_INSTALL_ROOT) + "/Documents/Brimstead Velmora/Velmora 5.2/Prj/Tpl/prjmonoresource",
                 project_, fs::copy_options::recursive);
        server_ = std::make_unique<Ruk_CDataServer>(0);
        ASSERT_EQ(server_->DsConnect(project_, Ruk_CConnection::kProjectDatabase, 0, nullptr, nullptr, 0), 1);
        messages_.Clear();
    }

    void TearDown() override { server_.reset(); }

    Ruk_CDataServer& Server() { return *server_; }
    dao::Database& Db() { return *server_->GetDatabase(); }

    void Sql(const std::string& sql) { Db().Execute(sql); }
    // The first column of the first record, or -1 / "<none>" without one.
    int64_t Scalar(const std::string& sql) {
        return ruk_test::QueryScalar(Db(), sql, ruk_test::NullScalar::Value);
    }
    std::string Text(const std::string& sql) { return ruk_test::QueryText(Db(), sql); }
    // Every record of the first column joined with ",".
    std::string Column(const std::string& sql) { return ruk_test::QueryColumn(Db(), sql, ","); }

    // A user type of the project; returns its key.
    int32_t AddType(const std::string& name, int32_t kind, int32_t elementType = 0, int32_t elementLibrary = 0) {
        Sql("INSERT INTO \"Definition type\" (Name, RefDataType, RefDefType1, RefLibrary) VALUES ('" + name + "', " +
            std::to_string(kind) + ", " + std::to_string(elementType) + ", " + std::to_string(elementLibrary) + ")");
        return static_cast<int32_t>(Db().LastInsertedKey());
    }
    int32_t AddField(int32_t structure, const std::string& name, int32_t type, int32_t order) {
        Sql("INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\") VALUES (" + std::to_string(structure) +
            ", '" + name + "', " + std::to_string(type) + ", " + std::to_string(order) + ")");
        return static_cast<int32_t>(Db().LastInsertedKey());
    }
    void AddArrayBounds(int32_t array, int32_t start, int32_t end, int32_t order) {
        Sql("INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (" +
            std::to_string(array) + ", " + std::to_string(start) + ", " + std::to_string(end) + ", " +
            std::to_string(order) + ")");
    }

    // A file below the project folder (folders made), and whether it exists.
    void Touch(const std::string& relative) {
        const std::filesystem::path path = project_ + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "COMPILED\r\n";
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(project_ + "/" + relative); }

    plat::testsupport::TestEnv env_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    std::string project_;
    std::unique_ptr<Ruk_CDataServer> server_;
};
