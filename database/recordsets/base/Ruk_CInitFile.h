#pragma once
// Holds the one settings object of the process for the database library and
// finds the initialisation file ("Tamberl.ini") through it.
//
// The handle and the initialised flag are process-wide; initialisation is
// expected on the main thread before other threads use the library.
#include <string>

#include "database/recordsets/base/Ruk_Object.h"
#include "shared/settings/VelmoraSettings.h"

using Ruk_SettingsHandle = wexlib::SimpleSmartPtr<OPT_CVelmoraSettings>;

class Ruk_CInitFile : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CInitFile)
    // With a handle that holds an object, takes a reference to it and makes
    // it the process-wide handle (releasing the one held before); with a null
    // pointer or an empty handle nothing changes.
    explicit Ruk_CInitFile(Ruk_SettingsHandle* settings = nullptr);

    // First call of the process: makes sure a settings object exists, looks
    // for the initialisation file; 1 with its full path, or 0 with
    // "Ruk_CInitFile::Initialization(): \n" and text 1068. Later calls after
    // a success return 1 and the path without searching again.
    int Initialization(std::string& out);
    // Nine folders of the settings object, in this order: root (kind 7),
    // binaries (10), library (19), temporary (12), help (13), user (14),
    // project (15), template (16), simulation (17). Always 1; the texts stay
    // empty when no settings object exists yet.
    int GetInfoInitFile(std::string& root, std::string& bin, std::string& library, std::string& tmp,
                        std::string& help, std::string& user, std::string& project,
                        std::string& templ, std::string& simul);

    // A new reference to the process-wide settings handle.
    static Ruk_SettingsHandle GetSettings();
    static bool IsInitialized();
    // Empties the handle and clears the flag (for tests).
    static void ResetProcessState();
};
