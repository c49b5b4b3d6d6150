// New project and library databases from the shipped schema.
#include "database/recordsets/base/Ruk_Database.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "database/schema/Ruk_Schema.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"

namespace {

// Every database the process opens works with the project database's schema
// from the moment this library is loaded.
[[maybe_unused]] const bool kSchemaInstalled = (Ruk_InstallSchema(), true);

}  // namespace

const char* Ruk_DatabaseFileName(Ruk_EDatabaseKind kind) {
    switch (kind) {
        case Ruk_EDatabaseKind::StdLibrary:
            return RUK_STD_LIBRARY_DB_NAME;
        case Ruk_EDatabaseKind::CmpLibrary:
            return RUK_CMP_LIBRARY_DB_NAME;
        case Ruk_EDatabaseKind::Project:
        default:
            return RUK_PROJECT_DB_NAME;
    }
}

int Ruk_CreateDatabase(const std::string& path, Ruk_EDatabaseKind kind, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return 0;
    };
    std::string file = plat::paths::IsDirectory(path) ? plat::paths::Join(path, Ruk_DatabaseFileName(kind)) : path;
    if (plat::paths::Exists(file) || plat::paths::FindNoCase(file))
        return fail("The database '" + file + "' already exists.");
    const std::string folder = plat::paths::DirName(file);
    if (!folder.empty() && !plat::paths::IsDirectory(folder))
        return fail("The folder '" + folder + "' does not exist.");

    // Every table goes in, or no file appears: build under a temporary name.
    static std::atomic<int> counter{0};
    const std::string temp = file + ".new-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    auto removeTemp = [&] {
        std::remove(temp.c_str());
        std::remove((temp + "-journal").c_str());
    };
    try {
        dao::Database db;
        db.Create(temp);
        dao::Transaction transaction(db);
        for (const auto& script : dao::BuiltinTableScripts()) {
            try {
                db.Execute(script.sql);
            } catch (const dao::Exception& e) {
                throw dao::Exception(e.Code(), "schema '" + script.family + "': " + e.Description());
            }
        }
        transaction.Commit();
        db.Close();
    } catch (const dao::Exception& e) {
        removeTemp();
        return fail("Could not create '" + file + "': " + e.Description());
    }
    // link() does not replace a file that appeared meanwhile.
    if (::link(temp.c_str(), file.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        removeTemp();
        return fail("Could not create '" + file + "': " + why);
    }
    removeTemp();
    return 1;
}
