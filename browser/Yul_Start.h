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

class CRefInPouPosition;

// The POU source a reference opens: the project folder, the configuration,
// the resource and the POU name with ".stf", each matched in the folders
// without regard to case (the browser keeps names in upper case); empty
// when there is no such file.
std::string Yul_SourceOf(const CRefInPouPosition& ref, const std::string& projectFolder);
