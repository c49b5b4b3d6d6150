#pragma once
// The application of the workbench's tests started with its main window on
// the sample project of a test installation, its messages going to `sink`.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/tests/ZamTestSupport.h"

namespace zamtest {

// The started application (given the command line `arguments`); none when
// the start failed.
inline std::unique_ptr<CZamApp> StartOnSample(Installation& install, plat::usermsg::IUserMessages& sink,
                                              const std::vector<std::string>& arguments = {}) {
    plat::profile::WriteString(install.TamberlIni(), "Settings", "Project", install.SampleDatabase());
    auto app = std::make_unique<CZamApp>();
    app->SetHeadless(&sink);
    app->SetShowWindow(true);
    if (app->InitInstance(arguments) != 1) return nullptr;
    return app;
}

// The sample's programs carry order 0, which the model reads as nested
// programs; this gives them their places at the top. True when written.
inline bool PlaceSampleProgramsAtTop(Installation& install) {
    sqlite3* db = nullptr;
    bool written = sqlite3_open(install.SampleDatabase().c_str(), &db) == SQLITE_OK &&
                   sqlite3_exec(db, "UPDATE POUs SET \"Order\" = 1 WHERE RefPOUs IN (101, 102)", nullptr, nullptr,
                                nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return written;
}

}  // namespace zamtest
