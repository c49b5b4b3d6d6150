// The main window on the sample project, as a person sees it after the
// start: the picture is kept as artifacts/main-window.png of the build
// folder and must show more than an empty surface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <filesystem>
#include <set>

#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CDlgNewProject.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/tests/ZamTestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace {

TEST(Screenshot, MainWindowOnTheSampleProject) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    plat::usermsg::CollectingMessages messages;
    auto app = zamtest::StartOnSample(install, messages);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->GetOpenProject(), nullptr);
    Zam_CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    // The project is shown in its hardware and link frames.
    ASSERT_EQ(frame->GetMdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(frame->GetMdiArea()->activeSubWindow()->windowTitle().toStdString().rfind(document->GetTitle(), 0), 0u);

    frame->resize(1590, 900);
    frame->show();
    frame->GetMdiArea()->tileSubWindows();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QImage image = frame->grab().toImage();
    ASSERT_FALSE(image.isNull());

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "main-window.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(file), "PNG"));
    EXPECT_GT(std::filesystem::file_size(file), 0u);

    // Not blank: bars, frames and boxes give many colours.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 16u);

    // The same window with its File menu open (the menu is a window of its
    // own: it is painted over the frame's picture where it opened).
    QMenuBar* bar = frame->menuBar();
    QMenu* fileMenu = bar->actions().front()->menu();
    ASSERT_NE(fileMenu, nullptr);
    const QPoint at = bar->actionGeometry(bar->actions().front()).bottomLeft();
    fileMenu->popup(bar->mapToGlobal(at));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QImage withMenu = frame->grab().toImage();
    {
        QPainter painter(&withMenu);
        painter.drawPixmap(bar->mapTo(frame, at), fileMenu->grab());
    }
    fileMenu->hide();
    ASSERT_TRUE(withMenu.save(QString::fromStdString((folder / "main-window-file-menu.png").string()), "PNG"));

    // The New Project dialog with its proposals.
    Zam_CDlgNewProject dialog({}, app->GetProjectStructure()->GetInstallValue(RUK_FOLDER_PROJECT),
                              app->GetProjectStructure()->GetInstallValue(RUK_FOLDER_TEMPLATES));
    dialog.show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(dialog.grab().toImage().save(QString::fromStdString((folder / "new-project-dialog.png").string()), "PNG"));
    dialog.hide();

    app->ExitInstance();
}

}  // namespace
