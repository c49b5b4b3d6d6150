// The debug list of the variable data view: the names read for each channel
// of the fixture's devices, values routed to their rows and columns, and
// forcing a row's variable, on a reader that records its calls.
#include <QApplication>
#include <QTest>
#include <deque>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "debugger/reader/Wib_IReadVarWindow.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "iowiring/dataview/Hux_CCaptionBar.h"
#include "iowiring/dataview/Hux_CVarListCtrl.h"
#include "iowiring/tests/HuxFixture.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace var_list_test {

using Texts = std::vector<std::string>;

// Records what the list asks; hands out the changes it is given.
class RecordingReader : public Hux_IVarReader {
public:
    struct Change {
        std::string name, value, pou, physical;
    };
    int InitRead(Wib_IReadVarWindow* owner, const std::string&, Wib_IReadVarWindow*) override {
        Owner = owner;
        return 1;
    }
    int AddVarInList(const std::string& name, const std::string& resource, const std::string& configuration,
                     const std::string& pou, int32_t number, uint16_t ioFlag) override {
        Added.push_back(name + "|" + resource + "|" + configuration + "|" + pou + "|" + std::to_string(number) + "|" +
                        std::to_string(ioFlag));
        return 1;
    }
    int RemoveAllVar() override {
        ++Removals;
        return 1;
    }
    int GetVarChange(std::string& name, std::string& value, std::string& pou, std::string& physical) override {
        if (Changes.empty()) return 0;
        name = Changes.front().name;
        value = Changes.front().value;
        pou = Changes.front().pou;
        physical = Changes.front().physical;
        Changes.pop_front();
        return 0;
    }
    int ForceVarValue(const std::string& configuration, const std::string& resource, const std::string& name, int a,
                      int b, int c, int d, int given, const std::string& value) override {
        Forced.push_back(configuration + "|" + resource + "|" + name + "|" + std::to_string(a) + std::to_string(b) +
                         std::to_string(c) + std::to_string(d) + std::to_string(given) + "|" + value);
        return ForceResult;
    }
    std::string ForceFailureText(const std::string& name,
                                 const std::string& resource) const override {
        return "refused " + name + " of " + resource;
    }
    void PutFormatValue(uint16_t base, uint16_t decimals) override {
        Formats.push_back(std::to_string(base) + "/" + std::to_string(decimals));
    }

    Wib_IReadVarWindow* Owner = nullptr;
    Texts Added, Forced, Formats;
    int Removals = 0;
    int ForceResult = 1;
    std::deque<Change> Changes;
};

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "hux-var-list-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

class VarListTest : public hux_test::WiringTest {
protected:
    void SetUp() override {
        hux_test::WiringTest::SetUp();
        EnsureApplication();
    }
    // The debug list on the DI8 instance at index 3, shown.
    std::unique_ptr<Hux_CVarListCtrl> DebugList() {
        channels_.clear();
        Hux_CDbiDevices& model = Open();
        auto reader = std::make_unique<RecordingReader>();
        reader_ = reader.get();
        auto list = std::make_unique<Hux_CVarListCtrl>(model, std::move(reader));
        list->resize(600, 300);
        list->SetDebugMode(1);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        Hux_CDeviceInstance* di8 = model.FindInstWithIndex(3);
        EXPECT_NE(di8, nullptr);
        if (!di8) return list;
        for (const auto& channel : di8->Channels) channels_.push_back(channel.get());
        list->ShowChannelValues(channels_);
        return list;
    }
    static Texts Column(const Hux_CVarListCtrl& list, int column) {
        Texts texts;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            texts.push_back(list.topLevelItem(row)->text(column).toStdString());
        return texts;
    }
    RecordingReader* reader_ = nullptr;
    std::vector<Hux_CChannel*> channels_;
};

TEST_F(VarListTest, ChannelsListTheirAddressOrTheArrayElementWiredThere) {
    auto list = DebugList();
    const Texts logical = {"%IX3.0", "%IX3.1", "%IX3.2", "%IX3.3", "T[1]@MAIN", "T[2]@MAIN", "T[3]@MAIN", "%IX3.7"};
    EXPECT_EQ(Column(*list, Hux_CVarListCtrl::COL_NAME), logical);
    EXPECT_EQ(list->ReadNames(), logical);
    // Each logical name, then its channel's physical name.
    Texts added;
    for (int i = 0; i < 8; ++i) {
        added.push_back(logical[static_cast<size_t>(i)] + "|Resource1|Config1||1|1");
        added.push_back("%PHY%IX3." + std::to_string(i) + "|Resource1|Config1||1|1");
    }
    EXPECT_EQ(reader_->Added, added);
    EXPECT_EQ(channels_[5]->SpyVariableName, "T[2]@MAIN");
    EXPECT_EQ(channels_[5]->SpyAddressName, "%PHY%IX3.5");

    // Showing again starts afresh; clearing unregisters everything.
    const int removals = reader_->Removals;
    list->ShowChannelValues(channels_);
    EXPECT_EQ(reader_->Removals, removals + 1);
    EXPECT_EQ(reader_->Added.size(), 32u);
    list->ClearValues();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(list->ReadNames().empty());
    EXPECT_EQ(reader_->Removals, removals + 2);
}

TEST_F(VarListTest, StructureChannelsListTheirFirstFieldAndArraysOfStructuresEachElement) {
    Hux_CDbiDevices& model = Open();
    // Channels made by hand: the names of structure fields come from the
    // model (none here: an empty field), so only the shapes are checked.
    auto make = [](const char* address, const char* variable, int32_t isArray, int32_t isStructure, int32_t start,
                   int32_t end) {
        Hux_CChannel channel;
        channel.Address = address;
        channel.VariableName = variable;
        channel.IsArray = isArray;
        channel.IsStructure = isStructure;
        channel.DimStart = start;
        channel.DimEnd = end;
        return channel;
    };
    std::vector<Hux_CChannel> owned = {
        make("%IB5.0", "", 0, 1, 0, 0),          // a free structure channel
        make("%IB5.1", "S", 0, 1, 0, 0),         // a wired structure
        make("%IB5.2", "A@P", 1, 1, 2, 3),       // ARRAY [2..3] OF a structure, local to P
        make("%IB5.3", "", 0, 0, 0, 0),          // its second element
        make("%IB5.4", "", 0, 0, 0, 0),          // free again
        make("%IB5.5", "V", 1, 0, 0, 0),         // ARRAY [0..0] of an elementary type
        make("%IB5.6", "W", 0, 0, 0, 0),         // a plain variable
    };
    std::vector<Hux_CChannel*> channels;
    for (auto& channel : owned) channels.push_back(&channel);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"%IB5.0.", "%PHY%IB5.0."}, {"S.", "%PHY%IB5.1."},  {"A[2].@P", "%PHY%IB5.2."}, {"A[3].@P", "%PHY%IB5.3."},
        {"%IB5.4", "%PHY%IB5.4"},   {"V[0]", "%PHY%IB5.5"}, {"W", "%PHY%IB5.6"},
    };
    EXPECT_EQ(Hux_SpyNames(model, channels), expected);
}

TEST_F(VarListTest, ValueChangesGoToTheRowAndColumnTheyName) {
    auto list = DebugList();
    struct Case {
        int32_t message;
        const char* name;
        const char* pou;
        const char* value;
        const char* row;  // "": dropped
        int column;
        QColor colour;
        // The physical value the change carries (a target that reads every
        // variable's physical value): the row's physical value column.
        const char* physical = "";
    };
    const QColor red(255, 0, 0), blue(0, 0, 255), black(Qt::black);
    const Case cases[] = {
        {WIB_MSG_READVAR_CHANGED, "%IX3.0", "", "TRUE", "%IX3.0", Hux_CVarListCtrl::COL_LOGICAL, red},
        {WIB_MSG_READVAR_CHANGED, "T[2]", "MAIN", "FALSE", "T[2]@MAIN", Hux_CVarListCtrl::COL_LOGICAL, blue},
        {WIB_MSG_READVAR_CHANGED, "%PHY%IX3.4", "", "TRUE", "T[1]@MAIN", Hux_CVarListCtrl::COL_PHYSICAL, red},
        {WIB_MSG_READVAR_CHANGED, "%ix3.7", "", "16#1", "%IX3.7", Hux_CVarListCtrl::COL_LOGICAL, black},
        {WIB_MSG_READVAR_CHANGED_LAST, "%IX3.1", "", "FALSE", "%IX3.1", Hux_CVarListCtrl::COL_PHYSICAL, blue},
        {WIB_MSG_READVAR_CHANGED, "Other", "", "TRUE", "", 0, black},
        {WIB_MSG_READVAR_CHANGED, "%PHY%QX9.9", "", "TRUE", "", 0, black},
        {WIB_MSG_READVAR_CHANGED, "T[3]", "MAIN", "FALSE", "T[3]@MAIN", Hux_CVarListCtrl::COL_LOGICAL, blue, "TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader_->Changes.push_back({c.name, c.value, c.pou, c.physical});
        const Texts before = Column(*list, Hux_CVarListCtrl::COL_LOGICAL);
        const Texts physicalBefore = Column(*list, Hux_CVarListCtrl::COL_PHYSICAL);
        // The reader tells its owner on its own thread; the list takes the
        // change on its thread.
        ASSERT_NE(reader_->Owner, nullptr);
        reader_->Owner->OnReadVarMessage(c.message, "");
        EXPECT_TRUE(QTest::qWaitFor([&] { return reader_->Changes.empty(); }));
        if (!*c.row) {
            EXPECT_EQ(Column(*list, Hux_CVarListCtrl::COL_LOGICAL), before);
            EXPECT_EQ(Column(*list, Hux_CVarListCtrl::COL_PHYSICAL), physicalBefore);
            continue;
        }
        QTreeWidgetItem* row = list->FindRow(c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(c.column).toStdString(), c.value);
        EXPECT_EQ(row->foreground(c.column).color(), c.colour);
        if (*c.physical) {
            EXPECT_EQ(row->text(Hux_CVarListCtrl::COL_PHYSICAL).toStdString(), c.physical);
            EXPECT_EQ(row->foreground(Hux_CVarListCtrl::COL_PHYSICAL).color(), red);
        }
    }
    const auto folder = std::filesystem::path(HUX_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    list->grab().save(QString::fromStdString((folder / "hux-spy-io-variables.png").string()));
}

TEST_F(VarListTest, ReturnOrADoubleClickForcesTheRowsVariableInDebugModeOnly) {
    auto list = DebugList();
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(4));
    QTest::keyClick(list.get(), Qt::Key_Return);
    const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(reader_->Forced, (Texts{"Config1|Resource1|T[1]@MAIN|00100|", "Config1|Resource1|%IX3.0|00100|"}));

    // A force the reader could not do says why.
    plat::usermsg::CollectingMessages boxes;
    plat::usermsg::ScopedSink sink(&boxes);
    reader_->ForceResult = 0;
    QTest::keyClick(list.get(), Qt::Key_Return);
    ASSERT_EQ(boxes.Entries().size(), 1u);
    EXPECT_EQ(boxes.Entries()[0].text, "refused %IX3.0 of Resource1");
    reader_->ForceResult = 1;
    reader_->Forced.pop_back();

    list->SetFormatValue(16, 0);
    EXPECT_EQ(reader_->Formats, Texts{"16/0"});

    // Leaving debug mode unregisters the names; Return then forces nothing.
    const int removals = reader_->Removals;
    list->SetDebugMode(0);
    EXPECT_EQ(reader_->Removals, removals + 1);
    list->ForceItemValue(0);
    EXPECT_EQ(reader_->Forced.size(), 2u);
}

TEST_F(VarListTest, DebugColumnWidthsAreKeptInTheProjectsSettings) {
    const std::string file = project_ + "/Hux.ini";
    {
        auto list = DebugList();
        for (int column = 0; column < 4; ++column) EXPECT_EQ(list->columnWidth(column), 150) << column;
        list->setColumnWidth(Hux_CVarListCtrl::COL_PHYSICAL, 90);
        list->SetDebugMode(0);
        EXPECT_EQ(plat::profile::GetString(file, "ColWidth", "ColPhysValue"), "90");
    }
    plat::profile::WriteString(file, "ColWidth", "ColNameDebug", "5");
    plat::profile::WriteString(file, "ColWidth", "ColLogValue", "200");
    {
        auto list = DebugList();
        EXPECT_EQ(list->columnWidth(Hux_CVarListCtrl::COL_NAME), 15);  // raised to the smallest width
        EXPECT_EQ(list->columnWidth(Hux_CVarListCtrl::COL_LOGICAL), 200);
        EXPECT_EQ(list->columnWidth(Hux_CVarListCtrl::COL_PHYSICAL), 90);
        list->setColumnWidth(Hux_CVarListCtrl::COL_COMMENT, 70);
    }
    // Written when the list goes in debug mode.
    EXPECT_EQ(plat::profile::GetString(file, "ColWidth", "ColCommentDebug"), "70");
    EXPECT_EQ(plat::profile::GetString(file, "ColWidth", "ColNameDebug"), "15");
}

TEST_F(VarListTest, TheCaptionTakesTheWorkbenchsFontElseTheSystemsInBold) {
    const std::string init = env_.Path("workbench.ini");
    const QString system = Hux_CCaptionBar::FontName("");
    EXPECT_FALSE(system.isEmpty());
    EXPECT_EQ(Hux_CCaptionBar::FontName(init), system);  // no file
    plat::profile::WriteString(init, "FONT", "ZamFont", "");
    EXPECT_EQ(Hux_CCaptionBar::FontName(init), system);  // an empty name
    plat::profile::WriteString(init, "FONT", "ZamFont", "Courier New");
    EXPECT_EQ(Hux_CCaptionBar::FontName(init), "Courier New");
    // Read into 50 characters: at most 49 of them.
    plat::profile::WriteString(init, "FONT", "ZamFont", std::string(60, 'x'));
    EXPECT_EQ(Hux_CCaptionBar::FontName(init), QString(49, 'x'));

    plat::profile::WriteString(init, "FONT", "ZamFont", "Courier New");
    Hux_CCaptionBar caption(init);
    EXPECT_EQ(caption.CaptionFont().family(), "Courier New");
    EXPECT_EQ(caption.CaptionFont().pixelSize(), 18);
    EXPECT_EQ(caption.CaptionFont().weight(), QFont::Bold);
    caption.resize(300, 25);
    caption.SetText("Spy IO variables");
    caption.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caption));
    // The strip is the shadow colour where no text is.
    const QImage picture = caption.grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 2).rgb(), QApplication::palette().color(QPalette::Dark).rgb());
}

TEST_F(VarListTest, InDebugModeTheWindowListsTheSelectedDevicesChannels) {
    Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
    Hux_CMdiChildWnd frame(server_.get(), place);
    frame.resize(900, 500);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto select = [&](int32_t index, int32_t part, int32_t channel) {
        const QModelIndex node = frame.DeviceTree()->FindNode(index, part, channel);
        ASSERT_TRUE(node.isValid());
        frame.DeviceTree()->setCurrentIndex(node);
    };
    select(3, -1, 2);
    EXPECT_EQ(frame.DebugList(), nullptr);  // made when first needed
    frame.SetDebugging(true);
    ASSERT_NE(frame.DebugList(), nullptr);
    EXPECT_TRUE(frame.DebugList()->isVisible());
    EXPECT_FALSE(frame.VariableList()->isVisible());
    EXPECT_EQ(Column(*frame.DebugList(), Hux_CVarListCtrl::COL_NAME),
              (Texts{"%IX3.0", "%IX3.1", "%IX3.2", "%IX3.3", "T[1]@MAIN", "T[2]@MAIN", "T[3]@MAIN", "%IX3.7"}));
    // Another device: its channels.
    select(2, 1, -1);
    EXPECT_EQ(Column(*frame.DebugList(), Hux_CVarListCtrl::COL_NAME), (Texts{"%IB2.1.0", "%IB2.1.1"}));
    frame.grab().save(QString::fromStdString(
        (std::filesystem::path(HUX_OUT_DIR) / "artifacts" / "hux-window-debug.png").string()));

    frame.SetDebugging(false);
    EXPECT_FALSE(frame.DebugList()->isVisible());
    EXPECT_TRUE(frame.VariableList()->isVisible());
    EXPECT_EQ(frame.DebugList()->topLevelItemCount(), 0);
}

}  // namespace var_list_test
