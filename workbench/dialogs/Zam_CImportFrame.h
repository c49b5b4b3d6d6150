#pragma once
// The workbench's side of a generation-3 conversion: the frame services the
// conversion thread asks for, served by the application and its main frame,
// and the one conversion that may run at a time, which outlives the dialog
// that started it.
#include <memory>

#include "workbench/dialogs/Zam_CThreadImportVmo3.h"

class CZamApp;

class Zam_CImportFrame : public Zam_IImportFrame {
public:
    explicit Zam_CImportFrame(CZamApp& app) : m_app(app) {}
    void CreateProject(const NewProject& project) override;
    int ImportResourceFile(const std::string& file) override;
    void AddDependency(const std::string& database) override;
    bool SetTarget(const std::string& target) override;
    void StartBuild() override;
    int BuildErrors() override;
    bool HasArchitectureDocument() override;
    int ImportTargetDefinitions(const std::string& file, bool overwrite) override;
    void DeleteTemplateResource() override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;

private:
    CZamApp& m_app;
};

namespace zam_import {

// Starts the conversion with `frame` serving it (in this, the
// user-interface thread); false when one is running already or the thread
// could not be made. The conversion lets go of the frame once it ended.
bool StartConversion(Zam_CThreadImportVmo3::Settings settings, std::shared_ptr<Zam_IImportFrame> frame);
bool IsConversionRunning();
// Asks a running conversion to stop and waits for its end, serving its
// requests meanwhile (the application is about to quit).
void StopConversion();

}  // namespace zam_import
