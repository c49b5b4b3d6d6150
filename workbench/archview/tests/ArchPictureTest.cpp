// The pictures in the corners of the hardware view on the sample project: a
// picture file in the lower left corner that follows the view's size, and
// the library mark and library button of a library project that uses
// libraries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/archview/Zam_CDisplayBpm.h"
#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/shell/Zam_CPopupButton.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace arch_picture_test {

// The program's pictures are (10 + id) x (8 + id).
class ArchPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        Zam_CPopupButton::SetBitmapLoader([](int id) {
            QPixmap pixmap(10 + id, 8 + id);
            pixmap.fill(Qt::darkGreen);
            return pixmap;
        });
    }
    void TearDown() override {
        view_.reset();
        if (document_) document_->OnCloseDocument();
        Zam_CPopupButton::SetBitmapLoader(nullptr);
    }

    // The sample's hardware view, 600 x 400, shown.
    void Open() {
        ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
        document_ = std::make_unique<Zam_CDocArchitecture>(&structure_, "pc1.anna");
        ASSERT_EQ(document_->OnNewDocument(), 1);
        view_ = std::make_unique<Zam_CViewArchiHard>(*document_);
        view_->resize(600, 400);
        view_->show();
        view_->OnInitialUpdate();
    }
    QRect Client() const { return view_->viewport()->rect(); }

    zamtest::Installation install_;
    Zam_CProjectStructure structure_;
    std::unique_ptr<Zam_CDocArchitecture> document_;
    std::unique_ptr<Zam_CViewArchiHard> view_;
};

TEST_F(ArchPictureTest, APictureFileInTheLowerLeftCornerFollowsTheViewsSize) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string file = install_.Root() + "/Plant.png";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    const std::string missing = install_.Root() + "/Missing.png";

    // Nothing is made for a file that cannot be read.
    EXPECT_EQ(view_->ShowPicture(missing), 0);
    EXPECT_EQ(view_->GetPicture(), nullptr);

    ASSERT_EQ(view_->ShowPicture(file), 1);
    Zam_CDisplayBpm* picture = view_->GetPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->parentWidget(), view_->viewport());
    EXPECT_EQ(picture->GetDrawnRect(), QRect(0, Client().height() - 30, 40, 30));
    // Another file that cannot be read leaves the picture as it was.
    EXPECT_EQ(view_->ShowPicture(missing), 0);
    EXPECT_EQ(view_->GetPicture(), picture);
    EXPECT_EQ(picture->GetBitmap().size(), QSize(40, 30));

    view_->resize(700, 520);
    QApplication::processEvents();
    EXPECT_EQ(picture->GetDrawnRect(), QRect(0, Client().height() - 30, 40, 30));

    EXPECT_EQ(view_->ShowPicture(""), 1);
    EXPECT_EQ(view_->GetPicture(), nullptr);
}

TEST_F(ArchPictureTest, ALibraryProjectShowsItsMarkAndTheLibrariesItUses) {
    // The sample made a library that lists a library that is not there.
    const std::string database = install_.SampleDatabase();
    ruk_test::ServerTestInstall::Execute(database, "UPDATE [Project] SET [Status] = 1");
    ruk_test::ServerTestInstall::ListLibrary(install_.SampleProject(),
                                             install_.Root() + "/Gone/PrjLibrary.mdb");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(structure_.IsALibrary(), 1);

    Zam_CDisplayBpm* mark = view_->GetLibraryPicture();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetBitmapId(), 1u);
    const QRect client = Client();
    EXPECT_EQ(mark->GetDrawnRect(), QRect(client.width() - 11, client.height() - 9, 11, 9));
    // The library that is not there crosses the button's picture out
    // (bitmap 24).
    Zam_CPopupButton* button = view_->GetLibraryButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCommandId(), 564);
    EXPECT_EQ(button->geometry(), QRect(client.width() - 34, client.height() - 32, 34, 32));

    // Both keep to the corner when the view grows.
    view_->resize(640, 480);
    QApplication::processEvents();
    EXPECT_EQ(mark->GetDrawnRect().bottomRight(), Client().bottomRight());
    EXPECT_EQ(button->geometry().bottomRight(), Client().bottomRight());

    // The libraries changed: none is used any more.
    ruk_test::ServerTestInstall::Execute(database, "DELETE FROM [Libraries]");
    structure_.ReadDependency();
    view_->OnProjectMessage(1031, 0, nullptr);
    EXPECT_EQ(view_->GetLibraryButton(), nullptr);
    EXPECT_EQ(view_->GetLibraryPicture(), mark);
}

TEST_F(ArchPictureTest, AProjectThatIsNoLibraryAndUsesNoneShowsNeither) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(view_->GetLibraryPicture(), nullptr);
    EXPECT_EQ(view_->GetLibraryButton(), nullptr);
}

}  // namespace arch_picture_test
