#pragma once
// The project the binding model is tested on: the installation's "Sample"
// (Config1 on the simulator target 1 with Res1 and Res2) copied into the
// test's temporary root, with the networks a binding can use: LocalNet (1,
// local, parameters Period and Mode), Ethernet (2, distributed, parameter
// Timeout) and Serial (3, local but not for bindings), all offered by the
// target; and the resource link Res1 -> Res2 (1). A model of that link is
// set up as the binding dialog sets it up. Message boxes are collected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bindings/Fum/Fum_CBinding.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"

namespace fumtest {

enum : int32_t { kRes1 = 1, kRes2 = 2, kConfig1 = 1, kLink12 = 1 };
enum : int32_t { kLocalNet = 1, kEthernet = 2, kSerial = 3 };
enum : int32_t { kGlobal = 1, kLocal = 2 };
enum : int32_t { kBOOL = 1, kSINT = 2, kDINT = 3, kTIME = 5, kSTRING = 6, kINT = 7 };
// Variables of the sample.
enum : int32_t { kCount = 1, kMaxCount = 2, kWrapped = 3, kLamp2 = 11, kPeriod2 = 12 };
enum : int32_t { kCounter = 101, kBlinker = 102, kMain = 122 };

class FumTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<Ruk_CDataServer>(0, &install_.Settings());
        ASSERT_EQ(server_->DsConnect(project_, 1, 0, nullptr, nullptr, 1), 1);
        Sql("DELETE FROM Network");
        Sql("DELETE FROM NetworkList");
        Sql("DELETE FROM VarNetPara");
        Sql("INSERT INTO Network (RefNet, Name, LocalNet, DistributedNet, UsedForBinding) VALUES "
            "(1, 'LocalNet', 1, 0, 1), (2, 'Ethernet', 0, 1, 1), (3, 'Serial', 1, 0, 0)");
        Sql("INSERT INTO NetworkList (RefTarget, RefNet) VALUES (1, 1), (1, 2), (1, 3)");
        // Formats: 3 a 32-bit number; access 1 writable, 2 read-only.
        Sql("INSERT INTO VarNetPara (RefVarNetPara, Name, RefNet, Number, RefFormat, \"Default\", "
            "RefAccess, "
            "SingleTextLine) VALUES (11, 'Period', 1, 1, 3, '100', 1, 'Period in ms'), "
            "(12, 'Mode', 1, 2, 3, '0', 2, 'Fixed mode'), (21, 'Timeout', 2, 1, 3, '500', 1, "
            "'Timeout in ms')");
        AddResourceLink(kLink12, kRes1, kRes2);
        SetUpModel(model_, kRes1, "Res1", kRes2, "Res2");
        install_.Messages().Clear();
    }
    void TearDown() override { server_.reset(); }

    // The model of the link producer -> consumer of Config1 as the binding
    // dialog puts it together.
    void SetUpModel(Fum_CBinding& model, int32_t producer, const std::string& producerName,
                    int32_t consumer, const std::string& consumerName) {
        model.PutDataServer(server_.get());
        model.PutPrjData("Sample", 1);
        model.PutConfigSrcNameAndRef("Config1", kConfig1);
        model.PutConfigDestNameAndRef("Config1", kConfig1);
        model.PutResSrcNameAndRef(producerName, producer);
        model.PutResDestNameAndRef(consumerName, consumer);
        model.GetRefOfResLink(1, producerName, consumerName);
    }

    static std::string N(int64_t v) { return std::to_string(v); }
    void Sql(const std::string& sql) { server_->GetDatabase()->Execute(sql); }
    int32_t Insert(const std::string& sql) {
        Sql(sql);
        return static_cast<int32_t>(server_->GetDatabase()->LastInsertedKey());
    }
    std::string Query(const std::string& sql) {
        return ruk_test::QueryText(*server_->GetDatabase(), sql);
    }
    void AddResourceLink(int32_t key, int32_t from, int32_t to) {
        Sql("INSERT INTO \"Resource links\" (RefResourceLink, RefStartResource, RefDesResource, "
            "RefNet) VALUES (" +
            N(key) + ", " + N(from) + ", " + N(to) + ", 1)");
    }
    int32_t AddResource(const std::string& name, int32_t number, int32_t configuration = kConfig1) {
        return Insert("INSERT INTO Resources (RefConfiguration, Name, ResourceNb) VALUES (" +
                      N(configuration) + ", '" + name + "', " + N(number) + ")");
    }
    int32_t AddVariable(int32_t owner, int32_t scope, const std::string& name, int32_t type,
                        int32_t direction = 3, int32_t stringSize = 0) {
        return Insert(
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
            "RefAttribute, "
            "RefDirection, StringSize, [Order]) VALUES ('" +
            name + "', 1, " + N(owner) + ", " + N(scope) + ", " + N(type) + ", 3, " + N(direction) +
            ", " + N(stringSize) + ", 9)");
    }
    // Gives the variable one more dimension [start..end].
    void AddDimension(int32_t symbol, int32_t start, int32_t end) {
        const std::string order =
            Query("SELECT COUNT(*) + 1 FROM Dimension WHERE RefSymbols = " + N(symbol));
        Sql("INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) VALUES (" + N(symbol) +
            ", " + N(start) + ", " + N(end) + ", " + order + ")");
        Sql("UPDATE Symbols SET HasDimension = 1 WHERE RefSymbols = " + N(symbol));
    }
    int32_t AddBinding(int32_t producer, int32_t consumer, int32_t network = kLocalNet,
                       int32_t link = kLink12) {
        return Insert(
            "INSERT INTO \"Exchange data\" (RefSymbolSrc, RefSymbolDest, RefNet, RefResourceLink) "
            "VALUES (" +
            N(producer) + ", " + N(consumer) + ", " + N(network) + ", " + N(link) + ")");
    }
    void AddErrorRow(int32_t symbol, int32_t resource, int32_t network, int32_t producer) {
        Sql("INSERT INTO \"Binding error symbols\" (RefSymbols, RefResource, RefNet, "
            "RefProdResource) VALUES (" +
            N(symbol) + ", " + N(resource) + ", " + N(network) + ", " + N(producer) + ")");
    }
    // Makes every insert into `table` fail, as a full disk would.
    void RefuseInserts(const std::string& table) {
        Sql("CREATE TRIGGER refuse_insert BEFORE INSERT ON \"" + table +
            "\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const auto& entry : install_.Messages().Entries()) texts.push_back(entry.text);
        return texts;
    }

    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    // The sample's database where the installation keeps it, beside the
    // folders of its configuration and resources.
    std::string project_ = install_.MakeProject("Projects/Sample", "../Sample");
    std::unique_ptr<Ruk_CDataServer> server_;
    Fum_CBinding model_;
};

}  // namespace fumtest
