#include "workbench/dialogs/Zam_CImportFrame.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <system_error>

#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CDlgNewProject.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace usermsg = plat::usermsg;

namespace import_frame {
namespace {

Zam_CDocArchitecture* ArchitectureDocument(CZamApp& app) {
    return dynamic_cast<Zam_CDocArchitecture*>(app.GetArchitectureDocument());
}

// The conversion names its templates in any case ("EmptyPrjmonoresource");
// the installation's folders are spelt in lower case, and folder names here
// are compared as spelt: the template is taken as its folder is spelt.
std::string InstalledTemplate(CZamApp& app, const std::string& name) {
    Zam_CProjectStructure* structure = app.GetProjectStructure();
    if (!structure) return name;
    for (const std::string& installed : Zam_ListProjectTemplates(structure->GetInstallValue(RUK_FOLDER_TEMPLATES)))
        if (plat::text::EqualsNoCase(installed, name)) return installed;
    return name;
}

}  // namespace
}  // namespace import_frame

using namespace import_frame;

void Zam_CImportFrame::CreateProject(const NewProject& project) {
    m_app.m_strNewProjectName = project.name;
    m_app.m_strNewProjectParent = project.folder;
    m_app.m_strNewProjectComment = project.description;
    m_app.m_strNewProjectTemplate = InstalledTemplate(m_app, project.templateName);
    m_app.NewProject(1, 0);
}

int Zam_CImportFrame::ImportResourceFile(const std::string& file) {
    Zam_CDocArchitecture* document = ArchitectureDocument(m_app);
    return document && document->ImportExchangeFile(file) == 1 ? 0 : 1;
}

void Zam_CImportFrame::AddDependency(const std::string& database) {
    if (Zam_CProjectStructure* structure = m_app.GetProjectStructure()) structure->AddDependency(database);
}

bool Zam_CImportFrame::SetTarget(const std::string& target) {
    Zam_CMainFrame* frame = m_app.GetMainFrame();
    if (!frame) return false;
    m_app.m_bTargetMissing = 0;
    const int32_t result =
        Zam_CServicesRequests(m_app, *frame, Zam_ServicesModulePort()).ChangeTargetInOpenProject(target);
    return result != 0 && !m_app.m_bTargetMissing;
}

void Zam_CImportFrame::StartBuild() {
    Zam_IBuildChainHost* host = Zam_GetBuildChainHost();
    if (!host) {
        // Nobody builds: the conversion must not wait for ever.
        zam_build::EndBuildNotStarted();
        return;
    }
    host->ClearBuildCounts();
    host->PostBuildRequest();
}

int Zam_CImportFrame::BuildErrors() {
    Zam_IBuildChainHost* host = Zam_GetBuildChainHost();
    // A build that did not start counts as one that failed.
    if (zam_build::g_bBuildNotStarted.exchange(false)) return 1;
    return host ? host->GetBuildErrors() : 1;
}

bool Zam_CImportFrame::HasArchitectureDocument() { return ArchitectureDocument(m_app) != nullptr; }

int Zam_CImportFrame::ImportTargetDefinitions(const std::string& file, bool overwrite) {
    Zam_CDocArchitecture* document = ArchitectureDocument(m_app);
    return document && document->Zam_RunTargetDefinitionTool(file, overwrite ? 1 : 0, 1) ? 1 : 0;
}

void Zam_CImportFrame::DeleteTemplateResource() {
    if (Zam_CMainFrame* frame = m_app.GetMainFrame())
        Zam_CServicesRequests(m_app, *frame, Zam_ServicesModulePort()).OnDeleteFirstResource();
}

void Zam_CImportFrame::ShowMessage(const std::string& text) {
    usermsg::MessageBox(text, m_app.GetTrademark(), usermsg::MB_OK | usermsg::MB_ICONINFORMATION);
}

bool Zam_CImportFrame::AskYesNo(const std::string& text) {
    return usermsg::MessageBox(text, m_app.GetTrademark(), usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) ==
           usermsg::IDYES;
}

namespace zam_import {

namespace import_frame {
namespace {

struct Conversion {
    std::shared_ptr<Zam_IImportFrame> frame;
    std::unique_ptr<Zam_CThreadImportVmo3> thread;
    std::unique_ptr<QTimer> reaper;
};

std::unique_ptr<Conversion>& Running() {
    static std::unique_ptr<Conversion> running;
    return running;
}

void ReapWhenFinished() {
    std::unique_ptr<Conversion>& running = Running();
    if (!running || !running->thread->IsFinished()) return;
    running->thread->Join();
    // The timer that called us goes last, after this call returned.
    running->reaper.release()->deleteLater();
    running.reset();
}

}  // namespace
}  // namespace import_frame

using namespace import_frame;

bool StartConversion(Zam_CThreadImportVmo3::Settings settings, std::shared_ptr<Zam_IImportFrame> frame) {
    std::unique_ptr<Conversion>& running = Running();
    if (running || !frame) return false;
    auto conversion = std::make_unique<Conversion>();
    conversion->frame = std::move(frame);
    conversion->thread = std::make_unique<Zam_CThreadImportVmo3>(std::move(settings), *conversion->frame);
    try {
        conversion->thread->Start();
    } catch (const std::system_error&) {
        return false;
    }
    conversion->reaper = std::make_unique<QTimer>();
    QObject::connect(conversion->reaper.get(), &QTimer::timeout, [] { ReapWhenFinished(); });
    conversion->reaper->start(100);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        static bool hooked = false;
        if (!hooked) QObject::connect(app, &QCoreApplication::aboutToQuit, [] { StopConversion(); });
        hooked = true;
    }
    running = std::move(conversion);
    return true;
}

bool IsConversionRunning() { return Running() != nullptr; }

void StopConversion() {
    std::unique_ptr<Conversion>& running = Running();
    if (!running) return;
    SetImportCancelled(true);
    // The thread's end is looked at between short sleeps, not in a spin.
    while (!running->thread->IsFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!running->thread->IsFinished()) QThread::msleep(2);
    }
    running->thread->Join();
    running.reset();
}

}  // namespace zam_import
