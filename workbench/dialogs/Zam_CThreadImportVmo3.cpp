#include "workbench/dialogs/Zam_CThreadImportVmo3.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/text/Text.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/launch/Zam_ProcessRecord.h"

namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_bImportCancelled{false};

const char* const kEmptyLibraryTemplate = "EmptyLibmonoresource";
const char* const kEmptyProjectTemplate = "EmptyPrjmonoresource";

const char* const kEncrypted =
    "Error: At least one file is encrypted in the Velmora 3 library/project to convert. \n"
    "Execute KOB.exe manually for more information on the encrypted file.";
const char* const kProjectExportFailed = "Exportation of project from KOB.exe failed.";
const char* const kLibraryExportFailed = "Exportation of librarie from KOB.exe failed.";
const char* const kBuildErrors =
    "There have been errors in the compilation due to unsupported features. These will need to be "
    "changed manually. Do you want to continue the importation?";
const char* const kTargetFailed = "Setting VELMORA3 target has failed.";
const char* const kConversionFailed = "An error occurred during Velmora 3 project conversion.";
const char* const kStoppedByUser = "Conversion of Velmora 3 project stopped by user.";

// Escape going down anywhere in the user-interface thread asks the
// conversion to stop.
class EscapeFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            zam_import::SetImportCancelled(true);
        return QObject::eventFilter(watched, event);
    }
};

std::string PathJoin(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

}  // namespace

namespace zam_import {

std::string FindConverter(const std::string& binFolder) {
    std::string program;
    if (const char* configured = std::getenv("VELMORA_GEN3_CONVERTER"); configured && *configured)
        program = configured;
    else
        program = PathJoin(binFolder, "KOB.exe");
    return zam_process::IsRunnable(program) ? program : std::string();
}

bool IsImportCancelled() { return g_bImportCancelled.load(); }
void SetImportCancelled(bool cancelled) { g_bImportCancelled.store(cancelled); }

}  // namespace zam_import

Zam_CThreadImportVmo3::Zam_CThreadImportVmo3(Settings settings, Zam_IImportFrame& frame)
    : m_settings(std::move(settings)), m_frame(frame), m_uiContext(std::make_unique<QObject>()) {
    m_libraryTemplateUsed = !m_settings.libraryTemplate.empty();
    m_projectTemplateUsed = !m_settings.projectTemplate.empty();
    m_overwrite = m_settings.option == "TRUE";
}

Zam_CThreadImportVmo3::~Zam_CThreadImportVmo3() { Join(); }

void Zam_CThreadImportVmo3::Start() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        m_escapeFilter = std::make_unique<EscapeFilter>();
        app->installEventFilter(m_escapeFilter.get());
    }
    m_thread = std::thread([this] {
        // The conversion runs at idle priority (this thread's own nice
        // value on Linux); the user-interface thread keeps its own.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        Run();
        m_finished = true;
    });
}

void Zam_CThreadImportVmo3::Join() {
    if (m_thread.joinable()) m_thread.join();
    if (m_escapeFilter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_escapeFilter.get());
    m_escapeFilter.reset();
}

template <class F>
auto Zam_CThreadImportVmo3::Send(F&& call) {
    using Result = decltype(call());
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(m_uiContext.get(), std::forward<F>(call),
                                  Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            m_uiContext.get(), [&] { result = call(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

bool Zam_CThreadImportVmo3::RunConverter(const char* argument) {
    m_toolSucceeded = true;
    Zam_SProcessInfo record;
    std::string error;
    if (!zam_process::Start(m_settings.converter, {argument}, {}, record, &error)) {
        Send([&] { m_frame.ShowMessage(error); });
        m_toolSucceeded = false;
        return false;
    }
    while (zam_process::StillRunsAfter(record, 200)) {
    }
    // The exit code; a signal's end counts as a failed run.
    const int code = record.exitStatus;
    if (code == 1) return true;
    const bool project = std::string(argument) == "PRJ";
    const char* text = code == 2 ? kEncrypted : project ? kProjectExportFailed : kLibraryExportFailed;
    Send([&] { m_frame.ShowMessage(text); });
    m_toolSucceeded = false;
    return false;
}

bool Zam_CThreadImportVmo3::ImportDefinitions(const std::string& file, bool templateUsed) {
    const bool overwrite = templateUsed && !m_overwrite;
    return Send([&] {
        return m_frame.HasArchitectureDocument() &&
               m_frame.ImportTargetDefinitions(file, overwrite) != 0;
    });
}

int Zam_CThreadImportVmo3::Run() {
    zam_import::SetImportCancelled(false);
    m_targetFailed = false;
    const Settings& s = m_settings;
    std::error_code ec;
    if (s.workbenchFolder.empty() || !fs::is_directory(s.workbenchFolder, ec)) {
        Send([&] { m_frame.ShowMessage(zam_import::kInvalidWorkbench); });
        return 1;
    }
    if (s.projectName.empty()) {
        Send([&] { m_frame.ShowMessage(zam_import::kInvalidProject); });
        return 1;
    }
    const std::string conversion = PathJoin(s.libraryFolder, s.projectName + "_APL");
    const std::string libraryProject = s.projectName + "_LIB";
    // A template named after the target, or the one chosen, or the empty one.
    auto chooseTemplate = [&](const std::string& suffix, const std::string& chosen, bool& used,
                              const char* empty) {
        const std::string own = s.targetName + suffix;
        if (fs::exists(PathJoin(s.templateFolder, own), ec)) return own;
        if (!used) return std::string(empty);
        if (plat::text::EqualsNoCase(chosen, empty)) used = false;
        return chosen;
    };

    bool failed = !RunConverter("LIB");
    if (!failed && !Stopped()) failed = !RunConverter("PRJ");

    if (!failed && !Stopped()) {
        const Zam_IImportFrame::NewProject library{
            libraryProject, conversion, "Library 1 configuration, 1 resource, user target",
            chooseTemplate("_Library", s.libraryTemplate, m_libraryTemplateUsed,
                           kEmptyLibraryTemplate)};
        Send([&] { m_frame.CreateProject(library); });
    }
    const std::string libFolder = PathJoin(s.workbenchFolder, "LIB");
    const std::string definitions = PathJoin(libFolder, s.libraryFileName + ".MVB");
    if (!failed && !Stopped()) failed = !ImportDefinitions(definitions, m_libraryTemplateUsed);
    if (!failed) {
        if (!m_libraryTemplateUsed && !Stopped()) Send([&] { m_frame.DeleteTemplateResource(); });
        if (!Stopped()) {
            const std::string file = PathJoin(libFolder, s.libraryFileName + ".RXF");
            failed = Send([&] { return m_frame.ImportResourceFile(file); }) != 0;
        }
    }
    bool skipToTarget = false;
    if (!failed) {
        if (!Stopped()) {
            m_targetFailed = !Send([&] { return m_frame.SetTarget(s.targetName); });
            if (m_targetFailed) {
                if (m_libraryTemplateUsed)
                    m_targetFailed = false;
                else
                    failed = skipToTarget = true;
            }
        }
        if (!skipToTarget && !Stopped()) {
            auto done = zam_build::CreateOrResetEvent(Zam_EBuildEvent::BuildDone);
            Send([&] { m_frame.StartBuild(); });
            done->Wait();
            zam_build::CloseEvent(Zam_EBuildEvent::BuildDone, done);
            if (Send([&] { return m_frame.BuildErrors(); }) > 0 &&
                !Send([&] { return m_frame.AskYesNo(kBuildErrors); }))
                failed = skipToTarget = true;
        }
        if (!skipToTarget && !Stopped()) {
            const Zam_IImportFrame::NewProject project{
                s.projectName, conversion, "Project 1 configuration, 1 resource, user target",
                chooseTemplate("_Project", s.projectTemplate, m_projectTemplateUsed,
                               kEmptyProjectTemplate)};
            Send([&] { m_frame.CreateProject(project); });
        }
        if (!skipToTarget && !Stopped()) {
            failed = !ImportDefinitions(definitions, m_projectTemplateUsed);
            const std::string text = PathJoin(s.exportFolder, s.projectName + ".TXT");
            if (fs::exists(text, ec) && !failed && !Stopped())
                failed = !ImportDefinitions(text, m_projectTemplateUsed);
        }
    }
    if (!m_projectTemplateUsed && !failed && !Stopped()) {
        m_targetFailed = !Send([&] { return m_frame.SetTarget(s.targetName); });
        if (m_targetFailed) failed = true;
    }
    if (!failed && !Stopped()) {
        const std::string database = PathJoin(PathJoin(conversion, libraryProject), "PrjLibrary.mdb");
        Send([&] { m_frame.AddDependency(database); });
    }
    if (!failed) {
        if (!m_projectTemplateUsed && !Stopped()) Send([&] { m_frame.DeleteTemplateResource(); });
        if (!Stopped()) {
            const std::string file = PathJoin(s.exportFolder, s.projectName + ".RXF");
            failed = Send([&] { return m_frame.ImportResourceFile(file); }) != 0;
        }
    }
    const char* report = m_targetFailed                  ? kTargetFailed
                         : failed && m_toolSucceeded     ? kConversionFailed
                         : Stopped()                     ? kStoppedByUser
                                                         : nullptr;
    if (report) Send([&] { m_frame.ShowMessage(report); });
    return 1;
}
