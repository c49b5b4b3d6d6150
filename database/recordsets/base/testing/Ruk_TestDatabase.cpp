/*
 * Builds a database file under the fixture's temporary root and opens the first one; a failed
 * creation becomes a std::runtime_error carrying the text that Ruk_CreateDatabase reported.
 */
#include "database/recordsets/base/testing/Ruk_TestDatabase.h"

#include <stdexcept>

#include "platform/paths/Paths.h"

Ruk_TestDatabase::Ruk_TestDatabase(Ruk_EDatabaseKind kind, const std::string& folder) {
    path_ = CreateAnother(folder, kind);
    db_.Open(path_);
}

std::string Ruk_TestDatabase::CreateAnother(const std::string& folder, Ruk_EDatabaseKind kind) {
    const std::string dir = env_.Path(folder);
    plat::paths::CreateDirectories(dir);
    std::string error;
    if (!Ruk_CreateDatabase(dir, kind, &error)) throw std::runtime_error(error);
    return plat::paths::Join(dir, Ruk_DatabaseFileName(kind));
}
