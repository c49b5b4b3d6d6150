#pragma once
// The project both selectors are tested on: the installation's template
// "prjmonoresource" (Config1 on the simulator target, Resource1) copied
// into the test's temporary root, a connected data server, and helpers
// that add POUs, parameters, variables and types as the dictionary would
// have stored them. Message boxes are collected.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"

namespace seltest {

// The application of the selector tests (made on first use, offscreen).
QApplication& App();
// Runs `act` on the next modal dialog other than `besides` once it is shown
// (the caller then starts the dialog with exec()).
void OnModal(std::function<void(QDialog*)> act, QWidget* besides = nullptr);
// Saves a window's picture as out/artifacts/<name>.png; whether it was written.
bool SaveScreenshot(QWidget& window, const std::string& name);

enum : int32_t { kProgram = 1, kFunction = 2, kFunctionBlock = 3 };
enum : int32_t { kGlobal = 1, kLocal = 2 };
enum : int32_t { kBOOL = 1, kSINT = 2, kDINT = 3, kREAL = 4, kTIME = 5, kSTRING = 6, kINT = 7, kLINT = 8, kBYTE = 15 };

class SelectorTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        App();
        // The operators file where the installation keeps it.
        std::filesystem::create_directories(install_.Folder(10));
        std::filesystem::copy_file(PYX_OPERATORS_FILE, install_.Folder(10) + "/PyxOperators.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        server_ = Server(0);
        ASSERT_EQ(server_->DsConnect(project_, 1, 0, nullptr, nullptr, 1), 1);
        install_.Messages().Clear();
    }
    void TearDown() override { server_.reset(); }

    static std::string N(int64_t v) { return std::to_string(v); }
    void Sql(const std::string& sql) { server_->GetDatabase()->Execute(sql); }
    int32_t Insert(const std::string& sql) {
        Sql(sql);
        return static_cast<int32_t>(server_->GetDatabase()->LastInsertedKey());
    }
    // The first column of the first record ("<none>" without one).
    std::string Query(const std::string& sql) { return ruk_test::QueryText(*server_->GetDatabase(), sql); }
    int32_t AddPOU(const std::string& name, int32_t kind, int32_t resource = 1, int32_t language = 2,
                   int is1499 = 0) {
        const int32_t pou = Insert("INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLanguage, [Order], Is1499) VALUES ('" +
                                   name + "', " + N(resource) + ", " + N(kind) + ", " + N(language) + ", 1, " +
                                   N(is1499) + ")");
        if (kind == kProgram)
            Sql("INSERT INTO Programs (RefPOUs, [Order], RefFather) VALUES (" + N(pou) + ", 1, 0)");
        else if (kind == kFunction)
            Sql("INSERT INTO Functions (RefPOUs, RefDefType) VALUES (" + N(pou) + ", 3)");
        else
            Sql("INSERT INTO [Function blocks] (RefPOUs, RefFather) VALUES (" + N(pou) + ", 0)");
        return pou;
    }
    int32_t AddParameter(int32_t pou, const std::string& name, int32_t direction, int32_t order, int32_t type,
                         int32_t instance = 1, const std::string& init = "") {
        return Insert(
            "INSERT INTO [Functions and FB Parameters] (RefPOUs, Name, ShortName, RefParDirection, [Order], RefDefType, "
            "RefParamInstance, InitValue) VALUES (" +
            N(pou) + ", '" + name + "', '" + name + "', " + N(direction) + ", " + N(order) + ", " + N(type) + ", " +
            N(instance) + ", '" + init + "')");
    }
    void AddParameterDimension(int32_t parameter, int32_t start, int32_t end) {
        Sql("INSERT INTO [FFB parameters dimension] (RefParameter, Start, [End], [Order]) VALUES (" +
                   N(parameter) + ", " + N(start) + ", " + N(end) + ", 1)");
    }
    int32_t AddVariable(int32_t owner, int32_t scope, const std::string& name, int32_t type, int32_t instance = 1,
                        const std::string& alias = "", int32_t direction = 3, const std::string& wiring = "") {
        return Insert(
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
            "RefDirection, RefGroup, Wiring, Alias, [Order]) VALUES ('" +
            name + "', " + N(instance) + ", " + N(owner) + ", " + N(scope) + ", " + N(type) + ", 3, " + N(direction) +
            ", 0, '" + wiring + "', '" + alias + "', 1)");
    }
    void AddDimension(int32_t symbol, int32_t start, int32_t end, int32_t order) {
        Sql("INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) VALUES (" + N(symbol) + ", " +
                   N(start) + ", " + N(end) + ", " + N(order) + ")");
        Sql("UPDATE Symbols SET HasDimension = 1 WHERE RefSymbols = " + N(symbol));
    }
    int32_t AddType(const std::string& name, int32_t kind, int32_t elementType = 0) {
        return Insert("INSERT INTO \"Definition type\" (Name, RefDataType, RefDefType1, RefLibrary) VALUES ('" + name +
                      "', " + N(kind) + ", " + N(elementType) + ", 0)");
    }
    void AddArrayBounds(int32_t array, int32_t start, int32_t end, int32_t order) {
        Sql("INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (" + N(array) +
                   ", " + N(start) + ", " + N(end) + ", " + N(order) + ")");
    }
    void AddField(int32_t structure, const std::string& name, int32_t type, int32_t order) {
        Sql("INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\") VALUES (" + N(structure) + ", '" +
                   name + "', " + N(type) + ", " + N(order) + ")");
    }
    // The source path of a POU of Config1/Resource1.
    std::string PouPath(const std::string& pou) const { return project_ + "/Config1/Resource1/" + pou + ".stf"; }

    std::unique_ptr<Ruk_CDataServer> server_;
};

}  // namespace seltest
