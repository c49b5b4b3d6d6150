// The choice of a resource: rows "number:name (* comment *)" sorted by
// name, OK enabled only for a resource free or held by this workbench,
// chosen with the keys, the mouse and a double click.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "projectmodel/Zam_CResource.h"
#include "projectmodel/tests/ModelFixture.h"
#include "workbench/archview/Zam_CDlgResourceSelection.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace {

// Build must run before a test touches document_, which is null until then. The document works on
// structure_ from the base fixture and so must not outlive it.
class ResourceSelectionTest : public zam_test::ModelFixture {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        ModelFixture::SetUp();
    }
    // The document goes before the base TearDown because it was built on structure_. It is null
    // here when a test has already reset it, or when Build stopped before creating it.
    void TearDown() override {
        if (document_) document_->OnCloseDocument();
        document_.reset();
        ModelFixture::TearDown();
    }
    // Res (1, no comment), Beta (2, "pumps") and Alpha (3) under Config1;
    // the resources named in `others` are held by another workbench; `first`
    // renames Res.
    void Build(const std::string& others, const std::string& first = "Res") {
        const std::string folder = MakeProject("Prj");
        // The UPDATE has no WHERE, so it renames and renumbers whatever resource rows the project
        // already has. It must come before the INSERTs, or Beta and Alpha would be overwritten
        // too.
        Sql(folder, "UPDATE [Resources] SET [Name] = '" + first + "', [ResourceNb] = 1");
        Sql(folder, "INSERT INTO [Resources] ([Name], [RefConfiguration], [ResourceNb]) VALUES ('Beta', 1, 2)");
        Sql(folder, "INSERT INTO [Resources] ([Name], [RefConfiguration], [ResourceNb]) VALUES ('Alpha', 1, 3)");
        // The text goes into the IN list unchanged, so the caller writes the SQL quotes, as in
        // "'Res', 'Beta'". OTHER.you differs from PC.me, the user the document is created with
        // below, and that makes these rows foreign.
        if (!others.empty())
            Sql(folder, "UPDATE [Resources] SET [UserName] = 'OTHER.you' WHERE [Name] IN (" + others + ")");
        // The rows are complete before Open reads the folder. ASSERT_NE returns from the enclosing
        // function on failure, which is why Build returns void.
        ASSERT_NE(Open(folder), nullptr);
        document_ = std::make_unique<Zam_CDocArchitecture>(structure_.get(), "PC.me");
        ASSERT_EQ(document_->OnNewDocument(), 1);
        auto* beta = dynamic_cast<Zam_CResource*>(document_->GetProject()->FindElement("Beta", ZAM_TYPE_RESOURCE));
        ASSERT_NE(beta, nullptr);
        const std::string comment = "pumps";
        // A null name leaves the name alone: the row still reads Beta afterwards, now with its
        // comment.
        beta->Modify(nullptr, &comment);
    }
    static std::vector<std::string> Rows(const QListWidget& list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.count(); ++i) rows.push_back(list.item(i)->text().toStdString());
        return rows;
    }
    // visualItemRect is in viewport coordinates, so clicks at this point go to list.viewport() and
    // not to the list itself.
    QPoint RowPoint(QListWidget& list, int row) { return list.visualItemRect(list.item(row)).center(); }

    std::unique_ptr<Zam_CDocArchitecture> document_;
};

TEST_F(ResourceSelectionTest, RowsSortedByNameAndChosenWithKeysAndMouse) {
    Build("");
    Zam_CDlgResourceSelection dialog(nullptr, document_->GetProject());
    dialog.show();
    // Row rectangles are used for the clicks below, so the dialog has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListWidget& list = *dialog.GetList();
    // Name order gives the numbers 3, 2, 1, so sorting by number or by insertion would fail here.
    // An empty comment keeps its marks, with two spaces between them.
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"3:Alpha (*  *)", "2:Beta (* pumps *)", "1:Res (*  *)"}));
    EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    EXPECT_EQ(dialog.GetChosenResource(), nullptr);

    // Row 2 is Res, the last by name; Key_Up then moves the choice to row 1, Beta.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(list, 2));
    ASSERT_NE(dialog.GetChosenResource(), nullptr);
    EXPECT_EQ(dialog.GetChosenResource()->GetName(), "Res");
    EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(dialog.GetChosenResource()->GetName(), "Beta");

    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "resource-selection.png").string()));
    // A plain click first moves the choice from Beta to Alpha. The double click on the same row
    // accepts the dialog, and the choice can still be read after that.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(list, 0));

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(list, 0));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetChosenResource()->GetName(), "Alpha");
}

TEST_F(ResourceSelectionTest, RowsSortIgnoringCase) {
    // Resource names are identifiers: "aux" sorts between Alpha and Beta.
    Build("", "aux");
    Zam_CDlgResourceSelection dialog(nullptr, document_->GetProject());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Compared by character code, 'a' (97) comes after 'B' (66) and the order would be Alpha,
    // Beta, aux. Only the name changed, so aux keeps number 1.
    EXPECT_EQ(Rows(*dialog.GetList()),
              (std::vector<std::string>{"3:Alpha (*  *)", "1:aux (*  *)", "2:Beta (* pumps *)"}));
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    dialog.grab().save(QString::fromStdString((folder / "resource-selection-case.png").string()));
}

TEST_F(ResourceSelectionTest, ResourcesHeldByOthersNeverEnableOk) {
    Build("'Res', 'Beta', 'Alpha'");
    Zam_CDlgResourceSelection dialog(nullptr, document_->GetProject());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListWidget& list = *dialog.GetList();
    ASSERT_EQ(list.count(), 3);
    // A foreign row can still become the current one; it just does not enable OK.
    for (int row = 0; row < list.count(); ++row) {
        SCOPED_TRACE(row);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(list, row));
        EXPECT_EQ(list.currentRow(), row);
        EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
    }
    // The two shortcuts past the OK button are tried as well. Accepting would hide the dialog, so
    // its being visible shows that neither went through, and the chosen resource stays null
    // although a row is current.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowPoint(list, 1));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetChosenResource(), nullptr);
}

TEST_F(ResourceSelectionTest, SingleResourceDocumentWithoutANameAsksForTheResource) {
    Build("");
    // Build's document is closed so that the documents created below work on structure_ without
    // it. TearDown then finds document_ null and skips it.
    document_->OnCloseDocument();
    document_.reset();
    // The person picks the row at `row` and presses OK, or Cancel.
    struct Case {
        int row;
        bool ok;
        int opens;
        const char* resource;
    } cases[] = {{1, true, 1, "Beta"}, {0, false, 0, nullptr}};
    // By name the rows are Alpha, Beta, Res, so row 1 with OK opens Beta. The second case selects
    // Alpha and then presses Escape: a selected row alone opens nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::string text;
        bool asked = false;
        // OnNewDocument blocks in the modal dialog's own event loop, so the answer is queued
        // beforehand and runs inside that loop. If no such dialog is active, asked stays false and
        // the check below fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Zam_CDlgResourceSelection*>(QApplication::activeModalWidget());
            if (!dialog) return;
            asked = true;
            QListWidget& list = *dialog->GetList();
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(c.row)).center());
            if (c.ok) {
                QTest::mouseClick(dialog->GetOkButton(), Qt::LeftButton);
            } else {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        // text is declared before document and so is destroyed after it, which keeps the address
        // passed here valid for the document's whole life.
        auto document = std::make_unique<Zam_CDocSingleRes>(structure_.get(), "PC.me", &text);
        EXPECT_EQ(document->OnNewDocument(), c.opens);
        EXPECT_TRUE(asked);
        // A cancelled choice leaves the document without a project, so only the opened one is
        // closed.
        if (c.resource) {
            ASSERT_NE(document->GetCurrentResource(), nullptr);
            EXPECT_EQ(document->GetCurrentResource()->GetName(), c.resource);
            EXPECT_TRUE(document->OnCloseDocument());
        } else {
            EXPECT_EQ(document->GetProject(), nullptr);
        }
    }
}

}  // namespace
