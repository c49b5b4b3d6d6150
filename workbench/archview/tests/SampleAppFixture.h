/*
 * Runs the whole application inside a test and lets the test act on it through real mouse and key
 * events. Start launches it and looks up the objects the tests share; the pointers to them are
 * null before Start and belong to the application, so they end with it in TearDown. The helpers
 * turn a project element into a point on screen, click there and check the selection, while
 * messages are collected in messages_ for the test to read.
 */
#pragma once
// The workbench started on the sample with its main window shown, for the
// tests that drive the architecture views' boxes with the mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace zamtest {

class SampleAppTest : public ::testing::Test {
protected:
    void SetUp() override { zamtest::EnsureApplication(); }
    void TearDown() override {
        // app_ is null if Start was not called or failed early.
        if (app_) app_->ExitInstance();
        app_.reset();
    }
    // A failed ASSERT leaves only Start, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    void Start() {
        ASSERT_TRUE(zamtest::PlaceSampleProgramsAtTop(install_));
        app_ = zamtest::StartOnSample(install_, messages_);
        ASSERT_NE(app_, nullptr);
        frame_ = app_->GetMainFrame();
        frame_->resize(1280, 800);
        frame_->show();
        QApplication::setActiveWindow(frame_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        document_ = dynamic_cast<Zam_CDocArchitecture*>(app_->GetArchitectureDocument());
        ASSERT_NE(document_, nullptr);
        res1_ = dynamic_cast<Zam_CResource*>(app_->GetOpenProject()->FindElement("Res1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(res1_, nullptr);
        counter_ = dynamic_cast<Zam_CProgram*>(res1_->FindElement("Counter", ZAM_TYPE_PROGRAM));
        ASSERT_NE(counter_, nullptr);
    }
    // The link view and Res1's box in it.
    void FindRes1LinkBox(Zam_CViewArchitecture*& view, Zam_CBoxItem*& box) {
        // The results go out through references because ASSERT needs a function returning void.
        view = document_->GetLinkView();
        ASSERT_NE(view, nullptr);
        box = dynamic_cast<Zam_CBoxItem*>(view->FindBox(res1_));
        ASSERT_NE(box, nullptr);
    }
    // The client point of the element's label in the box's tree.
    static QPoint LabelPoint(Zam_CViewArchitecture& view, Zam_CBoxItem& box, Zam_CProjectElement* element) {
        Zam_CTreeCtrl::Item* item = box.GetTree().FindItem(element);
        EXPECT_NE(item, nullptr);
        if (!item) return {};
        // Collapsed ancestors would hide the label, so they are expanded before its rectangle is
        // asked for.
        for (auto* parent = item->parent; parent; parent = parent->parent) parent->expanded = true;
        // The label's centre is relative to the tree: with the tree at (100, 50) and the centre at
        // (30, 8), the view point is (130, 58), which is then converted for the viewport.
        return view.ViewToClient(box.TreeRect().topLeft() + box.GetTree().TextRect(item).center());
    }
    // Brings the view up and clicks the element's label.
    void ClickLabel(Zam_CViewArchitecture& view, Zam_CBoxItem& box, Zam_CProjectElement* element) {
        const QPoint at = LabelPoint(view, box, element);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(box.GetTree().GetSelectedData(), element);
    }
    std::string LastMessage() const {
        return messages_.Entries().empty() ? std::string() : messages_.Entries().back().text;
    }
    void Screenshot(const char* name, QWidget* window = nullptr) {
        const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
        std::filesystem::create_directories(folder);
        (window ? window : frame_)->grab().save(QString::fromStdString((folder / name).string()));
    }

    // Members are destroyed in reverse order, so install_ and messages_, both handed to
    // StartOnSample, outlive app_.
    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
    Zam_CMainFrame* frame_ = nullptr;
    Zam_CDocArchitecture* document_ = nullptr;
    Zam_CResource* res1_ = nullptr;
    Zam_CProgram* counter_ = nullptr;
};

}  // namespace zamtest
