// The dictionary list over the sample's dictionary data: the rows and
// columns of a node, copying rows, reordering them by dragging, refusing
// drops of another list and initial values the checks refuse, and the
// block source an instance row opens.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <tuple>

#include "dictionary/data/tests/KejdataTestSupport.h"
#include "dictionary/list/Kejlist_CListCtrl.h"
#include "dictionary/list/Kejlist_Transfer.h"
#include "platform/profile/Profile.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/text/Text.h"
#include "shared/settings/LanguageFolder.h"

namespace kejlist_list_test {

using Strings = std::vector<std::string>;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Started again as the other program of a drag: it reads the records of a
// drag of ours and writes them back as a list of its own with the same
// serial number would send them (only the process differs), then ends.
const bool kOtherProgramOfADrag = [] {
    const char* in = std::getenv("KEJLIST_DRAG_IN");
    const char* out = std::getenv("KEJLIST_DRAG_OUT");
    if (!in || !out) return false;
    std::vector<kejlist::DragRecord> records;
    if (!kejlist::DecodeDragRecords(ReadBytes(in), records)) std::_Exit(2);
    for (kejlist::DragRecord& record : records) record.source = kejlist::ListIdentity(record.listSerial);
    const std::vector<uint8_t> bytes = kejlist::EncodeDragRecords(records);
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    std::_Exit(0);
}();

// Hands the dictionary data's notifications to the list, as the window does.
class ListDocument : public Kejdata_IDocument {
public:
    void NotifyViews(uint32_t message, intptr_t wParam, void* lParam, bool) override {
        if (list) list->OnDataNotification(message, wParam, lParam);
    }
    Kejlist_CListCtrl* list = nullptr;
};

// The lists built while it lives are in debug mode.
struct DebugMode {
    DebugMode() { Kejlist_CBaseListCtrl::SetDebug(1); }
    ~DebugMode() { Kejlist_CBaseListCtrl::SetDebug(0); }
};

class ListCtrlTest : public kejtest::SampleTest {
protected:
    void SetUp() override {
        SampleTest::SetUp();
        list_.resize(900, 300);
        list_.SetServer(server_.get());
        document_.list = &list_;
        Kejlist_CListCtrl::m_bCancelDrop = 1;
        // The check messages of the dictionary come from the message file.
        std::string folder;
        GetLanguageFolder(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(VELMORA_SOURCE_ROOT "/shared/messages/Lang/English/PyxTov.err",
                                   folder + "/PyxTov.err", std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        own_.reset();
        SampleTest::TearDown();
    }
    // A tree whose notifications reach the list, with the node selected.
    // A structure Pair (A: DINT, B: BOOL) and an array Grid [1..2,0..1] of
    // DINT, with a global of each in Res1: P1 and G1.
    void AddPairAndGrid() {
        ProjectSql(
            "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES "
            "(500, 'Pair', 5, 0), (501, 'Grid', 4, 3)");
        ProjectSql(
            "INSERT INTO \"Fields\" (RefDefType, Name, RefDefType1, \"Order\") VALUES (500, 'A', "
            "3, 1), "
            "(500, 'B', 1, 2)");
        ProjectSql(
            "INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES "
            "(501, 1, 2, 1), (501, 0, 1, 2)");
        ProjectSql(
            "INSERT INTO \"Symbols\" (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
            "RefAttribute, "
            "RefDirection, \"Order\") VALUES ('P1', 1, 1, 1, 500, 3, 3, 4), ('G1', 1, 1, 1, 501, "
            "3, 3, 5)");
    }
    Kejdata_CList& Open(const std::string& node = "Counter", const std::string& resource = "Res1",
                        int tab = KEJDATA_TAB_VARIABLES) {
        own_ = std::make_unique<Kejdata_CTree>(server_.get(), tab, "", "");
        own_->Init(&document_);
        tree_.reset();
        Ruk_CNodeTree* found = FindNode(*own_, tab, node, resource);
        EXPECT_NE(found, nullptr);
        own_->ChangeSel(found, tab, 1);
        return own_->GetList();
    }
    Strings ShownNames() const {
        Strings names;
        for (CRowObj* row : list_.GetTopRows()) names.push_back(row->GetCellText(0));
        return names;
    }
    // The texts of the column in the row's children.
    static Strings ChildTexts(const CRowObj* row, int column) {
        Strings texts;
        for (const CRowObj* child : row->GetChildList()) texts.push_back(child->GetCellText(column));
        return texts;
    }
    CDicRowObj* Shown(const std::string& name) const {
        for (CDicRowObj* row : list_.GetDataRows())
            if (row->GetCellText(0) == name) return row;
        return nullptr;
    }
    // The parameters tab of a function block Motor of Res1 with the given
    // parameter rows, beside the block LocalEventInput that local event rows
    // are instances of.
    Kejdata_CList& OpenMotor(const std::string& parameters) {
        ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES "
                   "(300, 'Motor', 1, 3, 2, 2), (301, 'LocalEventInput', 1, 3, 2, 3)");
        ProjectSql("INSERT INTO [Function blocks] (RefPOUs, RefFather) VALUES (300, 0), (301, 0)");
        ProjectSql("INSERT INTO [Functions and FB Parameters] (RefPOUs, Name, ShortName, RefParDirection, "
                   "[Order], RefDefType, RefParamInstance) VALUES " + parameters);
        return Open("Motor", "Res1", KEJDATA_TAB_PARAMETERS);
    }
    void Screenshot(const std::string& name) {
        QDir().mkpath(VELMORA_OUT_DIR "/artifacts");
        list_.grab().save(QString::fromStdString(std::string(VELMORA_OUT_DIR "/artifacts/") + name));
    }

    struct AppFirst {
        AppFirst() { kejtest::App(); }
    } app_;
    ListDocument document_;
    Kejlist_CListCtrl list_;
    std::unique_ptr<Kejdata_CTree> own_;
};

TEST_F(ListCtrlTest, ANodeShowsItsVariablesWithTheirTypes) {
    Open("Counter");
    list_.show();
    ASSERT_EQ(list_.GetColumnCount(), 14);
    EXPECT_EQ(list_.GetColumnInfo(2)->m_strTitle, "Type");
    EXPECT_EQ(list_.GetColumnInfo(4)->m_strTitle, "Initial value");
    Strings names = ShownNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "...");  // the line where new rows are typed
    names.pop_back();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"Count", "Increment", "MaxCount", "Wrapped"}));
    const struct {
        const char* name;
        const char* type;
        const char* initial;
        const char* scope;
    } rows[] = {
        {"Count", "DINT", "0", "Global"},
        {"MaxCount", "DINT", "100", "Global"},
        {"Wrapped", "BOOL", "FALSE", "Global"},
        {"Increment", "DINT", "1", "Counter"},
    };
    const Kejlist_SColumns& c = list_.GetColumns();
    for (const auto& r : rows) {
        CDicRowObj* row = Shown(r.name);
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_EQ(row->GetCellText(c.type), r.type);
        EXPECT_EQ(row->GetCellText(c.initialValue), r.initial);
        EXPECT_EQ(row->GetCellText(c.scope), r.scope);
        EXPECT_EQ(row->GetCellText(c.retain), "No");  // a boolean column
        EXPECT_EQ(row->GetObjectType(), CDicRowObj::kSimple);
        EXPECT_EQ(row->GetCell(c.initialValue)->GetTextColor(), 0u) << r.name;  // a valid value is not red
    }
    EXPECT_EQ(Shown("Increment")->GetDebugVar(), "Increment@Counter");
    EXPECT_EQ(Shown("Count")->GetDebugVar(), "Count");
    // A scope that is not global shows in the scope colour.
    EXPECT_EQ(Shown("Increment")->GetCell(c.scope)->GetBkColor(), 0xFFFF00u);
    Screenshot("dictionary-list-counter.png");
}

TEST_F(ListCtrlTest, CopyPutsWholeLinesUnderTheTabFormat) {
    Kejdata_CList& list = Open("Counter");
    list_.show();
    QGuiApplication::clipboard()->clear();
    // Single cells only: nothing is copied.
    list_.SetLineMode(0);
    list_.SelectCell(Shown("Wrapped"), 1);
    EXPECT_EQ(list_.CanCopy(), 0);
    list_.Copy();
    const QString format = "application/x-PRO_COPY_CBFORMAT_TABVAR";
    const QMimeData* untouched = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(!untouched || !untouched->hasFormat(format));
    // A comment that holds CR LF is written escaped, so the record stays one line.
    Ruk_CRowInfo* wrapped = SampleTest::Row(list, "Wrapped");
    wrapped->m_Cells[14]->m_strValue = "first\r\nsecond";
    list_.SetLineMode(1);
    list_.SelectItem(Shown("Wrapped"));
    EXPECT_EQ(list_.CanCopy(), 1);
    list_.Copy();
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(format);
    ASSERT_FALSE(bytes.isEmpty());
    const std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
    const std::string key = std::to_string(wrapped->m_Cells[0]->m_lValue);
    EXPECT_EQ(text.substr(0, key.size() + 1), key + "\r");
    EXPECT_NE(text.find("Wrapped\r"), std::string::npos);
    EXPECT_NE(text.find("first\\r\\nsecond\r"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(text.substr(text.size() - 3), std::string("\r\n\0", 3));  // record end, then the zero byte
    EXPECT_EQ(list_.CanPaste(), 1);
}

TEST_F(ListCtrlTest, DraggedRowsMoveBeforeTheTargetAndKeepTheirPlace) {
    Open("Counter");
    list_.show();
    Strings before = ShownNames();
    ASSERT_EQ(before.size(), 5u);
    // Drag the first two rows onto the fourth: they land before it in their order.
    list_.SetLineMode(1);
    list_.SelectItem(Shown(before[0]));
    list_.SelectItem(Shown(before[1]));
    std::unique_ptr<QMimeData> data = list_.MakeDragData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().count('\n'), 1);
    const QPoint target = list_.visualRect(list_.IndexOf(Shown(before[3]))).center();
    EXPECT_EQ(list_.OnDropMgrMsg(3, data.get(), target), 2);
    const Strings after = {before[2], before[0], before[1], before[3], "..."};
    EXPECT_EQ(ShownNames(), after);
    ASSERT_EQ(own_->SaveChangesInDataBase(), 0);
    Open("Counter");
    EXPECT_EQ(ShownNames(), after);
    Screenshot("dictionary-list-reordered.png");
}

// A drag of rows carries the image of the selected rows under the cursor;
// the image hides while the place under the cursor refuses them and shows
// again after.
TEST_F(ListCtrlTest, ADragShowsTheRowsImageAndHidesItWhereRefused) {
    Open("Counter");
    list_.show();
    list_.SetLineMode(1);
    list_.DeselectAll();
    EXPECT_TRUE(list_._CreateDragImage().isNull());
    list_.SelectItem(Shown("Count"));
    list_.SelectItem(Shown("MaxCount"));
    const QPixmap image = list_._CreateDragImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.height(), 2 * list_.visualRect(list_.IndexOf(Shown("Count"), 0)).height());
    QDir().mkpath(VELMORA_OUT_DIR "/artifacts");
    image.save(VELMORA_OUT_DIR "/artifacts/dictionary-drag-image.png");
    // The drag carries the image, its hot spot 8, 8 pixels into it; the
    // window that shows it under the cursor hides and shows with the places
    // the drag passes.
    QDrag drag(&list_);
    QWindow shown;
    shown.resize(image.size());
    shown.show();
    Kejlist_CDicDragSource source(&drag, image, [&shown] { return &shown; });
    EXPECT_TRUE(source.IsImageShown());
    EXPECT_EQ(drag.pixmap().size(), image.size());
    EXPECT_EQ(drag.hotSpot(), QPoint(8, 8));
    const struct {
        Qt::DropAction action;
        bool shown;
    } steps[] = {{Qt::IgnoreAction, false},
                 {Qt::IgnoreAction, false},
                 {Qt::MoveAction, true},
                 {Qt::CopyAction, true},
                 {Qt::IgnoreAction, false}};
    for (const auto& step : steps) {
        source.GiveFeedback(step.action);
        EXPECT_EQ(source.IsImageShown(), step.shown) << step.action;
        EXPECT_EQ(shown.isVisible(), step.shown) << step.action;
    }
    // A drag without image leaves the platform's window alone.
    shown.show();
    Kejlist_CDicDragSource bare(&drag, QPixmap(), [&shown] { return &shown; });
    bare.GiveFeedback(Qt::IgnoreAction);
    EXPECT_TRUE(shown.isVisible());
}

TEST_F(ListCtrlTest, ADropFromAnotherListIsRefused) {
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const Strings before = ShownNames();
    Kejlist_CListCtrl other;
    other.SetServer(server_.get());
    other.Init(KEJDATA_TAB_VARIABLES, &list);
    other.SetLineMode(1);
    other.SelectItem(other.GetDataRows().front());
    std::unique_ptr<QMimeData> data = other.MakeDragData();
    ASSERT_NE(data, nullptr);
    const QPoint target = list_.visualRect(list_.IndexOf(Shown(before[3]))).center();
    EXPECT_EQ(list_.OnDropMgrMsg(3, data.get(), target), 0);
    EXPECT_EQ(ShownNames(), before);
    // Bytes that merely claim our identity but do not hold whole records are refused too.
    QMimeData broken;
    kejlist::SetFormatData(broken, kejlist::kDragFormat, {1, 0, 0, 0, 9});
    EXPECT_EQ(list_.OnDropMgrMsg(3, &broken, target), 0);
}

TEST_F(ListCtrlTest, ADropFromAnotherProcessIsRefused) {
    Open("Counter");
    list_.show();
    const Strings before = ShownNames();
    list_.SetLineMode(1);
    list_.SelectItem(Shown(before[0]));
    std::unique_ptr<QMimeData> ours = list_.MakeDragData();
    ASSERT_NE(ours, nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(kejlist::GetFormatData(*ours, kejlist::kDragFormat, bytes));
    const std::string in = project_ + "/drag-in.bin", out = project_ + "/drag-out.bin";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KEJLIST_DRAG_IN", QString::fromStdString(in));
    environment.insert("KEJLIST_DRAG_OUT", QString::fromStdString(out));
    other.setProcessEnvironment(environment);
    other.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()), {});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0);
    const std::vector<uint8_t> theirs = ReadBytes(out);
    std::vector<kejlist::DragRecord> records;
    ASSERT_TRUE(kejlist::DecodeDragRecords(theirs, records));
    ASSERT_EQ(records.size(), 1u);
    // The same row reference, name and list serial: only the process differs.
    EXPECT_NE(records[0].source, kejlist::ListIdentity(list_.GetListSerial()));
    EXPECT_EQ(records[0].listSerial, list_.GetListSerial());
    QMimeData data;
    kejlist::SetFormatData(data, kejlist::kDragFormat, theirs);
    const QPoint target = list_.visualRect(list_.IndexOf(Shown(before[3]))).center();
    EXPECT_EQ(list_.OnDropMgrMsg(3, &data, target), 0);
    EXPECT_EQ(ShownNames(), before);
    // Our own bytes, dropped the same way, are taken.
    EXPECT_EQ(list_.OnDropMgrMsg(3, ours.get(), target), 2);
    EXPECT_NE(ShownNames(), before);
}

TEST_F(ListCtrlTest, InitialValuesGoThroughTheChecks) {
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const int column = list_.GetColumns().initialValue;
    CDicRowObj* count = Shown("Count");
    std::string text = "99999999(0)";
    install_.Messages().Clear();
    EXPECT_EQ(list_.OnListEndEdit(count, column, text), 1);
    ASSERT_FALSE(install_.Messages().Entries().empty());
    EXPECT_EQ(install_.Messages().Entries().back().text, "The value is not a valid DINT");
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "Count"), 6), "0");
    text = " 5 ";
    EXPECT_EQ(list_.OnListEndEdit(Shown("Count"), column, text), 0);
    EXPECT_EQ(text, "5");
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "Count"), 6), "5");
    EXPECT_EQ(Shown("Count")->GetCellText(column), "5");
}

TEST_F(ListCtrlTest, ABlockInstanceOpensIntoItsParameters) {
    Open("Blinker", "Res2");
    list_.show();
    CDicRowObj* timer = Shown("BlinkTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetObjectType(), CDicRowObj::kInstance);
    EXPECT_EQ(timer->GetCell(0)->GetBkColor(), 0x80FFFFu);  // the instance colour
    ASSERT_TRUE(timer->IsExpandable());
    list_.Expand(timer);
    // The on-delay timer of IEC 61131-3: inputs IN and PT, outputs Q and ET.
    const Kejlist_SColumns& c = list_.GetColumns();
    Strings names, types;
    for (CRowObj* child : timer->GetChildList()) {
        names.push_back(child->GetCellText(c.name));
        types.push_back(child->GetCellText(c.type));
    }
    EXPECT_EQ(names, (Strings{"BlinkTimer.IN", "BlinkTimer.PT", "BlinkTimer.Q", "BlinkTimer.ET"}));
    EXPECT_EQ(types, (Strings{"BOOL", "TIME", "BOOL", "TIME"}));
    auto* in = static_cast<CDicRowObj*>(timer->GetChildList().front());
    EXPECT_EQ(in->GetDisplayType(), CDicRowObj::kDisplayElement);
    EXPECT_EQ(in->GetDebugVar(), "BlinkTimer.IN@Blinker");
    EXPECT_EQ(in->GetCell(0)->GetBkColor(), 0xC0C0C0u);  // element rows are grey
    // Opening again does not make them twice.
    list_.Collapse(timer);
    list_.Expand(timer);
    EXPECT_EQ(timer->GetChildList().size(), 4u);
    // Element lines are not dragged.
    list_.SetLineMode(1);
    list_.DeselectAll();
    list_.SelectItem(in);
    EXPECT_EQ(list_.MakeDragData(), nullptr);
    Screenshot("dictionary-list-instance.png");
}

// The elements of an array of strings show the array type's string size.
TEST_F(ListCtrlTest, TheElementsOfAnArrayOfStringsShowTheArraysStringSize) {
    ProjectSql("INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1, StringSize) VALUES "
               "(505, 'Names', 4, 6, 20)");
    ProjectSql("INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (505, 1, 2, 1)");
    ProjectSql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, [Order]) VALUES ('N', 1, 1, 1, 505, 3, 3, 4)");
    Open("Counter");
    list_.show();
    CDicRowObj* names = Shown("N");
    ASSERT_NE(names, nullptr);
    list_.Expand(names);
    const Kejlist_SColumns& c = list_.GetColumns();
    EXPECT_EQ(ChildTexts(names, c.stringSize), (Strings{"20", "20"}));
    EXPECT_EQ(ChildTexts(names, c.type), (Strings{"STRING", "STRING"}));
}

// An array type of an attached library that bears the reference of a
// project array type keeps its own dimensions: a project array opens into
// its own elements only.
TEST_F(ListCtrlTest, AProjectArrayIgnoresTheDimensionsOfALibraryTypeOfTheSameReference) {
    const std::string library = install_.MakeLibrary("Libs/L1") + "/PrjLibrary.mdb";
    ruk_test::ServerTestInstall::Execute(
        library, "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES "
                 "(505, 'Wide', 4, 6)");
    ruk_test::ServerTestInstall::Execute(
        library, "INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (505, 0, 4, 1)");
    ruk_test::ServerTestInstall::ListLibrary(project_, library);
    ProjectSql("INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1, StringSize) VALUES "
               "(505, 'Names', 4, 6, 20)");
    ProjectSql("INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (505, 1, 2, 1)");
    ProjectSql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, [Order]) VALUES ('N', 1, 1, 1, 505, 3, 3, 4)");
    // The library is linked when the project is opened.
    server_ = ConnectedServer();
    host_.server = server_.get();
    list_.SetServer(server_.get());
    Open("Counter");
    list_.show();
    CDicRowObj* names = Shown("N");
    ASSERT_NE(names, nullptr);
    list_.Expand(names);
    EXPECT_EQ(ChildTexts(names, list_.GetColumns().name), (Strings{"N[1]", "N[2]"}));
}

// A block instance whose block has an array parameter shows that parameter
// with its dimension, as an array parameter that opens into its elements.
TEST_F(ListCtrlTest, AnArrayParameterOfABlockInstanceOpensIntoItsElements) {
    ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES "
               "(300, 'Pump', 1, 3, 2, 2)");
    ProjectSql("INSERT INTO [Function blocks] (RefPOUs, RefFather) VALUES (300, 0)");
    ProjectSql("INSERT INTO [Functions and FB Parameters] (RefParameter, RefPOUs, Name, ShortName, RefParDirection, "
               "[Order], RefDefType, RefParamInstance) VALUES (900, 300, 'Go', 'Go', 1, 1, 1, 1), "
               "(901, 300, 'Vals', 'Vals', 1, 2, 3, 1)");
    ProjectSql("INSERT INTO [FFB parameters dimension] (RefParameter, Start, [End], [Order]) VALUES (901, 1, 2, 1), "
               "(901, 0, 1, 2)");
    ProjectSql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, [Order]) VALUES ('P', 2, 1, 1, 300, 3, 3, 4)");
    Open("Counter");
    list_.show();
    CDicRowObj* pump = Shown("P");
    ASSERT_NE(pump, nullptr);
    ASSERT_EQ(pump->GetObjectType(), CDicRowObj::kInstance);
    list_.Expand(pump);
    const Kejlist_SColumns& c = list_.GetColumns();
    ASSERT_EQ(pump->GetChildList().size(), 2u);
    auto* go = static_cast<CDicRowObj*>(pump->GetChildList()[0]);
    auto* vals = static_cast<CDicRowObj*>(pump->GetChildList()[1]);
    EXPECT_EQ(go->GetObjectType(), CDicRowObj::kSimple);
    EXPECT_EQ(go->GetCellText(c.dimension), "");
    EXPECT_EQ(vals->GetCellText(c.name), "P.Vals");
    EXPECT_EQ(vals->GetCellText(c.dimension), "[1..2,0..1]");
    EXPECT_EQ(vals->GetObjectType(), CDicRowObj::kArrayParameter);
    list_.Expand(vals);
    EXPECT_EQ(ChildTexts(vals, c.name), (Strings{"P.Vals[1]", "P.Vals[2]"}));
    Screenshot("dictionary-list-instance-array-parameter.png");
}

// A type from a library wears the library mark in the type cell; the row of
// the block's instance is an instance, the plain row is not.
TEST_F(ListCtrlTest, ALibraryTypeWearsTheMarkAndItsInstanceRowIsAnInstance) {
    Open("Blinker", "Res2");
    list_.show();
    CDicRowObj* timer = Shown("BlinkTimer");
    CDicRowObj* lamp = Shown("Lamp");
    ASSERT_TRUE(timer && lamp);
    const int type = list_.GetColumns().type;
    auto mark = [this, type](CDicRowObj* row) {
        return list_.model()->data(list_.IndexOf(row, type), Qt::DecorationRole).value<QPixmap>().toImage();
    };
    EXPECT_TRUE(mark(lamp).isNull());
    EXPECT_TRUE(mark(timer).isNull());
    // BlinkTimer's block as if it came from an attached library.
    timer->m_lRefLibrary = 7;
    list_._SetRowObjColors(timer);
    EXPECT_FALSE(mark(timer).isNull());
    EXPECT_EQ(mark(timer), Kejlist_CBaseListCtrl::ListImages().at(6).toImage());
    Screenshot("dictionary-list-library-mark.png");

    list_.setFocus();
    list_.setCurrentIndex(list_.IndexOf(lamp, 0));
    EXPECT_EQ(list_.IsInstance(), 0);
    list_.setCurrentIndex(list_.IndexOf(timer, 0));
    EXPECT_EQ(list_.IsInstance(), 1);
}

// Tab walks the cells in their shown order, row after row, and comes back
// to the first row past the last one without entering the special line;
// in line mode it walks the rows.
TEST_F(ListCtrlTest, TabWalksTheCellsInTheirShownOrderAndSkipsTheSpecialLine) {
    Open();
    list_.show();
    ASSERT_EQ(list_.GetItemCount(), 5);  // four variables and the special line
    ASSERT_TRUE(list_.GetRow(4)->IsSpecialEmptyRow());
    list_.header()->moveSection(1, 0);  // the second column shown first
    const int last = list_.GetColumnCount() - 1;
    auto press = [this](int row, int position, bool backward) {
        list_.setCurrentIndex(list_.IndexOf(list_.GetRow(row), list_.header()->logicalIndex(position)));
        QTest::keyClick(&list_, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                        backward ? Qt::ShiftModifier : Qt::NoModifier);
        const QModelIndex now = list_.currentIndex();
        int at = -1;
        for (int i = 0; i < list_.GetItemCount(); ++i)
            if (list_.GetRow(i) == list_.RowOf(now)) at = i;
        return std::pair<int, int>(at, list_.header()->visualIndex(now.column()));
    };
    const struct {
        int row, position;
        bool backward;
        int toRow, toPosition;
    } cells[] = {
        {3, last, false, 0, 0},  // the next-to-last item's last cell: item 0
        {0, 0, false, 0, 1},     {1, last, false, 2, 0}, {4, 0, false, 0, 0},
        {0, 0, true, 3, last},   {2, 0, true, 1, last},  {1, 2, true, 1, 1},
    };
    for (const auto& c : cells)
        EXPECT_EQ(press(c.row, c.position, c.backward), std::make_pair(c.toRow, c.toPosition))
            << c.row << "/" << c.position << (c.backward ? " back" : "");
    list_.SetLineMode(1);
    const struct {
        int row;
        bool backward;
        int toRow;
    } lines[] = {{3, false, 0}, {1, false, 2}, {0, true, 3}, {2, true, 1}, {4, false, 4}};
    for (const auto& c : lines)
        EXPECT_EQ(press(c.row, 0, c.backward).first, c.toRow) << c.row << (c.backward ? " back" : "");
}

TEST_F(ListCtrlTest, AnSFCBlockInstanceOpensIntoItsChildBlocksUnderTheirDebuggerNames) {
    // An SFC block Seq (input GO) of Res1 with the SFC child Step2 (input
    // Done); Other, a child written in ST, is no SFC child. A global S1 of
    // Seq.
    ProjectSql("INSERT INTO \"POUs\" (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, "
               "\"Order\") VALUES (200, 'Seq', 1, 3, 1, 4, 2), (201, 'Step2', 1, 3, 1, 4, 0), "
               "(202, 'Other', 1, 3, 2, 4, 0)");
    ProjectSql("INSERT INTO \"Function blocks\" (RefPOUs, RefFather) VALUES (200, 0), (201, 200), (202, 200)");
    ProjectSql("INSERT INTO \"Functions and FB Parameters\" (RefPOUs, Name, RefDefType, RefParDirection, "
               "RefParamInstance, \"Order\") VALUES (200, 'GO', 1, 1, 1, 1), (201, 'Done', 1, 1, 1, 1)");
    ProjectSql("INSERT INTO \"Symbols\" (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, \"Order\") VALUES ('S1', 2, 1, 1, 200, 3, 3, 4)");
    Open("Counter");
    list_.show();
    const Kejlist_SColumns& c = list_.GetColumns();
    auto children = [&](CRowObj* row) {
        std::vector<std::tuple<std::string, std::string, std::string>> out;
        for (CRowObj* child : row->GetChildList())
            out.emplace_back(child->GetCellText(c.name), child->GetCellText(c.type),
                             static_cast<CDicRowObj*>(child)->GetDebugVar());
        return out;
    };
    using Rows = std::vector<std::tuple<std::string, std::string, std::string>>;
    CDicRowObj* seq = Shown("S1");
    ASSERT_NE(seq, nullptr);
    ASSERT_EQ(seq->GetObjectType(), CDicRowObj::kInstance);
    list_.Expand(seq);
    EXPECT_EQ(children(seq), (Rows{{"S1.GO", "BOOL", "S1.GO"}, {"S1.Step2", "Step2", "S1.__Step2"}}));
    ASSERT_EQ(seq->GetChildList().size(), 2u);
    auto* step = static_cast<CDicRowObj*>(seq->GetChildList().back());
    ASSERT_EQ(step->GetObjectType(), CDicRowObj::kInstance);
    list_.Expand(step);
    EXPECT_EQ(children(step), (Rows{{"S1.Step2.Done", "BOOL", "S1.__Step2.Done"}}));
    // The stored value of an SFC block starts with "," (its child's too):
    // GO takes the first value after it, not an empty one, and the rebuilt
    // value keeps the marks.
    std::string text = ",TRUE,(,FALSE)";
    ASSERT_EQ(list_._DecodeInitialValueString(seq, text), 1);
    auto* go = static_cast<CDicRowObj*>(seq->GetChildList().front());
    EXPECT_EQ(go->m_strInitialValue, "TRUE");
    EXPECT_EQ(step->m_strInitialValue, ",FALSE");
    std::string stepText = step->m_strInitialValue;
    ASSERT_EQ(list_._DecodeInitialValueString(step, stepText), 1);
    EXPECT_EQ(static_cast<CDicRowObj*>(step->GetChildList().front())->m_strInitialValue, "FALSE");
    EXPECT_EQ(list_._ConstructInitialValueString(seq), ",TRUE,(,FALSE)");
    Screenshot("dictionary-list-sfc-child.png");
}

// The generation-3 flag of a configuration by its name (case aside), which
// chooses the standard blocks the list knows.
TEST_F(ListCtrlTest, AConfigurationsGenerationThreeFlagIsFoundByItsName) {
    ProjectSql("UPDATE \"Configurations\" SET \"IsVelmora3\" = 1 WHERE \"Name\" = 'Config1'");
    Open("Counter");
    EXPECT_EQ(list_._IsConfigVelmora3("CONFIG1"), 1);
    EXPECT_EQ(list_._IsConfigVelmora3("Nowhere"), 0);
}

TEST_F(ListCtrlTest, StructuresAndArraysOpenIntoTheirElements) {
    AddPairAndGrid();
    Open("Counter");
    list_.show();
    const Kejlist_SColumns& c = list_.GetColumns();
    const struct {
        const char* name;
        uint32_t objectType;
        Strings elements, types;
    } cases[] = {
        {"P1", CDicRowObj::kStructure, {"P1.A", "P1.B"}, {"DINT", "BOOL"}},
        {"G1", CDicRowObj::kArray, {"G1[1,0]", "G1[1,1]", "G1[2,0]", "G1[2,1]"}, {"DINT", "DINT", "DINT", "DINT"}},
    };
    for (const auto& k : cases) {
        CDicRowObj* row = Shown(k.name);
        ASSERT_NE(row, nullptr) << k.name;
        EXPECT_EQ(row->GetObjectType(), k.objectType) << k.name;
        list_.Expand(row);
        Strings names, types;
        for (CRowObj* child : row->GetChildList()) {
            names.push_back(child->GetCellText(c.name));
            types.push_back(child->GetCellText(c.type));
        }
        EXPECT_EQ(names, k.elements) << k.name;
        EXPECT_EQ(types, k.types) << k.name;
    }
    // The array's initial value goes out to its elements.
    CDicRowObj* grid = Shown("G1");
    std::string text = "2(7),1";
    ASSERT_EQ(list_._DecodeInitialValueString(grid, text), 1);
    Strings values;
    for (CRowObj* child : grid->GetChildList()) values.push_back(child->GetCellText(c.initialValue));
    EXPECT_EQ(values, (Strings{"7", "7", "1", ""}));
    EXPECT_EQ(list_._ConstructInitialValueString(grid), "2(7),1");
    // More values than the array holds, by a repeat count, hand out nothing.
    text = "99999999(0)";
    EXPECT_EQ(list_._DecodeInitialValueString(grid, text), 0);
    Screenshot("dictionary-list-structured.png");
}

// The initial value of a structure or an array typed in the IEC 61131-3
// form is kept in the dictionary's form (a structure's values in the order
// of its fields); one that cannot be is refused with the accepted form, and
// the dictionary's own form is kept as it is.
TEST_F(ListCtrlTest, IecInitialValuesOfStructuresAndArraysAreKeptInTheDictionarysForm) {
    AddPairAndGrid();
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const int column = list_.GetColumns().initialValue;
    const struct {
        const char* name;
        std::string typed, kept;
    } cases[] = {
        {"P1", "(B := TRUE, A := 5)", "5,TRUE"},
        {"P1", "7,FALSE", "7,FALSE"},
        {"G1", "[2(7), 1, 3]", "2(7),1,3"},
        {"G1", "4,2(0)", "4,2(0)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        std::string text = k.typed;
        ASSERT_EQ(list_.OnListEndEdit(Shown(k.name), column, text), 0);
        EXPECT_EQ(text, k.kept);
        EXPECT_EQ(list.CellText(*SampleTest::Row(list, k.name), 6), k.kept);
        EXPECT_EQ(Shown(k.name)->GetCellText(column), k.kept);
    }
    std::string text = "(C := 1)";
    install_.Messages().Clear();
    EXPECT_EQ(list_.OnListEndEdit(Shown("P1"), column, text), 1);
    ASSERT_FALSE(install_.Messages().Entries().empty());
    EXPECT_NE(install_.Messages().Entries().back().text.find("C is not a field"),
              std::string::npos);
    EXPECT_NE(install_.Messages().Entries().back().text.find("4.25,3"), std::string::npos);
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "P1"), 6), "7,FALSE");
    Screenshot("dictionary-list-iec-initial-values.png");
}

// Initial values of structures and arrays are checked element by element
// against their members whether the row is open or not: a wrong element is
// refused when typed and shown in red when read, the wrong element row too;
// a structure's values beyond its fields are cut; a failing element of a
// nested structure makes the whole value red.
TEST_F(ListCtrlTest, CompositeInitialValuesAreCheckedElementByElement) {
    AddPairAndGrid();
    ProjectSql(
        "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES "
        "(502, 'Rows', 4, 500)");
    ProjectSql(
        "INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (502, "
        "1, 2, 1)");
    ProjectSql(
        "INSERT INTO \"Symbols\" (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
        "RefAttribute, "
        "RefDirection, InitialValue, \"Order\") VALUES "
        "('Bad', 1, 1, 1, 500, 3, 3, '5,7', 6), ('Long', 1, 1, 1, 500, 3, 3, '1,TRUE,9', 7), "
        "('Nested', 1, 1, 1, 502, 3, 3, '(1,TRUE),(2,3)', 8), ('Fine', 1, 1, 1, 502, 3, 3, "
        "'(1,TRUE),(2,FALSE)', 9)");
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const int column = list_.GetColumns().initialValue;
    constexpr uint32_t kRed = 0x0000FF;
    auto colour = [&](CRowObj* row) { return row->GetCell(column)->GetTextColor(); };
    const struct {
        const char* name;
        const char* shown;
        bool valid;
    } rows[] = {{"Bad", "5,7", false},
                {"Long", "1,TRUE", true},
                {"Nested", "(1,TRUE),(2,3)", false},
                {"Fine", "(1,TRUE),(2,FALSE)", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CDicRowObj* row = Shown(r.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetCellText(column), r.shown);
        EXPECT_EQ(colour(row) == kRed, !r.valid);
        EXPECT_EQ(row->GetRowInfo()->m_bInitValueConsistent, r.valid ? 1 : 0);
    }
    // Opened, the wrong element is red, the right one not.
    CDicRowObj* bad = Shown("Bad");
    list_.Expand(bad);
    ASSERT_EQ(bad->GetChildList().size(), 2u);
    EXPECT_NE(colour(bad->GetChildList()[0]), kRed);
    EXPECT_EQ(colour(bad->GetChildList()[1]), kRed);
    Screenshot("dictionary-list-composite-initial-values.png");
    // Typed into a closed row, a wrong element is refused with its check.
    install_.Messages().Clear();
    std::string text = "4,2";
    EXPECT_EQ(list_.OnListEndEdit(Shown("P1"), column, text), 1);
    ASSERT_FALSE(install_.Messages().Entries().empty());
    EXPECT_EQ(install_.Messages().Entries().back().text, "The value must be TRUE, FALSE, 1 or 0");
    text = "[1, 2, TRUE]";
    EXPECT_EQ(list_.OnListEndEdit(Shown("G1"), column, text), 1);
    // A structure typed with too many values keeps those it has fields for.
    text = "4,TRUE,8";
    EXPECT_EQ(list_.OnListEndEdit(Shown("P1"), column, text), 0);
    EXPECT_EQ(text, "4,TRUE");
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "P1"), 6), "4,TRUE");
}

// A row the type dialog changed is checked against the checksums stored
// with its initial value: equal to its type's and element count's, it is in
// order as it stands; else a value that still fits is written again with
// the checksums of the type it has now (once: the next change finds them),
// and one that no longer fits is only marked. The dialog leaves a variable
// with an initial value with its second recompute flag clear: its elements
// then show their values in red.
TEST_F(ListCtrlTest, TheTypeDialogsRefreshChecksTheStoredChecksumsOfTheInitialValue) {
    AddPairAndGrid();
    const int32_t pairNow = server_->GetCRCOfATypeOrFB(500, 0, 1);
    ASSERT_NE(pairNow, 0);
    ProjectSql("INSERT INTO \"Symbols\" (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, InitialValue, CRCInitValueType, CRCInitValueDim, \"Order\") VALUES "
               "('Stale', 1, 1, 1, 500, 3, 3, '1,TRUE', 12345, 1, 6), "
               "('Wrong', 1, 1, 1, 500, 3, 3, '5,7', 12345, 1, 7), "
               "('Kept', 1, 1, 1, 500, 3, 3, '2,FALSE', " + std::to_string(pairNow) + ", 1, 8)");
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const int column = list_.GetColumns().initialValue;
    constexpr uint32_t kRed = 0x0000FF;
    // Before any dialog the elements of a valid value are not red.
    list_.Expand(Shown("Kept"));
    ASSERT_EQ(Shown("Kept")->GetChildList().size(), 2u);
    EXPECT_NE(Shown("Kept")->GetChildList()[0]->GetCell(column)->GetTextColor(), kRed);
    dialogs_.next = [](const Kejdata_SDialogArgs&) { return 1; };
    dialogs_.resultFlag = 1;
    const struct {
        const char* name;
        int consistent;
        size_t undoAdded;  // the dialog's modify, the rewrite in the same step
        int32_t storedType;
        int recompute;
    } cases[] = {
        {"Stale", 1, 1, pairNow, 1}, {"Stale", 1, 1, pairNow, 0}, {"Wrong", 0, 1, 12345, 0}, {"Kept", 1, 1, pairNow, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ruk_CRowInfo* info = SampleTest::Row(list, c.name);
        ASSERT_NE(info, nullptr);
        const size_t undo = own_->GetUndoRedo().UndoCount();
        list.ModifyLine(nullptr, info, 1, Kejdata_SRect{}, 0);
        EXPECT_EQ(own_->GetUndoRedo().UndoCount() - undo, c.undoAdded);
        EXPECT_EQ(info->m_bInitValueConsistent, c.consistent);
        EXPECT_EQ(info->m_Cells[19]->m_lValue, c.storedType);
        EXPECT_EQ(info->m_Cells[18]->m_lValue, 1);
        EXPECT_EQ(info->m_bNewRow, c.recompute);
        EXPECT_EQ(info->m_bNewRow2, 0);
        EXPECT_EQ(Shown(c.name)->GetCellText(column), list.CellText(*info, 6));
        // A value that no longer fits stays red through the refresh.
        EXPECT_EQ(Shown(c.name)->GetCell(column)->GetTextColor() == kRed, c.consistent == 0);
    }
    // Now the elements of the valid value show it in red, as the flag says.
    CDicRowObj* kept = Shown("Kept");
    list_.Expand(kept);
    ASSERT_EQ(kept->GetChildList().size(), 2u);
    EXPECT_EQ(ChildTexts(kept, column), (Strings{"2", "FALSE"}));
    for (CRowObj* element : kept->GetChildList()) EXPECT_EQ(element->GetCell(column)->GetTextColor(), kRed);
    Screenshot("dictionary-list-initial-value-checksums.png");
    // Saved, the rewritten variable keeps its type's checksums.
    ASSERT_EQ(own_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(Query("SELECT CRCInitValueType || ',' || CRCInitValueDim || ',' || InitialValue FROM Symbols "
                    "WHERE Name = 'Stale'"),
              std::to_string(pairNow) + ",1,1,TRUE");
}

// A type given in the type dialog to an open row opens it again into the
// elements of its new type; a row of a type without elements stays closed.
TEST_F(ListCtrlTest, AnOpenRowWhoseTypeChangesOpensIntoTheElementsOfItsNewType) {
    AddPairAndGrid();
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const struct {
        const char* type;
        size_t elements;
        bool open;
    } cases[] = {{"Grid", 4, true}, {"Pair", 2, true}, {"DINT", 0, false}};
    dialogs_.resultFlag = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CDicRowObj* shown = Shown("P1");
        list_.Expand(shown);
        dialogs_.next = [&c](const Kejdata_SDialogArgs& args) {
            args.values->Column(4)->m_strText = c.type;
            return 1;
        };
        list.ModifyLine(nullptr, SampleTest::Row(list, "P1"), 1, Kejdata_SRect{}, 0);
        shown = Shown("P1");
        EXPECT_EQ(shown->GetCellText(list_.GetColumns().type), c.type);
        EXPECT_EQ(!shown->IsCollapsed(), c.open);
        EXPECT_EQ(c.open ? shown->GetChildList().size() : 0u, c.elements);
    }
}

// An element of an array edited in place is checked against the element's
// type, and the variable's whole initial value is rebuilt from its elements
// and saved; the elements keep their own values.
TEST_F(ListCtrlTest, EditingAnElementRebuildsTheVariablesWholeInitialValue) {
    AddPairAndGrid();
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const int column = list_.GetColumns().initialValue;
    std::string text = "2(7),1";
    ASSERT_EQ(list_.OnListEndEdit(Shown("G1"), column, text), 0);
    CDicRowObj* grid = Shown("G1");
    list_.Expand(grid);
    auto element = [&](size_t i) { return static_cast<CDicRowObj*>(grid->GetChildList()[i]); };
    auto elements = [&] {
        Strings values;
        for (CRowObj* child : grid->GetChildList()) values.push_back(child->GetCellText(column));
        return values;
    };
    ASSERT_EQ(elements(), (Strings{"7", "7", "1", ""}));
    const struct {
        size_t element;
        const char* typed;
        int refused;
        const char* whole;
        Strings shown;
    } cases[] = {
        {3, "3", 0, "2(7),1,3", {"7", "7", "1", "3"}},
        {0, " 4 ", 0, "4,7,1,3", {"4", "7", "1", "3"}},
        {1, "TRUE", 1, "4,7,1,3", {"4", "7", "1", "3"}},
        {2, "", 0, "4,7,,3", {"4", "7", "", "3"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        install_.Messages().Clear();
        text = k.typed;
        EXPECT_EQ(list_.OnListEndEdit(element(k.element), column, text), k.refused);
        if (k.refused) {
            ASSERT_FALSE(install_.Messages().Entries().empty());
            EXPECT_EQ(install_.Messages().Entries().back().text, "The value is not a valid DINT");
        } else {
            EXPECT_EQ(text, plat::text::Trim(k.typed));
        }
        EXPECT_EQ(list.CellText(*SampleTest::Row(list, "G1"), 6), k.whole);
        EXPECT_EQ(grid->GetCellText(column), k.whole);
        EXPECT_EQ(elements(), k.shown);
    }
    Screenshot("dictionary-list-element-edited.png");
}

// A check that finds the wiring no longer suits the variable asks whether
// to remove it: No refuses the edit, Yes unwires the variable, empties its
// wiring and saves the edit.
TEST_F(ListCtrlTest, YesToTheWiringQuestionUnwiresTheVariable) {
    ProjectSql(
        "INSERT INTO \"Symbols\" (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, "
        "RefDefType, "
        "RefAttribute, RefDirection, Wiring, \"Order\") VALUES (910, 'Lamp', 1, 1, 1, 1, 3, 1, "
        "'%QX1.0', 4)");
    ProjectSql("INSERT INTO \"I/O Symbols\" (RefSymbols, RefDevice) VALUES (910, 0)");
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const Kejlist_SColumns& c = list_.GetColumns();
    ASSERT_GE(c.comment, 0);
    ASSERT_EQ(Shown("Lamp")->GetCellText(c.wiring), "%QX1.0");
    auto stored = [&](const char* column) {
        return ruk_test::QueryText(
            *server_->GetDatabase(),
            std::string("SELECT ") + column + " FROM Symbols WHERE RefSymbols = 910");
    };
    for (const int answer : {plat::usermsg::IDNO, plat::usermsg::IDYES}) {
        SCOPED_TRACE(answer);
        install_.Messages().Clear();
        install_.Messages().ScriptAnswers({answer});
        std::string text = "the lamp";
        EXPECT_EQ(list_.OnListEndEdit(Shown("Lamp"), c.comment, text),
                  answer == plat::usermsg::IDYES ? 0 : 1);
        ASSERT_EQ(install_.Messages().Entries().size(), 1u);
        EXPECT_EQ(install_.Messages().Entries()[0].text,
                  "The wiring does not match the direction or the type of the variable");
        const Ruk_CRowInfo* row = SampleTest::Row(list, "Lamp");
        ASSERT_NE(row, nullptr);
        if (answer == plat::usermsg::IDNO) {
            EXPECT_EQ(stored("Wiring"), "%QX1.0");
            EXPECT_EQ(Shown("Lamp")->GetCellText(c.wiring), "%QX1.0");
            continue;
        }
        EXPECT_EQ(stored("Wiring"), "");
        EXPECT_EQ(Shown("Lamp")->GetCellText(c.wiring), "");
        EXPECT_EQ(Shown("Lamp")->GetCellText(c.comment), "the lamp");
    }
}

// An array type edited without a dimension takes one element, [1..1], in
// its row and its cell.
TEST_F(ListCtrlTest, AnArrayTypeWithoutDimensionTakesOneElement) {
    ProjectSql(
        "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES "
        "(503, 'Single', 4, 3)");
    own_ = std::make_unique<Kejdata_CTree>(server_.get(), KEJDATA_TAB_TYPES, "", "");
    own_->Init(&document_);
    Ruk_CNodeTree* arrays = nullptr;
    for (auto* node : own_->GetNodes().OfType<Ruk_CNodeTree>())
        if (node->m_strGridSource == "Array types") arrays = node;
    ASSERT_NE(arrays, nullptr);
    own_->ChangeSel(arrays, KEJDATA_TAB_TYPES, 1);
    list_.show();
    const Kejlist_SColumns& c = list_.GetColumns();
    ASSERT_GE(c.dimension, 0);
    CDicRowObj* single = Shown("Single");
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(single->GetCellText(c.dimension), "");
    std::string text = "one DINT";
    install_.Messages().Clear();
    EXPECT_EQ(list_.OnListEndEdit(single, c.comment, text), 0);
    EXPECT_TRUE(install_.Messages().Entries().empty());
    EXPECT_EQ(Shown("Single")->GetCellText(c.dimension), "[1..1]");
    Kejdata_CList& list = own_->GetList();
    std::unique_ptr<KejdataCObList> values = list.GetRowData(SampleTest::Row(list, "Single"));
    ASSERT_TRUE(values);
    const Kejdata_CValue* dimension =
        values->GetAt(static_cast<size_t>(list.GetColField(c.dimension)));
    ASSERT_NE(dimension, nullptr);
    EXPECT_EQ(dimension->m_strText, "[1..1]");
}

// Escape on the name of a row just inserted takes the row away again.
TEST_F(ListCtrlTest, CancellingTheFirstEditOfAnInsertedRowRemovesIt) {
    Open("Counter");
    list_.show();
    list_.activateWindow();
    const Strings before = ShownNames();
    list_.SetLineMode(0);
    list_.SelectCell(Shown(before[1]), 2);
    list_.InsertRow();
    ASSERT_TRUE(list_.IsEditing());
    ASSERT_EQ(ShownNames().size(), before.size() + 1);
    auto editor = [this] {
        for (QLineEdit* edit : list_.findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return static_cast<QLineEdit*>(nullptr);
    };
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_FALSE(list_.IsEditing());
    EXPECT_EQ(ShownNames(), before);
    Screenshot("dictionary-list-insert-cancelled.png");
    // An existing row keeps its line when its edit is cancelled.
    list_.EditCell(Shown(before[0]), 0);
    ASSERT_TRUE(list_.IsEditing());
    ASSERT_NE(editor(), nullptr);
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(ShownNames(), before);
}

TEST_F(ListCtrlTest, ExpandAllOpensEveryLevelUnderARow) {
    // Rows (ARRAY [1..2] OF Pair, Pair a structure A: DINT, B: BOOL) and a
    // global R1 of it in Res1.
    ProjectSql("INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES "
               "(500, 'Pair', 5, 0), (502, 'Rows', 4, 500)");
    ProjectSql("INSERT INTO \"Fields\" (RefDefType, Name, RefDefType1, \"Order\") VALUES (500, 'A', 3, 1), "
               "(500, 'B', 1, 2)");
    ProjectSql("INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (502, 1, 2, 1)");
    ProjectSql("INSERT INTO \"Symbols\" (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, \"Order\") VALUES ('R1', 1, 1, 1, 502, 3, 3, 4)");
    Open("Counter");
    list_.show();
    CDicRowObj* rows = Shown("R1");
    ASSERT_NE(rows, nullptr);
    list_.ExpandAll(rows);
    Strings names;
    std::function<void(CRowObj*)> walk = [&](CRowObj* row) {
        for (CRowObj* child : row->GetChildList()) {
            EXPECT_FALSE(child->IsExpandable() && child->IsCollapsed()) << child->GetCellText(0);
            names.push_back(child->GetCellText(list_.GetColumns().name));
            walk(child);
        }
    };
    walk(rows);
    EXPECT_EQ(names, (Strings{"R1[1]", "R1[1].A", "R1[1].B", "R1[2]", "R1[2].A", "R1[2].B"}));
}

TEST_F(ListCtrlTest, AnArrayVariableOpensOneDimensionAtATime) {
    // AP: DINT [1..2,1..3]; W: BOOL [0..2] wired at %QX2.4; BIG: DINT
    // [0..100000] is more than one dimension opens into.
    ProjectSql("INSERT INTO \"Symbols\" (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
               "RefAttribute, RefDirection, HasDimension, Wiring, \"Order\") VALUES "
               "(900, 'AP', 1, 1, 1, 3, 3, 3, 1, '', 4), (901, 'BIG', 1, 1, 1, 3, 3, 3, 1, '', 5), "
               "(902, 'W', 1, 1, 1, 1, 3, 3, 1, '%QX2.4', 6)");
    ProjectSql("INSERT INTO \"Dimension\" (RefSymbols, Start, \"End\", \"Order\") VALUES "
               "(900, 1, 2, 1), (900, 1, 3, 2), (901, 0, 100000, 1), (902, 0, 2, 1)");
    Open("Counter");
    list_.show();
    const Kejlist_SColumns& c = list_.GetColumns();
    CDicRowObj* ap = Shown("AP");
    ASSERT_NE(ap, nullptr);
    EXPECT_EQ(ap->GetCellText(c.dimension), "[1..2,1..3]");
    ASSERT_EQ(ap->GetObjectType(), CDicRowObj::kArrayParameter);
    auto children = [&c](CRowObj* row, int column) {
        Strings texts;
        for (CRowObj* child : row->GetChildList()) texts.push_back(child->GetCellText(column));
        return texts;
    };
    list_.Expand(ap);
    EXPECT_EQ(children(ap, c.name), (Strings{"AP[1]", "AP[2]"}));
    auto* first = static_cast<CDicRowObj*>(ap->GetChildList().front());
    EXPECT_EQ(first->GetObjectType(), CDicRowObj::kArrayParameter);
    list_.Expand(first);
    EXPECT_EQ(children(first, c.name), (Strings{"AP[1,1]", "AP[1,2]", "AP[1,3]"}));
    EXPECT_EQ(children(first, c.type), (Strings{"DINT", "DINT", "DINT"}));
    EXPECT_EQ(static_cast<CDicRowObj*>(first->GetChildList().back())->GetObjectType(), CDicRowObj::kSimple);
    // The elements of a wired variable take consecutive channels.
    CDicRowObj* wired = Shown("W");
    ASSERT_NE(wired, nullptr);
    list_.Expand(wired);
    EXPECT_EQ(children(wired, c.name), (Strings{"W[0]", "W[1]", "W[2]"}));
    EXPECT_EQ(children(wired, c.wiring), (Strings{"%QX2.4", "%QX2.5", "%QX2.6"}));
    EXPECT_EQ(children(wired, c.type), (Strings{"BOOL", "BOOL", "BOOL"}));

    // The commands on the current item: W is open, so it closes, then opens.
    list_.setCurrentIndex(list_.IndexOf(wired));
    EXPECT_EQ(list_.CanExpandSelection(), 0);
    ASSERT_EQ(list_.CanCollapseSelection(), 1);
    list_.CollapseSelection();
    EXPECT_TRUE(wired->IsCollapsed());
    ASSERT_EQ(list_.CanExpandSelection(), 1);
    list_.ExpandSelection();
    EXPECT_FALSE(wired->IsCollapsed());
    list_.setCurrentIndex(list_.IndexOf(Shown("Count")));
    EXPECT_EQ(list_.CanExpandSelection() + list_.CanCollapseSelection(), 0);

    CDicRowObj* big = Shown("BIG");
    ASSERT_NE(big, nullptr);
    list_.Expand(big);
    EXPECT_EQ(big->HasChild(), 0);
}

TEST_F(ListCtrlTest, DeleteTakesWholeLinesAndAsksWhileTheTreeSaysSo) {
    Kejdata_CList& list = Open("Counter");
    list_.show();
    list_.SetLineMode(1);
    // Asked (the tree cleared the flag) and answered No: nothing goes.
    Kejlist_CListCtrl::m_bCancelDrop = 0;
    install_.Messages().ScriptAnswers({plat::usermsg::IDNO});
    list_.DeselectAll();
    list_.SelectItem(Shown("Wrapped"));
    QTest::keyClick(&list_, Qt::Key_Delete);
    ASSERT_EQ(install_.Messages().Entries().size(), 1u);
    EXPECT_EQ(install_.Messages().Entries()[0].flags & 0xF, plat::usermsg::MB_YESNO);
    EXPECT_NE(Shown("Wrapped"), nullptr);
    // Yes: the row goes from the list and is marked deleted in the data.
    install_.Messages().ScriptAnswers({plat::usermsg::IDYES});
    QTest::keyClick(&list_, Qt::Key_Delete);
    EXPECT_EQ(Shown("Wrapped"), nullptr);
    EXPECT_EQ(SampleTest::Row(list, "Wrapped"), nullptr);
    // A single cell selected deletes no line: the cell is emptied, a name never.
    list_.SetLineMode(0);
    const int comment = list_.GetColumns().comment;
    list_.SelectCell(Shown("Count"), comment);
    list_.DeleteSelection();
    ASSERT_NE(Shown("Count"), nullptr);
    EXPECT_EQ(Shown("Count")->GetCellText(comment), "");
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "Count"), 15), "");
    list_.SelectCell(Shown("Count"), list_.GetColumns().name);
    list_.DeleteSelection();
    EXPECT_NE(Shown("Count"), nullptr);
}

// Switching the selection mode selects the current line whole (row mode)
// or its first cell (grid mode): a cell clicked in grid mode and then Delete
// in row mode takes the line away, not the cell's text.
TEST_F(ListCtrlTest, SwitchingTheModeSelectsTheCurrentLineOrItsFirstCell) {
    Open("Counter");
    list_.show();
    list_.SetLineMode(0);
    const int comment = list_.GetColumns().comment;
    // The comment column may lie beyond the list's width: scrolled into view.
    list_.scrollTo(list_.IndexOf(Shown("Count"), comment));
    const QRect cell = list_.visualRect(list_.IndexOf(Shown("Count"), comment));
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(list_.currentIndex().column(), comment);
    list_.SetLineMode(1);
    EXPECT_TRUE(list_.IsRowWholeSelected(Shown("Count")));
    list_.SetLineMode(0);
    EXPECT_FALSE(list_.IsRowWholeSelected(Shown("Count")));
    EXPECT_EQ(list_.currentIndex().column(), 0);
    EXPECT_EQ(list_.RowOf(list_.currentIndex()), Shown("Count"));
    list_.SelectCell(Shown("Count"), comment);
    list_.SetLineMode(1);
    Screenshot("dictionary-list-row-mode-after-cell.png");
    QTest::keyClick(&list_, Qt::Key_Delete);
    EXPECT_EQ(Shown("Count"), nullptr);
}

TEST_F(ListCtrlTest, AnEventInputKeepsItsLocalEventRowThroughRenamesDirectionsAndDeletes) {
    // A function block Motor (input Start, output Done) of Res1.
    Kejdata_CList& list = OpenMotor("(300, 'Start', 'Start', 1, 1, 1, 1), (300, 'Done', 'Done', 3, 2, 1, 1)");
    list_.show();
    list_.SetLineMode(1);
    const int name = list_.GetColumns().name;
    auto names = [&] {
        Strings out;
        for (CRowObj* row : list_.GetTopRows())
            if (!static_cast<CDicRowObj*>(row)->IsSpecialEmptyRow()) out.push_back(row->GetCellText(name));
        return out;
    };
    ASSERT_EQ(names(), (Strings{"Start", "Done"}));
    Ruk_CRowInfo* start = SampleTest::Row(list, "Start");
    ASSERT_NE(start, nullptr);
    // Writes the name and the direction (text and reference) as a row
    // dialog does; the data list then tells the list control.
    auto write = [&](const std::string& text, const std::string& direction, int32_t reference) {
        auto values = list.GetRowData(start);
        values->Column(3)->m_strText = text;
        values->Column(6)->m_strText = direction;
        values->Column(6)->m_lValue = reference;
        list.SetInfoInRowList(*values, *start, 0);
        list_.RefreshRow(start);
    };
    const struct {
        const char* name;
        const char* direction;
        int32_t reference;
        Strings shown;
    } steps[] = {
        {"Start", "Event Input", 5, {"Start", "Done", "LocalEventInput_Start"}},
        {"Begin", "Event Input", 5, {"Begin", "Done", "LocalEventInput_Begin"}},
        {"Begin", "Input", 1, {"Begin", "Done"}},
        {"Begin", "Event Input", 5, {"Begin", "Done", "LocalEventInput_Begin"}},
    };
    for (const auto& step : steps) {
        write(step.name, step.direction, step.reference);
        EXPECT_EQ(names(), step.shown) << step.name << " " << step.direction;
    }
    // The renamed local row is written with its new name.
    Ruk_CRowInfo* local = SampleTest::Row(list, "LocalEventInput_Begin");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(list.CellText(*local, 3), "LocalEventInput_Begin");
    // A row the data list does not hold is not read.
    Ruk_CRowInfo stranger;
    stranger.AddCell(std::make_unique<Ruk_CFieldValue>());
    list_.CompleteEventLocalParam(0, &stranger);
    EXPECT_EQ(names(), steps[3].shown);

    // Deleting the event takes its local row along.
    list_.DeselectAll();
    list_.SelectItem(Shown("Begin"));
    list_.DeleteSelection();
    EXPECT_EQ(names(), (Strings{"Done"}));
    // A local row whose event is gone goes with any delete.
    ASSERT_EQ(list.AddEventLocalParamLine("LocalEventInput_Gone"), 1);
    EXPECT_EQ(names(), (Strings{"Done", "LocalEventInput_Gone"}));
    list_.DeselectAll();
    list_.SelectItem(Shown("Done"));
    list_.DeleteSelection();
    EXPECT_EQ(names(), Strings{});
}

TEST_F(ListCtrlTest, AfterADeleteTheRowBelowTheDeletedOnesIsSelected) {
    Kejdata_CList& list =
        OpenMotor("(300, 'A', 'A', 1, 1, 1, 1), (300, 'B', 'B', 1, 2, 1, 1), (300, 'C', 'C', 1, 3, 1, 1)");
    list_.show();
    list_.SetLineMode(1);
    const int name = list_.GetColumns().name;
    // A local event row whose event is gone, shown after C: it goes with the
    // delete of B, and C (not A) is then the selected row.
    ASSERT_EQ(list.AddEventLocalParamLine("LocalEventInput_Gone"), 1);
    list_.DeselectAll();
    list_.SelectItem(Shown("B"));
    QTest::keyClick(&list_, Qt::Key_Delete);
    ASSERT_EQ(Shown("B"), nullptr);
    ASSERT_EQ(Shown("LocalEventInput_Gone"), nullptr);
    CRowObj* current = list_.RowOf(list_.currentIndex());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetCellText(name), "C");
    Screenshot("dictionary-delete-selects-next.png");
    // Deleting the last real row selects the empty line below it.
    list_.DeselectAll();
    list_.SelectItem(Shown("C"));
    QTest::keyClick(&list_, Qt::Key_Delete);
    current = list_.RowOf(list_.currentIndex());
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(static_cast<CDicRowObj*>(current)->IsSpecialEmptyRow());
}

TEST_F(ListCtrlTest, EachShownRowIsFoundByItsDatabaseRowWhileTheListHoldsIt) {
    Open("Counter");
    list_.show();
    std::vector<std::pair<const Ruk_CRowInfo*, CDicRowObj*>> shown;
    for (CDicRowObj* row : list_.GetDataRows()) shown.emplace_back(row->GetRowInfo(), row);
    ASSERT_EQ(shown.size(), 4u);
    for (const auto& [info, row] : shown) EXPECT_EQ(list_.FindRowInfo(info), row) << row->GetCellText(0);
    EXPECT_EQ(list_.FindRowInfo(nullptr), nullptr);
    // A removed row is no longer found; the others still are.
    const Ruk_CRowInfo* gone = shown[1].first;
    list_.RemoveItem(gone);
    EXPECT_EQ(list_.FindRowInfo(gone), nullptr);
    EXPECT_EQ(list_.GetDataRows().size(), 3u);
    for (size_t i = 0; i < shown.size(); ++i)
        if (i != 1) EXPECT_EQ(list_.FindRowInfo(shown[i].first), shown[i].second);
    // Another node fills the list anew: its rows are found.
    Open("Global variables");
    ASSERT_EQ(list_.GetDataRows().size(), 3u);
    for (CDicRowObj* row : list_.GetDataRows()) EXPECT_EQ(list_.FindRowInfo(row->GetRowInfo()), row);
}

// "DIC"/"NoUserOrder" "1" in the settings turns the user order of the
// variables off: a save keeps their stored order numbers; without it the
// first save numbers them 100, 200, ...
TEST_F(ListCtrlTest, TheSettingsCanTurnTheVariablesUserOrderOff) {
    const std::string settings = project_ + "/Zam.ini";
    const auto order = [&] { return Query("SELECT [Order] FROM Symbols WHERE Name = 'Count'"); };
    ASSERT_EQ(order(), "1");
    plat::profile::WriteString(settings, "DIC", "NoUserOrder", "1");
    list_.SetPaths(settings, project_);
    Open("Counter");
    EXPECT_EQ(list_.GetSortParameters(), 1);
    ASSERT_EQ(own_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(order(), "1");
    plat::profile::WriteString(settings, "DIC", "NoUserOrder", "0");
    Open("Counter");
    EXPECT_EQ(list_.GetSortParameters(), 0);
    ASSERT_EQ(own_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(order(), "100");
}

TEST_F(ListCtrlTest, ColumnWidthsAndOrderAreKeptPerProject) {
    const std::string file = project_ + "/DDCconf.ini";
    // A stored width of 3 is no width: 60.
    plat::profile::WriteString(file, "COLWIDTH", "VARType", "3");
    plat::profile::WriteString(file, "COLWIDTH", "VARAlias", "120");
    plat::profile::WriteString(file, "ColOrder", "VARColOrder", "2,0,1");
    list_.SetPaths(project_ + "/Zam.ini", project_);
    Open("Counter");
    EXPECT_EQ(list_.GetColumnWidth(list_.GetColumns().type), 60);
    EXPECT_EQ(list_.GetColumnWidth(list_.GetColumns().alias), 120);
    // Without a kept width the name column opens wide enough for a name of
    // sixteen characters.
    EXPECT_GT(list_.GetColumnWidth(list_.GetColumns().name),
              list_.fontMetrics().horizontalAdvance(QStringLiteral("CounterMaxLimit1")));
    // The others open at 60, or as wide as their titles where those need
    // more: "Initial value", "Direction" and "Comment" read whole.
    for (int column = 0; column < list_.GetColumnCount(); ++column) {
        if (column == list_.GetColumns().name || column == list_.GetColumns().alias) continue;
        const QString title = list_.model()->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(title.toStdString());
        EXPECT_GE(list_.GetColumnWidth(column), 60);
        EXPECT_GT(list_.GetColumnWidth(column), list_.header()->fontMetrics().horizontalAdvance(title));
    }
    EXPECT_EQ(list_.header()->logicalIndex(0), 2);  // Type shown first
    EXPECT_EQ(list_.GetColOrderString().substr(0, 6), "2,0,1,");
    // A width of 4 is written as 60; the order and the other widths as they are.
    list_.header()->setMinimumSectionSize(1);
    list_.SetColumnWidth(list_.GetColumns().type, 4);
    list_.SetColumnWidth(list_.GetColumns().name, 150);
    list_.header()->moveSection(list_.header()->visualIndex(0), 0);  // Name first again
    list_.EmptyList(KEJLIST_VARIABLES);
    EXPECT_EQ(plat::profile::GetString(file, "COLWIDTH", "VARType", ""), "60");
    EXPECT_EQ(plat::profile::GetString(file, "COLWIDTH", "VARName", ""), "150");
    EXPECT_EQ(plat::profile::GetString(file, "ColOrder", "VARColOrder", "").substr(0, 6), "0,2,1,");
    // An order that is no permutation of the columns is not applied.
    list_.SetColOrderFromString("1,1,0");
    EXPECT_EQ(list_.GetColOrderString(), "");
}

TEST_F(ListCtrlTest, ColumnOrderAndWidthsGoThroughTextFileLinesAndTheTimerDelayIsRead) {
    plat::profile::WriteString(project_ + "/Zam.ini", "Settings", "DICTimerDelay", "40");
    list_.SetPaths(project_ + "/Zam.ini", project_);
    EXPECT_EQ(list_.GetTimerDelay(), 40);
    Open("Counter");
    list_.header()->setMinimumSectionSize(1);
    const int columns = list_.GetColumnCount();
    ASSERT_GE(columns, 3);
    // Saved: the order, then the widths, each on its own line.
    list_.header()->moveSection(list_.header()->visualIndex(2), 0);
    for (int column = 0; column < columns; ++column) list_.SetColumnWidth(column, 30 + column);
    const std::string order = list_.GetColOrderString();
    const std::string file = project_ + "/columns.txt";
    std::filesystem::remove(file);
    list_.SaveColOrder(file);
    {
        std::fstream text(file, std::ios::in | std::ios::out | std::ios::app);
        list_.SaveColWidth(text);
    }
    std::ifstream written(file);
    std::string first, second;
    std::getline(written, first);
    std::getline(written, second);
    EXPECT_EQ(first, "ColOrderArray=" + order);
    EXPECT_EQ(second.substr(0, 20), "ColWidthArray=30,31,");
    // Loaded back over another layout; a width is taken modulo 65536 and
    // values beyond the columns are ignored.
    list_.header()->moveSection(list_.header()->visualIndex(0), 0);
    for (int column = 0; column < columns; ++column) list_.SetColumnWidth(column, 90);
    std::string widths = "a=b\nColWidthArray=65606,80";
    for (int column = 2; column <= columns; ++column) widths += ",45";
    std::stringstream lines("ColOrderArray=" + order + "\n" + widths + "\n");
    list_.LoadColOrder(lines);
    list_.LoadColWidth(lines);
    EXPECT_EQ(list_.GetColOrderString(), order);
    EXPECT_EQ(list_.GetColumnWidth(0), 70);
    EXPECT_EQ(list_.GetColumnWidth(1), 80);
    EXPECT_EQ(list_.GetColumnWidth(columns - 1), 45);
    // A stream without the lines changes nothing.
    std::stringstream none("ColOrder=1,0\n");
    list_.LoadColWidth(none);
    EXPECT_EQ(list_.GetColumnWidth(1), 80);
}

TEST_F(ListCtrlTest, AFunctionsNodeShowsOnlyItsOwnVariables) {
    ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES "
               "(301, 'Scale', 1, 2, 2, 3)");
    ProjectSql("INSERT INTO Functions (RefPOUs, RefDefType) VALUES (301, 3)");
    ProjectSql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, [Order]) VALUES ('Tmp', 1, 301, 2, 3, 3, 3, 1)");
    Open("Scale");
    EXPECT_EQ(ShownNames(), (Strings{"Tmp", "..."}));
    EXPECT_EQ(Shown("Tmp")->GetDebugVar(), "Tmp@Scale");
    Open("Counter");
    EXPECT_EQ(ShownNames().size(), 5u);  // the program's node shows the globals too
}

TEST_F(ListCtrlTest, InsertRowInGridModeEditsTheNewRowsNameInPlace) {
    Open("Counter");
    list_.show();
    const Strings before = ShownNames();
    list_.SetLineMode(0);
    list_.SelectCell(Shown(before[1]), 2);
    list_.InsertRow();
    ASSERT_TRUE(list_.IsEditing());
    // The new row stands where the selected one stood.
    const Strings after = ShownNames();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[1]);
    EXPECT_EQ(list_.GetEditedRow(), list_.GetTopRows()[1]);
}

// The list box of a type cell offers the blocks of an attached library but
// not its event blocks (language 6), which no variable may be typed by.
TEST_F(ListCtrlTest, TheTypeListBoxLeavesOutTheEventBlocksOfAttachedLibraries) {
    const std::string library = install_.MakeLibrary("Libs/L1") + "/PrjLibrary.mdb";
    ruk_test::ServerTestInstall::Execute(
        library, "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLocalization], "
                 "[RefLanguage]) VALUES (501, 'LibMotor', 1, 3, 3, 2), (502, 'LibEvents', 1, 3, 3, 6)");
    ruk_test::ServerTestInstall::Execute(library, "INSERT INTO [Function blocks] ([RefPOUs]) VALUES (501), (502)");
    ruk_test::ServerTestInstall::ListLibrary(project_, library);
    server_ = ConnectedServer();
    host_.server = server_.get();
    list_.SetServer(server_.get());
    Open("Counter");
    list_.show();
    list_.SetLineMode(0);
    list_.setFocus();
    list_.setCurrentIndex(list_.IndexOf(Shown("Count"), list_.GetColumns().type));
    QTest::keyClick(&list_, Qt::Key_F2);
    ASSERT_TRUE(list_.IsEditing());
    auto* box = list_.findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    Strings offered;
    for (int i = 0; i < box->count(); ++i) offered.push_back(box->itemText(i).toStdString());
    const std::string current = box->currentText().toStdString();
    Screenshot("dictionary-list-type-choices.png");
    QTest::keyClick(box, Qt::Key_Escape);
    auto has = [&](const char* name) { return std::find(offered.begin(), offered.end(), name) != offered.end(); };
    EXPECT_TRUE(has("DINT"));
    EXPECT_TRUE(has("LibMotor"));
    EXPECT_FALSE(has("LibEvents"));
    EXPECT_EQ(current, "DINT");
}

TEST_F(ListCtrlTest, HeaderClicksSortAscendingThenDescending) {
    Open("Counter");
    list_.show();
    const QPoint name = {list_.header()->sectionViewportPosition(0) + 10, list_.header()->height() / 2};
    QTest::mouseClick(list_.header()->viewport(), Qt::LeftButton, {}, name);
    EXPECT_EQ(ShownNames(), (Strings{"Count", "Increment", "MaxCount", "Wrapped", "..."}));
    QTest::mouseClick(list_.header()->viewport(), Qt::LeftButton, {}, name);
    EXPECT_EQ(ShownNames(), (Strings{"Wrapped", "MaxCount", "Increment", "Count", "..."}));
}

TEST_F(ListCtrlTest, DuplicateRenumberAndTheSortDialogsChoiceWorkOnTheSelection) {
    Kejdata_CList& list = Open("Counter");
    list_.show();
    list_.SetLineMode(1);
    list_.DeselectAll();
    list_.SelectItem(Shown("Count"));
    ASSERT_EQ(list_.CanDuplicate(), 1);
    // Ranges the range dialog refuses make nothing.
    for (const auto& [first, last] : {std::pair<int32_t, int32_t>{5, 3}, {-1, 2}, {0, INT32_MAX}})
        EXPECT_EQ(list_.Duplicate(first, last), 0) << first << ".." << last;
    EXPECT_EQ(ShownNames(), (Strings{"Count", "MaxCount", "Wrapped", "Increment", "..."}));
    // Copies go right after their row.
    EXPECT_EQ(list_.Duplicate(1, 2), 1);
    EXPECT_EQ(ShownNames(), (Strings{"Count", "Count1", "Count2", "MaxCount", "Wrapped", "Increment", "..."}));

    // Consecutive hexadecimal addresses for the selected rows.
    list_.DeselectAll();
    list_.SelectItem(Shown("Count1"));
    list_.SelectItem(Shown("Count2"));
    ASSERT_EQ(list_.CanRenumberAddress(), 1);
    list_.RenumberAddress(0x1F);
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "Count1"), 14), "1F");
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "Count2"), 14), "20");
    EXPECT_EQ(Shown("Count2")->GetCellText(list_.GetColumns().address), "20");
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "Count"), 14), "");

    // The Sort dialog lists the shown titles; its choice sorts by that column.
    const Strings titles = list_.GetColumnTitles();
    ASSERT_EQ(titles.size(), static_cast<size_t>(list_.GetColumnCount()));
    EXPECT_EQ(titles[0], "Name");
    list_.Sort(0, 0);
    EXPECT_EQ(ShownNames(),
              (Strings{"Wrapped", "MaxCount", "Increment", "Count2", "Count1", "Count", "..."}));
}

TEST_F(ListCtrlTest, FindNextWalksTheCellsAndReplaceChangesThroughTheChecks) {
    Kejdata_CList& list = Open("Counter");
    list_.show();
    const int type = list_.GetColumns().type, comment = list_.GetColumns().comment,
              initial = list_.GetColumns().initialValue;
    ASSERT_NE(Shown("Count")->GetCellText(comment).find("count"), std::string::npos);
    list_.DeselectAll();
    list_.SelectCell(Shown("Count"), 0);
    list_.setCurrentIndex(list_.IndexOf(Shown("Count"), 0));
    // From Count's name on, ignoring case: the comment of the same row.
    ASSERT_TRUE(list_.FindNext("COUNT", false, false));
    EXPECT_EQ(list_.RowOf(list_.currentIndex()), Shown("Count"));
    EXPECT_EQ(list_.currentIndex().column(), comment);
    // Whole texts: the next "DINT" is MaxCount's type, and its name is
    // found whole.
    ASSERT_TRUE(list_.FindNext("dint", false, true));
    EXPECT_EQ(list_.RowOf(list_.currentIndex()), Shown("MaxCount"));
    EXPECT_EQ(list_.currentIndex().column(), type);
    EXPECT_FALSE(list_.FindNext("Dint", true, true));  // case counts
    list_.setCurrentIndex(list_.IndexOf(Shown("Count"), 0));
    ASSERT_TRUE(list_.FindNext("maxcount", false, true));
    EXPECT_EQ(list_.RowOf(list_.currentIndex()), Shown("MaxCount"));
    EXPECT_EQ(list_.currentIndex().column(), 0);
    EXPECT_FALSE(list_.FindNext("no such text", false, false));

    // Replace in the current cell goes through the cell's check: "1x0" is
    // no DINT, "200" is.
    list_.setCurrentIndex(list_.IndexOf(Shown("MaxCount"), initial));
    EXPECT_NE(list_.ReplaceCurrent("0", "x"), 0);
    EXPECT_EQ(Shown("MaxCount")->GetCellText(initial), "100");
    EXPECT_EQ(list_.ReplaceCurrent("100", "200"), 0);
    EXPECT_EQ(Shown("MaxCount")->GetCellText(initial), "200");
    EXPECT_EQ(list.CellText(*SampleTest::Row(list, "MaxCount"), 6), "200");
    // Replace all, whole texts only: Count's initial 0, not MaxCount's 200;
    // the type column is not one that is replaced.
    EXPECT_EQ(list_.ReplaceAll("0", "5", false, true), 0);
    EXPECT_EQ(Shown("Count")->GetCellText(initial), "5");
    EXPECT_EQ(Shown("MaxCount")->GetCellText(initial), "200");
    EXPECT_EQ(list_.ReplaceAll("DINT", "LINT", false, true), 0);
    EXPECT_EQ(Shown("Count")->GetCellText(type), "DINT");
    // Nor by a replace in the current cell.
    list_.setCurrentIndex(list_.IndexOf(Shown("Count"), type));
    list_.ReplaceCurrent("DINT", "LINT");
    EXPECT_EQ(Shown("Count")->GetCellText(type), "DINT");
}

// The search goes round past the last line; in line mode it keeps to the
// current column.
TEST_F(ListCtrlTest, FindNextGoesRoundPastTheLastLineAndLineModeKeepsToItsColumn) {
    Open("Counter");
    list_.show();
    const Strings names = ShownNames();
    ASSERT_GE(names.size(), 3u);
    CDicRowObj* first = Shown(names.front());
    CDicRowObj* last = Shown(names[names.size() - 2]);
    const int type = list_.GetColumns().type;
    ASSERT_GE(type, 0);
    list_.SetLineMode(0);
    list_.setCurrentIndex(list_.IndexOf(last, list_.header()->logicalIndex(list_.GetColumnCount() - 1)));
    ASSERT_TRUE(list_.FindNext(names.front(), true, true));
    EXPECT_EQ(list_.RowOf(list_.currentIndex()), first);
    EXPECT_EQ(list_.currentIndex().column(), 0);

    list_.SetLineMode(1);
    // From the name column no type is found, though the lines below hold one.
    list_.setCurrentIndex(list_.IndexOf(first, 0));
    EXPECT_FALSE(list_.FindNext(first->GetCellText(type), true, true));
    list_.setCurrentIndex(list_.IndexOf(last, 0));
    ASSERT_TRUE(list_.FindNext(names.front(), true, true));
    EXPECT_EQ(list_.RowOf(list_.currentIndex()), first);
    // From the type column of the last line: the first line's type.
    list_.setCurrentIndex(list_.IndexOf(last, type));
    ASSERT_TRUE(list_.FindNext(first->GetCellText(type), true, true));
    EXPECT_EQ(list_.RowOf(list_.currentIndex()), first);
    EXPECT_EQ(list_.currentIndex().column(), type);
}

TEST_F(ListCtrlTest, ColoursAreKeptPerProjectAndTheFontInTheSettingsFile) {
    const std::string listFile = project_ + "/DDCconf.ini", settings = project_ + "/Zam.ini";
    // A red scope colour (0x0000FF) and a bold 17-pixel font are read back;
    // the text colour keeps its value without a key.
    plat::profile::WriteString(listFile, "COLORS", "Scope", "255");
    plat::profile::WriteString(settings, "DICFONT", "FaceName", "DejaVu Sans");
    plat::profile::WriteString(settings, "DICFONT", "Height", "-17");
    plat::profile::WriteString(settings, "DICFONT", "Bold", "1");
    list_.SetPaths(settings, project_);
    Open("Counter");
    EXPECT_EQ(list_.m_crScope, 0x0000FFu);
    EXPECT_EQ(list_.m_crText, 0x000000u);
    EXPECT_EQ(list_.font().pixelSize(), 17);
    EXPECT_TRUE(list_.font().bold());
    const int scope = list_.GetColumns().scope;
    EXPECT_EQ(Shown("Increment")->GetCell(scope)->GetBkColor(), 0x0000FFu);  // a local's scope
    // The Color dialog's choice recolours the rows; the list writes the
    // colours and the font as it goes.
    list_.SetEditColors(0x00FF00, 0xFFFF00, 0x80FFFF);
    EXPECT_EQ(Shown("Count")->GetCell(0)->GetTextColor(), 0x00FF00u);
    EXPECT_EQ(Shown("Increment")->GetCell(scope)->GetBkColor(), 0xFFFF00u);
    {
        Kejlist_CListCtrl other;
        other.SetPaths(settings, project_);
        other.SetEditColors(0x123456, 0xFFFF00, 0x80FFFF);
        QFont italic = other.font();
        italic.setItalic(true);
        other.setFont(italic);
    }
    EXPECT_EQ(plat::profile::GetString(listFile, "COLORS", "Text", ""), std::to_string(0x123456));
    EXPECT_EQ(plat::profile::GetString(listFile, "COLORS", "Scope", ""), std::to_string(0xFFFF00));
    EXPECT_EQ(plat::profile::GetString(settings, "DICFONT", "Height", ""), "-17");
    EXPECT_EQ(plat::profile::GetString(settings, "DICFONT", "Italic", ""), "1");
    EXPECT_EQ(plat::profile::GetString(settings, "DICFONT", "Bold", ""), "1");
}

// Settings without a "DICFONT" section (or without a face name) give the
// list its own default font: "MS Sans Serif", 12 pixels high, normal weight,
// not italic; a section with the face only takes the defaults of the rest.
TEST_F(ListCtrlTest, WithoutAFontInTheSettingsTheListTakesItsDefaultFont) {
    const std::string settings = project_ + "/Zam.ini";
    plat::profile::WriteString(settings, "Settings", "DICTimerDelay", "7");
    const struct {
        const char* face;
        std::string family;
    } cases[] = {{nullptr, "MS Sans Serif"}, {"", "MS Sans Serif"}, {"DejaVu Sans", "DejaVu Sans"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.family);
        if (k.face) plat::profile::WriteString(settings, "DICFONT", "FaceName", k.face);
        Kejlist_CListCtrl list;
        QFont unlike("DejaVu Serif");
        unlike.setPixelSize(20);
        unlike.setBold(true);
        unlike.setItalic(true);
        list.setFont(unlike);
        list.SetPaths(settings, project_);
        EXPECT_EQ(list.font().family().toStdString(), k.family);
        EXPECT_EQ(list.font().pixelSize(), 12);
        EXPECT_FALSE(list.font().bold());
        EXPECT_FALSE(list.font().italic());
    }
}

TEST(LockedNames, StripWiringAndIONames) {
    const std::tuple<const char*, int, const char*> strips[] = {
        {"inst.sub.x[2]@P", 1, "inst.sub@P"}, {"inst.sub.x[2]@P", 0, "inst@P"}, {"Arr[3]", 0, "Arr"},
        {"Count", 0, "Count"},                {"a.b", 2, "a.b"},              {"a.", 1, "a."}};
    for (const auto& [name, levels, stripped] : strips)
        EXPECT_EQ(Kejlist_CBaseListCtrl::_StripComplexInfoFromVarName(name, levels), stripped) << name << levels;
    EXPECT_EQ(Kejlist_CBaseListCtrl::_GetIOVarNameFromWiring("%IX1.2.3"), "_IO_IX1_2_3");
    EXPECT_EQ(Kejlist_CBaseListCtrl::_GetWiringFromIOVarName("_IO_IX1_2_3"), "%IX1.2.3");
    EXPECT_EQ(Kejlist_CBaseListCtrl::_GetWiringFromIOVarName("_IO_QX1_0_3.x"), "%QX1.0.3");
    EXPECT_EQ(Kejlist_CBaseListCtrl::_GetWiringFromIOVarName("_IO_IX1"), "");
    EXPECT_EQ(Kejlist_CBaseListCtrl::_GetWiringFromIOVarName("COUNT"), "");
}

TEST_F(ListCtrlTest, LockedVariablesAreMarkedAndTheDisplayFilterShowsThemOrTheOthers) {
    ProjectSql("UPDATE Symbols SET Wiring = '%QX1.0.3' WHERE Name = 'Wrapped'");
    const DebugMode debugging;
    Open("Counter");
    list_.show();
    const int locked = list_.GetColumns().locked, physical = list_.GetColumns().physicalValue;
    ASSERT_GE(locked, 0);
    ASSERT_GE(physical, 0);
    for (const char* name : {"Count", "MaxCount", "Wrapped", "Increment"})
        list_.SetCellText(Shown(name), physical, "1");
    // A member of Count, the local Increment of Counter and Wrapped's channel.
    const Strings lockedNames = {"count.x", "INCREMENT@Counter", "_IO_QX1_0_3"};
    list_.OnVarLockList(lockedNames);
    const std::pair<const char*, const char*> marks[] = {
        {"Count", "Yes"}, {"MaxCount", "No"}, {"Wrapped", "Yes"}, {"Increment", "Yes"}};
    for (const auto& [name, mark] : marks) EXPECT_EQ(Shown(name)->GetCellText(locked), mark) << name;
    // An unlocked variable shows no physical value.
    EXPECT_EQ(Shown("MaxCount")->GetCellText(physical), "");
    EXPECT_EQ(Shown("Count")->GetCellText(physical), "1");

    list_.SetDisplayFilter(1);
    EXPECT_EQ(ShownNames(), (Strings{"Count", "Wrapped", "Increment"}));
    EXPECT_EQ(Shown("Count")->GetCellText(locked), "Yes");
    list_.SetDisplayFilter(2);
    EXPECT_EQ(ShownNames(), (Strings{"MaxCount"}));
    // A new list refills the filtered rows.
    list_.OnVarLockList({"MaxCount"});
    EXPECT_EQ(ShownNames(), (Strings{"Count", "Wrapped", "Increment"}));
    list_.SetDisplayFilter(0);
    EXPECT_EQ(ShownNames().size(), 4u);
    EXPECT_EQ(Shown("MaxCount")->GetCellText(locked), "Yes");
}

// A block instance counts as locked when every parameter of its block is
// (the on-delay timer BlinkTimer of Blinker: IN, PT, Q, ET), and a locked
// parameter marks its own row under the expanded instance.
// A locked name reaches through block instances: the parameters of a block
// that are blocks themselves, and the child blocks of an SFC block (named
// "__" and the child's name) each count one level.
TEST_F(ListCtrlTest, LockedNamesCountTheLevelsOfBlocksAndSFCChildBlocksTheyGoThrough) {
    // Seq, an SFC block of Res2 with the child block Step; S an instance of
    // Seq in Blinker.
    const std::string res2 = "(SELECT RefResource FROM POUs WHERE Name = 'Blinker')";
    ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization) VALUES "
               "(801, 'Seq', " + res2 + ", 3, 1, 4), (802, 'Step', " + res2 + ", 3, 1, 4)");
    ProjectSql("INSERT INTO \"Function blocks\" (RefPOUs, RefFather, \"Order\") VALUES (801, 0, 1), (802, 801, 1)");
    ProjectSql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
               "RefAttribute, RefDirection, \"Order\") VALUES "
               "(903, 'S', 2, (SELECT RefPOUs FROM POUs WHERE Name = 'Blinker'), 2, 801, 3, 3, 9)");
    Open("Blinker", "Res2");
    std::unordered_map<std::string, const CDicRowObj*> instances;
    for (const char* name : {"S", "BlinkTimer"}) {
        const CDicRowObj* row = Shown(name);
        ASSERT_NE(row, nullptr) << name;
        instances.emplace(plat::text::ToUpperAscii(row->GetDebugVar()), row);
    }
    const struct {
        const char* locked;
        int levels;
    } cases[] = {
        {"Lamp@Blinker", 0},                 // no member
        {"S.x@Blinker", 1},                  // a member of S
        {"s.__step.X@BLINKER", 2},           // through the child block Step
        {"S.__Other.x@Blinker", 1},          // no such child
        {"BlinkTimer.Q@Blinker", 1},         // a parameter of the timer
        {"Unknown.x@Blinker", 0},            // no instance of that name
    };
    for (const auto& c : cases) EXPECT_EQ(list_._IsFBParameter(c.locked, instances), c.levels) << c.locked;
}

// A variable without wiring shows its physical value only while it reads
// locked: once locked, the value last reported comes back, TRUE in its
// colour whatever its case.
TEST_F(ListCtrlTest, ALockedVariableShowsItsKeptPhysicalValueAndAnUnlockedOneNone) {
    const DebugMode debugging;
    Open("Counter");
    const Kejlist_SColumns& columns = list_.GetColumns();
    CDicRowObj* wrapped = Shown("Wrapped");
    ASSERT_TRUE(wrapped && columns.locked >= 0 && columns.physicalValue >= 0);
    const int locked = columns.locked, physical = columns.physicalValue;
    wrapped->m_strDebugValue = "true";  // the physical value last reported
    list_.OnVarLockList({"Wrapped"});
    EXPECT_EQ(wrapped->GetCellText(locked), "Yes");
    EXPECT_EQ(wrapped->GetCellText(physical), "true");
    EXPECT_EQ(wrapped->GetCell(physical)->GetTextColor(), list_.m_crDebugTrue);
    list_.OnVarLockList({"Count"});
    EXPECT_EQ(wrapped->GetCellText(locked), "No");
    EXPECT_EQ(wrapped->GetCellText(physical), "");
}

TEST_F(ListCtrlTest, AnInstanceIsLockedWhenAllItsParametersAreAndMarksTheLockedOnes) {
    const DebugMode debugging;
    Open("Blinker", "Res2");
    list_.show();
    auto shows = [this] {
        const Strings names = ShownNames();
        return std::find(names.begin(), names.end(), "BlinkTimer") != names.end();
    };
    const struct {
        Strings locked;
        bool underLocked, underUnlocked;  // shown with filter 1, with filter 2
    } cases[] = {
        {{"Lamp"}, false, true},
        {{"BlinkTimer.IN@Blinker"}, true, true},
        {{"BlinkTimer.IN@Blinker", "blinktimer.pt@BLINKER", "BlinkTimer.Q@Blinker", "BlinkTimer.ET.x@Blinker"},
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locked.size() << " locked");
        list_.SetDisplayFilter(0);
        list_.OnVarLockList(c.locked);
        list_.SetDisplayFilter(1);
        EXPECT_EQ(shows(), c.underLocked);
        list_.SetDisplayFilter(2);
        EXPECT_EQ(shows(), c.underUnlocked);
    }
    list_.SetDisplayFilter(0);
    CDicRowObj* timer = Shown("BlinkTimer");
    ASSERT_NE(timer, nullptr);
    list_.Expand(timer);
    list_.OnVarLockList({"BlinkTimer.Q@Blinker"});
    const int locked = list_.GetColumns().locked;
    std::map<std::string, std::string> marks;
    for (const auto* child : timer->GetChildList()) {
        const auto* row = static_cast<const CDicRowObj*>(child);
        marks[row->GetCellText(0)] = row->GetCellText(locked);
    }
    EXPECT_EQ(marks["BlinkTimer.Q"], "Yes");
    EXPECT_NE(marks["BlinkTimer.IN"], "Yes");
    EXPECT_NE(marks["BlinkTimer.PT"], "Yes");
}

// While debugging, a row opened after the locked list came shows the locks
// of its elements at once.
TEST_F(ListCtrlTest, ARowOpenedAfterTheLockedListShowsTheLocksOfItsElements) {
    const DebugMode debugging;
    Open("Blinker", "Res2");
    list_.show();
    list_.OnVarLockList({"BlinkTimer.Q@Blinker"});
    CDicRowObj* timer = Shown("BlinkTimer");
    ASSERT_NE(timer, nullptr);
    list_.setCurrentIndex(list_.IndexOf(timer, 0));
    QTest::keyClick(&list_, Qt::Key_Right);
    ASSERT_FALSE(timer->IsCollapsed());
    const int locked = list_.GetColumns().locked;
    std::map<std::string, std::string> marks;
    for (const auto* child : timer->GetChildList()) marks[child->GetCellText(0)] = child->GetCellText(locked);
    EXPECT_EQ(marks["BlinkTimer.Q"], "Yes");
    EXPECT_NE(marks["BlinkTimer.IN"], "Yes");
    Screenshot("dictionary-list-opened-after-locks.png");
}

// While debugging with a display filter, an opened row shows only the
// elements the filter keeps: the parameters of BlinkTimer by their own
// locked names, the elements of W (wired at %QX2.4) by their channels.
TEST_F(ListCtrlTest, TheDisplayFilterLeavesOutTheElementsItExcludesAsTheyAreBuilt) {
    ProjectSql("INSERT INTO \"Symbols\" (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
               "RefAttribute, RefDirection, HasDimension, Wiring, \"Order\") VALUES "
               "(902, 'W', 1, 1, 1, 1, 3, 3, 1, '%QX2.4', 6)");
    ProjectSql("INSERT INTO \"Dimension\" (RefSymbols, Start, \"End\", \"Order\") VALUES (902, 0, 2, 1)");
    const DebugMode debugging;
    auto children = [this](const char* name) {
        Strings names;
        CDicRowObj* row = Shown(name);
        if (!row) return Strings{"(no " + std::string(name) + ")"};
        list_.Expand(row);
        for (CRowObj* child : row->GetChildList()) names.push_back(child->GetCellText(0));
        return names;
    };
    const struct {
        const char* pou;
        const char* resource;
        const char* row;
        Strings locked;
        int filter;
        Strings shown;
    } cases[] = {
        {"Blinker", "Res2", "BlinkTimer", {"BlinkTimer.IN@Blinker", "blinktimer.q.x@BLINKER"}, 1,
         {"BlinkTimer.IN", "BlinkTimer.Q"}},
        {"Blinker", "Res2", "BlinkTimer", {"BlinkTimer.IN@Blinker"}, 2,
         {"BlinkTimer.PT", "BlinkTimer.Q", "BlinkTimer.ET"}},
        {"Blinker", "Res2", "BlinkTimer", {"BlinkTimer.IN@Blinker"}, 0,
         {"BlinkTimer.IN", "BlinkTimer.PT", "BlinkTimer.Q", "BlinkTimer.ET"}},
        {"Counter", "Res1", "W", {"_IO_QX2_5"}, 2, {"W[0]", "W[2]"}},
        {"Counter", "Res1", "W", {"W[2]", "_IO_QX2_4.x"}, 1, {"W[0]", "W[2]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " filter " << c.filter << " " << c.locked.front());
        Open(c.pou, c.resource);
        list_.show();
        list_.SetDisplayFilter(0);
        list_.OnVarLockList(c.locked);
        list_.SetDisplayFilter(c.filter);
        EXPECT_EQ(children(c.row), c.shown);
    }
    list_.SetDisplayFilter(0);
}

// The elements of a variable of an array type wired at %IX1.4 take the
// channels %IX1.4, %IX1.5, ... in order; while debugging the display filter
// keeps or leaves out each by its name or its channel's I/O variable, the
// channels counting on over those left out.
TEST_F(ListCtrlTest, TheElementsOfAWiredArrayTypeCountTheirChannelsAndFollowTheFilter) {
    ProjectSql(
        "INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES "
        "(504, 'Bits', 4, 1)");
    ProjectSql(
        "INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (504, "
        "0, 2, 1)");
    ProjectSql(
        "INSERT INTO \"Symbols\" (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, "
        "RefDefType, "
        "RefAttribute, RefDirection, Wiring, \"Order\") VALUES (920, 'B', 1, 1, 1, 504, 3, 1, "
        "'%IX1.4', 4)");
    auto elements = [this](int column) {
        CDicRowObj* row = Shown("B");
        if (!row) return Strings{"(no B)"};
        list_.Expand(row);
        Strings texts;
        for (CRowObj* child : row->GetChildList()) texts.push_back(child->GetCellText(column));
        return texts;
    };
    Open("Counter");
    list_.show();
    const Kejlist_SColumns& c = list_.GetColumns();
    ASSERT_EQ(Shown("B")->GetObjectType(), CDicRowObj::kArray);
    EXPECT_EQ(elements(c.name), (Strings{"B[0]", "B[1]", "B[2]"}));
    EXPECT_EQ(elements(c.wiring), (Strings{"%IX1.4", "%IX1.5", "%IX1.6"}));
    Screenshot("dictionary-list-array-type-wiring.png");

    const DebugMode debugging;
    const struct {
        Strings locked;
        int filter;
        Strings names, wirings;
    } cases[] = {
        {{"_IO_IX1_5"}, 2, {"B[0]", "B[2]"}, {"%IX1.4", "%IX1.6"}},
        {{"B[2]", "_IO_IX1_4.x"}, 1, {"B[0]", "B[2]"}, {"%IX1.4", "%IX1.6"}},
        {{"B[2]"}, 0, {"B[0]", "B[1]", "B[2]"}, {"%IX1.4", "%IX1.5", "%IX1.6"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.locked.front() << " filter " << k.filter);
        Open("Counter");
        list_.show();
        list_.SetDisplayFilter(0);
        list_.OnVarLockList(k.locked);
        list_.SetDisplayFilter(k.filter);
        const int wiring = list_.GetColumns().wiring;
        EXPECT_EQ(elements(list_.GetColumns().name), k.names);
        EXPECT_EQ(elements(wiring), k.wirings);
    }
    list_.SetDisplayFilter(0);
}

TEST_F(ListCtrlTest, TheWriteDialogLearnsTheBlockDepthTheLockRightAndTheLockedMark) {
    const DebugMode debugging;
    // An ordinary variable: no block above it, its lock may always change;
    // it counts as locked only as an output row whose locked cell says so.
    Open("Counter");
    list_.show();
    const int locked = list_.GetColumns().locked;
    ASSERT_GE(locked, 0);
    CDicRowObj* count = Shown("Count");
    ASSERT_NE(count, nullptr);
    struct Mark {
        int direction;
        const char* cell;
        int expected;
    } marks[] = {{2, "Yes", 1}, {2, "yes", 1}, {2, "No", 0}, {1, "Yes", 0}};
    for (const Mark& m : marks) {
        count->SetDirection(m.direction);
        list_.SetCellText(count, locked, m.cell);
        const auto force = list_.GetForceArguments(*count);
        EXPECT_EQ(force.locked, m.expected) << m.direction << " " << m.cell;
        EXPECT_EQ(force.blockDepth, 0);
        EXPECT_EQ(force.canLock, 1);
    }
    // A parameter of a block instance is one block deep, and the database
    // says whether its lock may change.
    Open("Blinker", "Res2");
    CDicRowObj* timer = Shown("BlinkTimer");
    ASSERT_NE(timer, nullptr);
    list_.Expand(timer);
    ASSERT_FALSE(timer->GetChildList().empty());
    auto* in = static_cast<CDicRowObj*>(timer->GetChildList().front());
    const auto force = list_.GetForceArguments(*in);
    EXPECT_EQ(force.blockDepth, 1);
    EXPECT_EQ(force.canLock, server_->DsCanLockUnlockFBParam(timer->GetRefType(), timer->m_lRefLibrary,
                                                             "BlinkTimer.IN@Blinker", timer->m_lResRef));
    EXPECT_EQ(list_.GetForceArguments(*timer).blockDepth, 0);
}

TEST_F(ListCtrlTest, TheSelectionModeIsKeptInTheSettingsFile) {
    const std::string settings = project_ + "/Zam.ini";
    const struct {
        const char* stored;
        int lineMode;
    } cases[] = {{nullptr, 0}, {"1", 1}, {"0", 0}};
    for (const auto& c : cases) {
        std::filesystem::remove(settings);
        if (c.stored) plat::profile::WriteString(settings, "Settings", "DicMode", c.stored);
        {
            Kejlist_CListCtrl list;
            list.SetPaths(settings, project_);
            EXPECT_EQ(list.IsLineMode(), c.lineMode) << (c.stored ? c.stored : "missing");
            list.SetLineMode(1 - c.lineMode);
        }
        EXPECT_EQ(plat::profile::GetString(settings, "Settings", "DicMode", ""), std::to_string(1 - c.lineMode));
    }
}

// What the list asked the services module to open.
struct EditFBCall {
    int32_t language;
    std::string path, resourceSource, instance;
    bool operator==(const EditFBCall&) const = default;
};
std::vector<EditFBCall> g_editFBCalls;
int32_t RecordEditFB(int32_t language, const char* path, const char* resourceSource, const char* instance) {
    g_editFBCalls.push_back({language, path, resourceSource, instance});
    return 1;
}

TEST_F(ListCtrlTest, DebugFBOpensTheBlockOfAnInstanceRowFromTheResourceFolderOnly) {
    // A function block Ramp (ST) of Res1 and its instance Ramp1 in Counter.
    ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, [Order]) "
               "VALUES (300, 'Ramp', 1, 3, 2, 4, 2)");
    ProjectSql("INSERT INTO [Function blocks] (RefPOUs, RefFather) VALUES (300, 0)");
    ProjectSql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, [Order]) VALUES ('Ramp1', 2, 101, 2, 300, 3, 3, 2)");
    const DebugMode debugging;
    Kejlist_CBaseListCtrl::SetEditFBEntry(&RecordEditFB);
    Open("Counter");
    list_.show();
    const std::string folder = server_->DsGetOpenedPrjFile();
    const std::string source = folder + "/Config1/Res1/Ramp.stf";
    const struct {
        const char* row;
        const char* resource;  // the debugged resource's name
        std::vector<EditFBCall> asked;
    } cases[] = {
        {"Ramp1", "Res1", {{2, source, source, "Ramp1@Counter"}}},
        {"Count", "Res1", {}},
        {"Increment", "Res1", {}},
        // A name that would lead out of the project's folder opens nothing.
        {"Ramp1", "..", {}},
        {"Ramp1", "Res1/../../x", {}},
    };
    for (const auto& c : cases) {
        g_editFBCalls.clear();
        list_.SetDebugInfos(c.resource, "Config1", list_.GetResourceRef(), -1);
        list_.setCurrentIndex(list_.IndexOf(Shown(c.row), 0));
        EXPECT_EQ(list_.IsInstance(), std::string(c.row) == "Ramp1" ? 1 : 0) << c.row;
        EXPECT_EQ(list_.CallFBDebug(), c.asked.empty() ? 0 : 1) << c.row << " " << c.resource;
        EXPECT_EQ(g_editFBCalls, c.asked) << c.row << " " << c.resource;
    }
    Kejlist_CBaseListCtrl::SetEditFBEntry(nullptr);
}

// A variable wired elsewhere (the I/O wiring window) is refreshed in the
// list: its elements take their channels from the new wiring, whether the
// row was open or not, and an open row stays open.
TEST_F(ListCtrlTest, ARefreshedWiringRenumbersTheChannelsOfTheElements) {
    ProjectSql("INSERT INTO \"Definition type\" (RefDefType, Name, RefDataType, RefDefType1) VALUES (504, 'Bits', 4, 1)");
    ProjectSql("INSERT INTO \"Array type dimension\" (RefDefType, Start, \"End\", \"Order\") VALUES (504, 0, 2, 1)");
    ProjectSql("INSERT INTO \"Symbols\" (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
               "RefAttribute, RefDirection, Wiring, \"Order\") VALUES (920, 'B', 1, 1, 1, 504, 3, 1, '%IX1.4', 4)");
    Open("Counter");
    list_.show();
    const int wiring = list_.GetColumns().wiring;
    const auto elementWirings = [&] {
        Strings texts;
        for (CRowObj* child : Shown("B")->GetChildList()) texts.push_back(child->GetCellText(wiring));
        return texts;
    };
    const auto rewire = [&](const std::string& channel) {
        Ruk_CRowInfo* info = Shown("B")->GetRowInfo();
        Ruk_CFieldValue* cell = info->GetCell(12);
        ASSERT_NE(cell, nullptr);
        cell->m_strValue = channel;
        list_.RefreshRow(info);
    };
    ASSERT_EQ(Shown("B")->GetRowInfo()->GetCell(12)->m_strValue, "%IX1.4");
    list_.Expand(Shown("B"));
    EXPECT_EQ(elementWirings(), (Strings{"%IX1.4", "%IX1.5", "%IX1.6"}));
    rewire("%IX2.0");
    EXPECT_EQ(Shown("B")->GetCellText(wiring), "%IX2.0");
    EXPECT_FALSE(Shown("B")->IsCollapsed());
    EXPECT_EQ(elementWirings(), (Strings{"%IX2.0", "%IX2.1", "%IX2.2"}));
    Screenshot("dictionary-list-rewired-elements.png");
    list_.Collapse(Shown("B"));
    rewire("%IX3.1");
    list_.Expand(Shown("B"));
    EXPECT_EQ(elementWirings(), (Strings{"%IX3.1", "%IX3.2", "%IX3.3"}));
}

// Lists of many rows, all selected.
class ManyRowsTest : public ListCtrlTest {
protected:
    // `count` global BOOL variables V0, V1, ... of Res1 shown, all selected.
    void ShowSelected(int count) {
        ProjectSql("DELETE FROM Symbols WHERE Name LIKE 'V%'");
        std::string values;
        for (int i = 0; i < count; ++i)
            values += (i ? ", ('V" : "('V") + std::to_string(i) + "', 1, 1, 1, 1, 3, 3, " + std::to_string(100 + i) + ")";
        ProjectSql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
                   "RefDirection, \"Order\") VALUES " + values);
        Open("Global variables");
        list_.SetLineMode(1);
        list_.DeselectAll();
        for (int i = 0; i < count; ++i) list_.SelectItem(Shown("V" + std::to_string(i)));
    }
    Strings SelectedNames() const {
        Strings names;
        for (CRowObj* row : list_.GetSelectedRows()) names.push_back(row->GetCellText(0));
        return names;
    }
};

// A list that goes while scrolled down: taking its rows away moves the
// scroll bar, which must no longer reach the dictionary's part of it.
TEST_F(ManyRowsTest, AListScrolledDownGoesCleanly) {
    auto other = std::make_unique<Kejlist_CListCtrl>();
    other->resize(300, 100);
    other->SetServer(server_.get());
    document_.list = other.get();
    ShowSelected(60);
    other->show();
    ASSERT_GT(other->verticalScrollBar()->maximum(), 0);
    other->verticalScrollBar()->setValue(other->verticalScrollBar()->maximum());
    document_.list = &list_;
    other.reset();
}

// A refill selects the saved rows again, by name, in a time that grows with
// their number, not with its square.
TEST_F(ManyRowsTest, ARefillSelectsTheSavedRowsAgainInLinearTime) {
    list_.show();
    ShowSelected(3);
    const Strings before = SelectedNames();
    list_.ReinitList();
    EXPECT_EQ(SelectedNames(), before);
    plat::testsupport::ExpectLinearGrowth(
        [this](int count) {
            ShowSelected(count);
            const double seconds = plat::testsupport::SecondsOf([this] { list_.ReinitList(); });
            EXPECT_EQ(static_cast<int>(list_.GetSelectedRows().size()), count);
            return seconds;
        },
        500);
}

// A drop finds the dragged rows among ours, each by its reference and name,
// in a time that grows with their number, not with its square; a record of
// a row that is no longer ours finds none.
TEST_F(ManyRowsTest, ADropFindsItsDraggedRowsInLinearTime) {
    list_.show();
    const auto recordsOfSelection = [this] {
        std::unique_ptr<QMimeData> data = list_.MakeDragData();
        std::vector<uint8_t> bytes;
        std::vector<kejlist::DragRecord> records;
        EXPECT_TRUE(data && kejlist::GetFormatData(*data, kejlist::kDragFormat, bytes) &&
                    kejlist::DecodeDragRecords(bytes, records));
        return records;
    };
    ShowSelected(4);
    std::vector<kejlist::DragRecord> records = recordsOfSelection();
    ASSERT_EQ(records.size(), 4u);
    std::swap(records[0], records[2]);
    records[3].varName = "Gone";
    records.push_back(records[1]);
    Strings found;
    for (CDicRowObj* row : list_._FindDraggedRows(records)) found.push_back(row->GetCellText(0));
    EXPECT_EQ(found, Strings({"V2", "V1", "V0", "V1"}));
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            ShowSelected(count);
            records = recordsOfSelection();
            std::vector<CDicRowObj*> rows;
            const double seconds = plat::testsupport::SecondsOf([&] { rows = list_._FindDraggedRows(records); });
            EXPECT_EQ(static_cast<int>(rows.size()), count);
            return seconds;
        },
        1000);
}

// A drop of many rows moves them together and shows the new order once,
// in a time that grows with their number, not with its square: every
// other row dragged onto the first lands before it in its order, and the
// target is the line selected after.
TEST_F(ManyRowsTest, ADropOfManyRowsMovesThemInLinearTime) {
    list_.show();
    const auto dropOddRowsOnTheFirst = [this](int count) {
        ShowSelected(count);
        list_.DeselectAll();
        for (int i = 1; i < count; i += 2) list_.SelectItem(Shown("V" + std::to_string(i)));
        std::unique_ptr<QMimeData> data = list_.MakeDragData();
        EXPECT_NE(data, nullptr);
        const QPoint target = list_.visualRect(list_.IndexOf(Shown("V0"))).center();
        int answer = 0;
        const double seconds =
            plat::testsupport::SecondsOf([&] { answer = list_.OnDropMgrMsg(3, data.get(), target); });
        EXPECT_EQ(answer, 2);
        return seconds;
    };
    dropOddRowsOnTheFirst(6);
    Strings moved;
    for (const std::string& name : ShownNames())
        if (name.size() > 1 && name[0] == 'V') moved.push_back(name);
    EXPECT_EQ(moved, Strings({"V1", "V3", "V5", "V0", "V2", "V4"}));
    ASSERT_EQ(list_.GetSelectedRows().size(), 1u);
    EXPECT_EQ(list_.GetSelectedRows()[0]->GetCellText(0), "V0");
    ASSERT_EQ(own_->SaveChangesInDataBase(), 0);
    Open("Global variables");
    moved.clear();
    for (const std::string& name : ShownNames())
        if (name.size() > 1 && name[0] == 'V') moved.push_back(name);
    EXPECT_EQ(moved, Strings({"V1", "V3", "V5", "V0", "V2", "V4"}));
    plat::testsupport::ExpectLinearGrowth(dropOddRowsOnTheFirst, 300);
}

}  // namespace kejlist_list_test
