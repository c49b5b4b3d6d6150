// The hardware view on the sample project, whose configuration has no
// stored geometry: the box takes the size a new configuration has, widened
// so that its caption, "Config1 (* Simulated controller *)", shows whole,
// and its tree's labels fit inside it.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <memory>

#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CViewArchiHard.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

TEST(ArchSampleTest, ConfigurationTreeLabelsFitTheBoxOfTheSample) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    Zam_CProjectStructure structure;
    ASSERT_EQ(structure.Open(install.SampleDatabase(), 0, 0), 1);
    {
        Zam_CDocArchitecture document(&structure, "pc1.anna");
        ASSERT_EQ(document.OnNewDocument(), 1);
        auto shown = std::make_unique<Zam_CViewArchiHard>(document);
        Zam_CViewArchiHard& view = *shown;
        view.resize(800, 500);
        view.OnInitialUpdate();
        view.show();
        ASSERT_EQ(view.GetItems().size(), 2u);
        auto* box = dynamic_cast<Zam_CDlgConfig*>(view.GetItems()[1]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetRect().height(), 85);
        EXPECT_GT(box->GetRect().width(), 160);
        QFont captionFont(QStringLiteral("Arial"));
        captionFont.setPixelSize(12);
        const QString caption = QStringLiteral("Config1 (* Simulated controller *)");
        // The caption's text starts right of its icon and ends 2 inside it.
        EXPECT_GE(box->CaptionRect().width() - (Zam_CBoxItem::kCaptionHeight + 4) - 2,
                  QFontMetrics(captionFont).horizontalAdvance(caption));
        const Zam_CTreeCtrl& tree = box->GetTree();
        ASSERT_EQ(tree.GetRoots().size(), 2u);
        EXPECT_EQ(tree.GetRoots()[0]->text, "1:Res1 (* Counting *)");
        const QFontMetrics metrics(Zam_CTreeCtrl::Font());
        for (const auto& item : tree.GetRoots()) {
            SCOPED_TRACE(item->text);
            const QRect label = tree.TextRect(item.get());
            EXPECT_GE(label.width(),
                      metrics.horizontalAdvance(QString::fromStdString(item->text)));
            EXPECT_LE(label.right(), box->TreeRect().width() - 1);
            // Both rows show inside the tree's area.
            EXPECT_LE(label.bottom(), box->TreeRect().height() - 1);
        }
        shown.reset();
        document.OnCloseDocument();
    }
}

}  // namespace
