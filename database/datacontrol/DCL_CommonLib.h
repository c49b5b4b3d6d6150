#pragma once
// Look-ups that programs started on a project element by name share: the
// projects folder, the references and protection data of a project,
// configuration, resource or POU found by name, the library that holds a
// path, the source file of a POU and the parts of a POU source path.
//
// Every operation is static and reads through the caller's project database
// server. A library reference of 0 stands for the project itself. When
// several rows match a name, the last one listed wins.
//
// POU sources lie in a fixed tree: the project folder (or the folder of an
// attached library), one folder per configuration, one per resource, and
// the POU's file "<name>.stf".
//
// The target linking this theme must also link the record-set library Ruk
// (the rows read are its classes).
#include <cstdint>
#include <string>

class Ruk_IDataServerServices;

class DCL_CCommonLib {
public:
    // Initialises the server's settings and returns the projects folder of
    // the edition with a trailing separator. 0 after a message box when the
    // settings or the folders cannot be read.
    static int ReadIni(Ruk_IDataServerServices* server, std::string& projectsFolder);

    // The project of that name: its reference and stored password, and the
    // library whose folder ends with the name (0 for the project itself).
    // 1 when found; 0 after a message box otherwise.
    static int GetProjectAccData(Ruk_IDataServerServices* server, const std::string& projectName,
                                 int32_t& projectReference, int32_t& libraryReference, std::string& password);
    // The configuration of that name (of project 1 of the library). 1 when
    // found; 0 with the output unchanged otherwise (a failing read is shown).
    static int GetConfAccData(Ruk_IDataServerServices* server, int32_t libraryReference,
                              const std::string& configurationName, int32_t& configurationReference);
    static int GetResAccData(Ruk_IDataServerServices* server, int32_t libraryReference,
                             int32_t configurationReference, const std::string& resourceName,
                             int32_t& resourceReference, std::string& password, int32_t& useProjectPassword);
    static int GetPOUAccData(Ruk_IDataServerServices* server, int32_t libraryReference, int32_t resourceReference,
                             const std::string& pouName, int32_t& pouReference, int16_t& pouType,
                             int32_t& generateDebugInfo, std::string& password, int32_t& useResourcePassword);

    // The reference of the attached library whose folder holds `path` (the
    // folder is a leading part of the path, ending at a separator or at the
    // end); 0 when none.
    static int32_t GetLibraryOfPath(Ruk_IDataServerServices* server, const std::string& path);

    // The source file of a POU: "<root>/<configuration>/<resource>/<POU>.stf"
    // where the root is `projectFolder` for the project's own POUs and the
    // library's folder otherwise. 1 with the POU's name and the path; 0 when
    // a row is missing or a name cannot be a folder or file name.
    static int GetPOUFile(Ruk_IDataServerServices* server, const std::string& projectFolder,
                          int32_t libraryReference, int32_t pouReference, std::string& pouName, std::string& path);

    // Splits "<project folder>/<configuration>/<resource>/<POU>[$n].<ext>"
    // (anything from "::" on ignored; either separator). 1 when the path has
    // an extension; 0 with the outputs unchanged otherwise.
    static int SplitPOUPath(const std::string& path, std::string& projectFolder, std::string& projectFolderName,
                            std::string& configurationName, std::string& resourceName, std::string& pouName);
};
