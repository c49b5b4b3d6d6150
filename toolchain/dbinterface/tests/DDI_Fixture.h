#pragma once
// A project made from the installation's template "prjmonoresource"
// (Config1 on the simulator target, Resource1), libraries made from the
// library template, SQL helpers that fill them, and a compiler database
// interface with the build's message file and a collecting output sink.
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/core/tests/TovMessageFile.h"

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline const std::string& kDdiMessageFile = kMessageFile;

// SQL writers of one database file (the project's or a library's).
class DDI_Sql {
public:
    explicit DDI_Sql(std::string databasePath) : m_path(std::move(databasePath)) {}

    // Runs the writes that follow on one connection in one transaction until
    // EndBatch: each write alone opens the file and loads its stored queries,
    // which makes a generated project of thousands of rows take minutes.
    void BeginBatch() {
        m_batch = std::make_shared<dao::Database>();
        m_batch->Open(m_path);
        m_batch->BeginTrans();
    }
    void EndBatch() {
        m_batch->CommitTrans();
        m_batch.reset();
    }

    void Run(const std::string& sql) const {
        if (m_batch)
            m_batch->Execute(sql);
        else
            ruk_test::ServerTestInstall::Execute(m_path, sql);
    }
    // Inserts a row and returns its generated key.
    int32_t Insert(const std::string& sql) const {
        if (m_batch) {
            m_batch->Execute(sql);
            return static_cast<int32_t>(m_batch->LastInsertedKey());
        }
        dao::Database db;
        db.Open(m_path);
        db.Execute(sql);
        return static_cast<int32_t>(db.LastInsertedKey());
    }
    static std::string Q(const std::string& text) { return "'" + text + "'"; }
    static std::string N(int64_t n) { return std::to_string(n); }

    int32_t AddResource(int32_t configuration, const std::string& name, int32_t number,
                        const std::string& password = "", int32_t useProjectPassword = 0) const {
        return Insert("INSERT INTO Resources (RefConfiguration, Name, ResourceNb, Password, UseProjectPassword) "
                      "VALUES (" + N(configuration) + ", " + Q(name) + ", " + N(number) + ", " + Q(password) + ", " +
                      N(useProjectPassword) + ")");
    }
    // A POU with its kind row: programs (type 1) get a Programs row,
    // function blocks (3) a Function blocks row, functions (2) a Functions
    // row with a result of `resultType`.
    int32_t AddPou(int32_t resource, const std::string& name, int32_t type, int32_t language, int32_t order,
                   int32_t father = 0, const std::string& password = "", int32_t useResPassword = 0,
                   int32_t localization = 4, int32_t resultType = 3) const {
        const int32_t pou = Insert(
            "INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, \"Order\", Password, "
            "UseResPassword) VALUES (" + Q(name) + ", " + N(resource) + ", " + N(type) + ", " + N(language) + ", " +
            N(localization) + ", " + N(order) + ", " + Q(password) + ", " + N(useResPassword) + ")");
        if (type == 1)
            Run("INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (" + N(pou) + ", " + N(order) + ", " +
                N(father) + ")");
        else if (type == 3)
            Run("INSERT INTO \"Function blocks\" (RefPOUs, \"Order\", RefFather) VALUES (" + N(pou) + ", " +
                N(order) + ", " + N(father) + ")");
        else if (type == 2)
            Run("INSERT INTO Functions (RefPOUs, RefDefType) VALUES (" + N(pou) + ", " + N(resultType) + ")");
        return pou;
    }
    int32_t AddParameter(int32_t pou, const std::string& name, int32_t type, int32_t direction, int32_t order,
                         int32_t instance = 1, int32_t library = 0) const {
        return Insert("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, "
                      "\"Order\", RefParamInstance, RefLibrary) VALUES (" + N(pou) + ", " + Q(name) + ", " + N(type) +
                      ", " + N(direction) + ", " + N(order) + ", " + N(instance) + ", " + N(library) + ")");
    }
    void AddParameterDimension(int32_t parameter, int32_t start, int32_t end, int32_t order) const {
        Run("INSERT INTO \"FFB parameters dimension\" (RefParameter, Start, \"End\", \"Order\") VALUES (" +
            N(parameter) + ", " + N(start) + ", " + N(end) + ", " + N(order) + ")");
    }
    int32_t AddType(const std::string& name, int32_t dataType, int32_t element = 0, int32_t library = 0,
                    int32_t access = 1, int32_t order = 100) const {
        return Insert("INSERT INTO \"Definition type\" (Name, RefDataType, RefDefType1, RefLibrary, RefTypeAccess, "
                      "\"Order\") VALUES (" + Q(name) + ", " + N(dataType) + ", " + N(element) + ", " + N(library) +
                      ", " + N(access) + ", " + N(order) + ")");
    }
    void AddArrayBounds(int32_t array, int32_t start, int32_t end, int32_t order) const {
        Run("INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (" + N(array) +
            ", " + N(start) + ", " + N(end) + ", " + N(order) + ")");
    }
    void AddField(int32_t structure, const std::string& name, int32_t type, int32_t order, int32_t library = 0) const {
        Run("INSERT INTO Fields (RefDefType, Name, RefDefType1, \"Order\", RefLibrary) VALUES (" + N(structure) +
            ", " + Q(name) + ", " + N(type) + ", " + N(order) + ", " + N(library) + ")");
    }
    // A variable: scope 1 global of a resource, 2 local of a POU.
    int32_t AddVariable(const std::string& name, int32_t owner, int32_t scope, int32_t type, int32_t direction = 3,
                        int32_t instance = 1, int32_t hasDimension = 0, int32_t library = 0) const {
        return Insert("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
                      "RefDirection, HasDimension, RefLibrary) VALUES (" + Q(name) + ", " + N(instance) + ", " +
                      N(owner) + ", " + N(scope) + ", " + N(type) + ", 3, " + N(direction) + ", " + N(hasDimension) +
                      ", " + N(library) + ")");
    }
    void AddVariableDimension(int32_t symbol, int32_t start, int32_t end, int32_t order) const {
        Run("INSERT INTO Dimension (RefSymbols, Start, \"End\", \"Order\") VALUES (" + N(symbol) + ", " + N(start) +
            ", " + N(end) + ", " + N(order) + ")");
    }
    void AddDefine(const std::string& name, const std::string& text) const {
        Run("INSERT INTO Defines (Name, Define) VALUES (" + Q(name) + ", " + Q(text) + ")");
    }

private:
    std::string m_path;
    std::shared_ptr<dao::Database> m_batch;
};

class DDI_Fixture : public ruk_test::ServerProjectTest {
protected:
    DDI_Fixture() {
        errors.SetErrorFilePath(kDdiMessageFile);
        ddi.SetMessageService(&errors);
    }

    // A library made from the library template and listed in the project;
    // returns its reference.
    int32_t AddLibrary(const std::string& folder) {
        libraryPaths.push_back(install_.MakeLibrary(folder));
        return ruk_test::ServerTestInstall::ListLibrary(project_, libraryPaths.back() + "/PrjLibrary.mdb");
    }
    DDI_Sql Library(size_t i) const { return DDI_Sql(libraryPaths.at(i) + "/PrjLibrary.mdb"); }

    // The symbol build of a POU (`pou` > 0) or a resource into the given
    // tables, for the simulator target (target 1).
    static DDI_CDbInterface::SymbolBuild SimulatorBuild(cls_gclb0tsy& types, cls_gclb0tsy& symbols,
                                                        cls_gclb0tsy& blocks, int32_t pou, int32_t resource,
                                                        const std::string& source) {
        DDI_CDbInterface::SymbolBuild b;
        b.types = &types;
        b.symbols = &symbols;
        b.blocks = &blocks;
        b.pou = pou;
        b.resource = resource;
        b.sourceName = source;
        b.resourceTarget = 1;
        b.simulatorTarget = 1;
        b.targetName = DDI_SIMULATOR_TARGET;
        return b;
    }

    bool Open() {
        int32_t hasLibraries = 0, status = 0;
        return ddi.OpenProject(project_, &sink, hasLibraries, status) == 1;
    }
    // The lines posted for message `number` of module 5.
    std::vector<std::string> Lines(int32_t number) const {
        std::vector<std::string> out;
        for (const auto& line : sink.lines)
            if (line.module == ddi_msg::MODULE_DATABASE && line.number == number) out.push_back(line.text);
        return out;
    }

    DDI_Sql project{project_ + "/PrjLibrary.mdb"};
    std::vector<std::string> libraryPaths;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    DDI_CDbInterface ddi;
};
