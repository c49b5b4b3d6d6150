#pragma once
// The conversion of a generation-3 project into a library project and a
// project of this workbench, on a worker thread. The converter (an outside
// program, configurable) exports the old library and project as files; the
// thread then asks the main frame, step by step and in the user-interface
// thread, to create the projects, import their definitions and resources,
// set their target, build the library and make it a dependency.
//
// The thread never touches the project model: each step is a blocking call
// into the user-interface thread, except the build, which is requested and
// awaited on the "BUILD_DONE" event. Escape pressed in the user-interface
// thread while the conversion runs stops it before its next step.
#include <QObject>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

// The main frame's services of the conversion, each served in the
// user-interface thread; the numbers are those of the frame's requests.
class Zam_IImportFrame {
public:
    virtual ~Zam_IImportFrame() = default;
    struct NewProject {
        std::string name, folder, description, templateName;
    };
    // 0x6E0: creates and opens the project without asking.
    virtual void CreateProject(const NewProject& project) = 0;
    // 0x6E1: imports a resource exchange file into the open project;
    // non-zero when that failed.
    virtual int ImportResourceFile(const std::string& file) = 0;
    // 0x6E3: adds the library of database `database` as a dependency.
    virtual void AddDependency(const std::string& database) = 0;
    // 0x6E6: gives every configuration the target `target`; false when the
    // target did not turn up.
    virtual bool SetTarget(const std::string& target) = 0;
    // 0x44A: starts the build of the open project; its end signals
    // "BUILD_DONE".
    virtual void StartBuild() = 0;
    // The error count of the last build.
    virtual int BuildErrors() = 0;
    virtual bool HasArchitectureDocument() = 0;
    // The target definitions of `file`, overwriting or not; 0 on failure.
    virtual int ImportTargetDefinitions(const std::string& file, bool overwrite) = 0;
    // Deletes the resource the template brought.
    virtual void DeleteTemplateResource() = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
};

// The request numbers of the frame's services, as the conversion sends them.
enum : int {
    ZAM_IMPORT_CREATE_PROJECT = 0x6E0,
    ZAM_IMPORT_RESOURCE_FILE = 0x6E1,
    ZAM_IMPORT_ADD_DEPENDENCY = 0x6E3,
    ZAM_IMPORT_SET_TARGET = 0x6E6,
    ZAM_IMPORT_BUILD = 0x44A,
};

namespace zam_import {

// The converter program: the variable VELMORA_GEN3_CONVERTER when set, else
// "KOB.exe" in `binFolder`; empty when it is not there or cannot be run.
std::string FindConverter(const std::string& binFolder);
// The text the import dialog shows without a converter.
inline constexpr const char* kConverterNotAvailable =
    "The Velmora 3 project converter is not available.";
// The checks of the dialog and of the conversion alike.
inline constexpr const char* kInvalidWorkbench = "The Velmora 3 workbench path is invalid.";
inline constexpr const char* kInvalidProject = "Velmora 3 project to convert have invalid path and/or name.";

// The stop request of the conversion (Escape in the user-interface thread).
bool IsImportCancelled();
void SetImportCancelled(bool cancelled);

}  // namespace zam_import

class Zam_CThreadImportVmo3 {
public:
    struct Settings {
        std::string converter;        // the converter program
        std::string workbenchFolder;  // the old workbench's folder
        std::string exportFolder;     // where the converter leaves the project's files
        std::string projectName;
        std::string libraryFileName;
        std::string targetName;
        std::string libraryFolder;   // the installation's projects folder
        std::string templateFolder;  // the installation's project templates
        std::string projectTemplate;
        std::string libraryTemplate;
        std::string option;  // "TRUE": overwrite the target definitions
    };
    // `frame` is served in the thread that constructs the object.
    Zam_CThreadImportVmo3(Settings settings, Zam_IImportFrame& frame);
    // Waits for the conversion's end.
    ~Zam_CThreadImportVmo3();
    void Start();
    bool IsFinished() const { return m_finished; }
    void Join();
    // The conversion itself (on the worker thread); 1 in every case.
    int Run();

private:
    bool RunConverter(const char* argument);
    bool Stopped() const { return zam_import::IsImportCancelled(); }
    template <class F>
    auto Send(F&& call);
    bool ImportDefinitions(const std::string& file, bool templateUsed);

    Settings m_settings;
    Zam_IImportFrame& m_frame;
    std::unique_ptr<QObject> m_uiContext;
    std::unique_ptr<QObject> m_escapeFilter;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
    bool m_toolSucceeded = true;
    bool m_libraryTemplateUsed = false;
    bool m_projectTemplateUsed = false;
    bool m_overwrite = false;
    bool m_targetFailed = false;
};
