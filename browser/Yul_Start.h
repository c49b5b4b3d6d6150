#pragma once
// Opening the browser on a project.
#include <string>

class QWidget;
class Ruk_CDataServer;

// Opens the browser window of the project (of one resource when
// `singleResource`, "CONF\RES\RES.brw", is not empty) on the caller's
// connected server, which must stay connected while the window lives; the
// window deletes itself when closed. Its browse files are read at once.
QWidget* Yul_OpenBrowser(Ruk_CDataServer& server, const std::string& projectFolder,
                         const std::string& singleResource = {}, QWidget* parent = nullptr);
