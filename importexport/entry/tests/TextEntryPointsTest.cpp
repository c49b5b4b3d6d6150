// The text package entry points as a caller binds them: export, the header
// information, imports answered in the import dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "importexport/entry/Jal_TextEntryPoints.h"
#include "importexport/import/tests/PackageFixture.h"
#include "importexport/text/tests/TextFixture.h"

namespace text_entry_points_test {

QApplication& App() {
    static int argc = 1;
    static char name[] = "jal-entry-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

class TextEntryPointsTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        App();
        ProjectSql(text_fixture::kFixture);
        ProjectSql("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, 'Config2', 1)");
    }
    // Clicks the named button of every import dialog shown, in turn, and
    // keeps the question each one showed.
    void Answer(std::vector<std::string> buttons) {
        buttons_ = std::move(buttons);
        Poll();
    }
    void Poll() {
        QTimer::singleShot(10, [this] {
            if (buttons_.empty()) return;
            if (auto* dialog = QApplication::activeModalWidget()) {
                if (auto* text = dialog->findChild<QLabel*>("JalQuestion")) asked_.push_back(text->text().toStdString());
                auto* button = dialog->findChild<QPushButton*>(QString::fromStdString(buttons_.front()));
                buttons_.erase(buttons_.begin());
                if (button) QTest::mouseClick(button, Qt::LeftButton);
            }
            Poll();
        });
    }
    std::string Bytes() { return text_fixture::Read(project_ + "/PrjLibrary.mdb"); }

    std::vector<std::string> buttons_, asked_;
};

TEST_F(TextEntryPointsTest, ExportedPackageNamesItsResourceAndIsImportedUnderAnotherName) {
    const std::string package = env_.Path("res.rxf");
    ASSERT_EQ(1, Jal_ExportRXFResource(package.c_str(), project_.c_str(), 1, 1, nullptr, ""));
    char name[257] = "unset";
    int32_t number = -1;
    ASSERT_EQ(1, Jal_GetImportResourceInfo(package.c_str(), name, &number));
    EXPECT_STREQ("RESOURCE1", name);  // the header's path is in upper case
    EXPECT_EQ(1, number);

    // The types of the text exist in the project: Update All answers for them.
    Answer({"JalUpdateAll"});
    int32_t configuration = 0, resource = 0, replaced = -1;
    ASSERT_EQ(1, Jal_ImportResourceWithName(package.c_str(), project_.c_str(), "Config2", "Copy", 7, 0,
                                            &configuration, &resource, &replaced, nullptr, ""));
    EXPECT_EQ(2, configuration);
    EXPECT_GT(resource, 1);
    EXPECT_EQ(0, replaced);
    ASSERT_EQ(1u, asked_.size());
    EXPECT_EQ("Type name 'Vec2' exists in project! \n Do you want to update it?", asked_[0]);

    // A second time the resource exists: Cancel leaves the project as it is.
    const std::string before = Bytes();
    asked_.clear();
    // (Update All would answer the resource's question too.)
    Answer({"JalYesToAll", "JalYesToAll", "JalCancel"});
    EXPECT_EQ(2, Jal_ImportResourceWithName(package.c_str(), project_.c_str(), "Config2", "Copy", 7, 0,
                                            &configuration, &resource, &replaced, nullptr, ""));
    EXPECT_EQ(0, resource);
    ASSERT_EQ(3u, asked_.size());
    EXPECT_EQ("Define name 'MAXV' exists in project! \n Do you want to update it?", asked_[1]);
    EXPECT_EQ("Resource name 'Copy' exists in the configuration! \n Do you want to update it?", asked_[2]);
    EXPECT_EQ(before, Bytes());
}

TEST_F(TextEntryPointsTest, HeaderInformationOfPackagesWithoutNamesOrWithoutHeader) {
    // A package whose header names no resource.
    const std::string folder = env_.Path("bare");
    const std::string package = package_fixture::PackageOf("'4.50.01'", folder);
    char name[257] = "unset";
    int32_t number = -1;
    EXPECT_EQ(1, Jal_GetImportResourceInfo(package.c_str(), name, &number));
    EXPECT_STREQ("", name);
    EXPECT_EQ(0, number);

    std::ofstream(folder + "/text.rxf") << "not a package";
    for (const std::string& path : {folder + "/missing.rxf", folder + "/text.rxf"}) {
        SCOPED_TRACE(path);
        std::strcpy(name, "unset");
        EXPECT_EQ(0, Jal_GetImportResourceInfo(path.c_str(), name, &number));
        EXPECT_STREQ("", name);
    }
    EXPECT_EQ(0, Jal_GetImportResourceInfo(nullptr, nullptr, nullptr));
}

}  // namespace text_entry_points_test
