#pragma once
// Test fixture helpers: a temporary root (plat::testsupport::TestEnv), a new
// project database created from the shipped schema and opened, and a sink
// that collects every message box.
#include <memory>
#include <string>

#include "database/recordsets/base/Ruk_Database.h"
#include "platform/dao/Dao.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"

class Ruk_TestDatabase {
public:
    // Creates `name` (a database of `kind`) under the temporary root and opens it.
    explicit Ruk_TestDatabase(Ruk_EDatabaseKind kind = Ruk_EDatabaseKind::Project,
                              const std::string& folder = "project");

    dao::Database& Db() { return db_; }
    const std::string& Path() const { return path_; }
    plat::testsupport::TestEnv& Env() { return env_; }
    plat::usermsg::CollectingMessages& Messages() { return messages_; }
    // Creates another database of `kind` in `folder` under the same root;
    // returns its path (not opened).
    std::string CreateAnother(const std::string& folder, Ruk_EDatabaseKind kind = Ruk_EDatabaseKind::Project);

private:
    plat::testsupport::TestEnv env_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    std::string path_;
    dao::Database db_;
};
