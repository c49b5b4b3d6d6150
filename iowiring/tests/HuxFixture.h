#pragma once
// The fixture of the wiring tests: the project template with, on resource 1
// "Resource1" of configuration "Config1" (project renamed "P1"),
//   - device 50 "DI8" (8 BOOL inputs at most) placed at index 3 with 8
//     channels, OEM parameters "Filter" (shown, default "10") and "Secret"
//     (hidden);
//   - complex device 60 "BOARD" of BYTE inputs made of parts "BI4" (1 to 4
//     channels) and "BI2" (2 channels), placed at index 2;
//   - program MAIN with the local array T : ARRAY [1..3] OF BOOL wired at
//     channel 4 of the DI8 instance, and the global BOOL inputs Start and
//     Stop, unwired.
// The tests' hooks module records the hook after a save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_CDeviceSelect.h"
#include "iowiring/Hux_CMdiChildWnd.h"
#include "iowiring/Hux_CWiringEditor.h"

namespace hux_test {

// The application of the window tests (offscreen under the test runner).
// Whether a node of the device tree is a device, a part or a channel (the
// tree's texts the tests compare leave the parameters and filters out).
inline bool IsDeviceOrChannelNode(const Hux_CView& tree, const QModelIndex& index) {
    const Hux_CNodeTarget target = tree.TargetAt(index);
    return target.IsDevice() || target.IsChannel();
}

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "hux-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

// Ctrl+A in the wiring window, the board whose entry names `board` chosen in
// the device dialog at `index` with `channels` channels.
inline void AddByKeys(Hux_CMdiChildWnd& frame, const std::string& board, int index, int channels) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<Hux_CDeviceSelect*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QComboBox* list = dialog->DeviceList();
        int found = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).contains(QString::fromStdString(": " + board + "("))) found = i;
        ASSERT_GE(found, 0) << board;
        list->setCurrentIndex(found);
        dialog->IndexEdit()->setValue(index);
        dialog->ChannelEdit()->setValue(channels);
        if (!dialog->CheckAndAccept()) dialog->reject();
    });
    QTest::keyClick(frame.DeviceTree(), Qt::Key_A, Qt::ControlModifier);
}

struct Board {
    std::string name;
    int index;
    int channels;
};

// Resource1 of Config1 in the project "P1" at `project`: its wiring window
// opened on a server of its own, `boards` added by keys as a user adds them,
// the wiring saved with Ctrl+S and the window left in `artifacts`/`picture`.
inline void AddBoardsInTheWiringWindow(const std::string& project, Ruk_SettingsHandle* settings,
                                       const std::vector<Board>& boards, const std::string& artifacts,
                                       const std::string& picture) {
    App();
    Ruk_CDataServer server(0, settings);
    ASSERT_EQ(server.DsConnect(project, 1, 0, nullptr, nullptr, 0), 1);
    Hux_CResourcePlace place{project, "P1", "Config1", "Resource1", "host.user"};
    Hux_CMdiChildWnd frame(&server, place);
    frame.resize(900, 600);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.IsCommandEnabled(Hux_CMdiChildWnd::kAddDevice));
    frame.DeviceTree()->setFocus();
    for (const Board& board : boards) AddByKeys(frame, board.name, board.index, board.channels);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.Document().IsModified());
    QTest::keyClick(frame.DeviceTree(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(frame.Document().IsModified());
    frame.DeviceTree()->expandAll();
    std::filesystem::create_directories(artifacts);
    EXPECT_TRUE(frame.grab().save(QString::fromStdString(artifacts + "/" + picture)));
    server.DsDisconnect(0);
}

class WiringTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        env_.Set("HUX_TEST_HOOKS_LOG", env_.Path("hux-hooks.log"));
        install_.UseHooksModule(HUX_TEST_HOOKS_MODULE);
        server_ = Server(0);
        ASSERT_EQ(server_->DsConnect(project_, 1, 0, nullptr, nullptr, 0), 1);
        Sql("UPDATE [Project] SET [Name] = 'P1'");
        // Only the fixture's devices: the simulator's shipped boards are left out.
        Sql("DELETE FROM [OEM parameter]; DELETE FROM [BoardList]; DELETE FROM [I/O device]");
        Sql("INSERT INTO [I/O device] ([RefDevice], [Name], [RefDefType], [RefDirection], [NbMinChannel], "
            "[NbMaxChannel], [IsSimple], [RefTarget], [DriverName], [PackageName], [SingleTextLine]) VALUES "
            "(50, 'DI8', 1, 1, 1, 8, 1, 1, 'drv', 'pkg', 'eight inputs'), "
            "(60, 'BOARD', 15, 1, 0, 0, 0, 1, 'drv', 'pkg', 'board'), "
            "(61, 'BI4', 15, 1, 1, 4, 1, 1, 'drv', 'pkg', 'four bytes'), "
            "(62, 'BI2', 15, 1, 2, 2, 1, 1, 'drv', 'pkg', 'two bytes')");
        Sql("INSERT INTO [BoardList] ([RefCpxDevice], [RefSpeDevice], [Order]) VALUES (60, 61, 0), (60, 62, 1)");
        Sql("INSERT INTO [OEM parameter] ([RefOemParameter], [Name], [RefDevice], [Number], [RefFormat], [Default], "
            "[RefAccess], [SingleTextLine]) VALUES (500, 'Filter', 50, 1, 1, '10', 1, 'filter time'), "
            "(501, 'Secret', 50, 2, 1, '7', 2, '')");
        Sql("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLanguage]) "
            "VALUES (900, 'MAIN', 1, 1, 2)");
        Sql("INSERT INTO [Programs] ([RefPOUs], [Order], [RefFather]) VALUES (900, 1, 0)");
        Sql("INSERT INTO [Definition type] ([RefDefType], [Name], [RefDataType], [RefDefType1]) "
            "VALUES (700, 'BOOL3', 4, 1)");
        Sql("INSERT INTO [Array type dimension] ([RefDefType], [Start], [End], [Order]) VALUES (700, 1, 3, 1)");
        di8_ = AddInstance(50, 3, 8, 1);
        board_ = AddInstance(60, 2, 0, 2);
        array_ = AddVariable("T", 700, 900, 2);
        start_ = AddVariable("Start", 1, 1, 1);
        stop_ = AddVariable("Stop", 1, 1, 1);
        ASSERT_EQ(server_->DsWireVariable(array_, Symbol("_IO_IX3_4")), 1);
        install_.Messages().Clear();
    }

    void TearDown() override {
        editor_.reset();
        model_.reset();
        server_.reset();
    }

    // Adds an instance through the data server (which makes its channels).
    int32_t AddInstance(int32_t device, int32_t index, int32_t channels, int32_t order) {
        Ruk_CTInstanceOfDevice row;
        row.m_RefDevice = device;
        row.m_RefResource = 1;
        row.m_Index = index;
        row.m_NbOfChannels = channels;
        row.m_Order = order;
        EXPECT_EQ(server_->DsAddOrPutDevice(row, 0), 1);
        return row.m_RefInstance;
    }

    int32_t AddVariable(const std::string& name, int32_t type, int32_t owner, int32_t scope) {
        Sql("INSERT INTO [Symbols] ([Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType], "
            "[RefAttribute], [RefDirection], [Wiring]) VALUES ('" + name + "', 1, " + std::to_string(owner) + ", " +
            std::to_string(scope) + ", " + std::to_string(type) + ", 1, 1, '')");
        return Symbol(name);
    }

    // The wiring window of Resource1, shown offscreen.
    std::unique_ptr<Hux_CMdiChildWnd> OpenWindow(bool singleResource = false) {
        App();
        Hux_CResourcePlace place{project_, "P1", "Config1", "Resource1", "host.user"};
        place.SingleResource = singleResource;
        auto frame = std::make_unique<Hux_CMdiChildWnd>(server_.get(), place);
        frame->resize(900, 600);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        return frame;
    }

    // The model of Resource1 bound and loaded as the wiring window does,
    // with an editor on it.
    Hux_CDbiDevices& Open() {
        editor_.reset();
        model_ = std::make_unique<Hux_CDbiDevices>();
        model_->PutResPath(project_ + "/Config1/Resource1");
        model_->PutDataServer(server_.get());
        model_->PutConfResName("p1", "Config1", "Resource1");
        model_->PutPrjPath(project_);
        model_->PutUserName("host.user");
        model_->UpdateRef();
        model_->UpdateDeviceForTarget();
        model_->InitInstOfDeviceForResource();
        model_->InitUnwireVariable();
        editor_ = std::make_unique<Hux_CWiringEditor>(*model_);
        return *model_;
    }

    void Sql(const std::string& sql) { server_->GetDatabase()->Execute(sql); }
    int64_t Scalar(const std::string& sql) {
        return ruk_test::QueryScalar(*server_->GetDatabase(), sql, ruk_test::NullScalar::Value);
    }
    std::string Text(const std::string& sql) { return ruk_test::QueryText(*server_->GetDatabase(), sql); }
    std::vector<std::string> Rows(const std::string& sql) {
        return ruk_test::QueryRowTexts(*server_->GetDatabase(), sql, "|");
    }
    int32_t Symbol(const std::string& name) {
        return static_cast<int32_t>(Scalar("SELECT [RefSymbols] FROM [Symbols] WHERE [Name] = '" + name + "'"));
    }
    std::string Wiring(int32_t symbol) {
        return Text("SELECT [Wiring] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(symbol));
    }

    // Everything the wiring writes, in a stable order.
    std::vector<std::string> DeviceTables() {
        std::vector<std::string> all;
        for (const char* sql :
             {"SELECT * FROM [Instance of device] ORDER BY [RefInstance]",
              "SELECT * FROM [I/O Symbols] ORDER BY [RefInstance], [Order], [RefSymbols]",
              "SELECT [RefSymbols], [Name], [RefVarInstance], [Wiring] FROM [Symbols] ORDER BY [RefSymbols]",
              "SELECT * FROM [ComplexInstanceList] ORDER BY [RefCpxInstance], [Order]",
              "SELECT * FROM [Instance of Oem parameters] ORDER BY [RefInstance], [RefOemParameter]"}) {
            all.push_back(std::string("-- ") + sql);
            for (auto& row : Rows(sql)) all.push_back(row);
        }
        return all;
    }

    std::vector<std::string> HookCalls() const {
        std::vector<std::string> lines;
        std::ifstream in(env_.Path("hux-hooks.log"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The display names of the channels of an instance or part.
    static std::vector<std::string> Names(const Hux_CDeviceInstance& holder) {
        std::vector<std::string> names;
        for (const auto& channel : holder.Channels) names.push_back(channel->DisplayName);
        return names;
    }
    // The names shown on the channels of a loaded instance (asked as the
    // tree does, by one channel's symbol).
    std::vector<std::string> ShownNames(Hux_CDeviceInstance& holder) {
        if (!holder.Channels.empty()) model_->GetIOVarDisplayName(holder.Channels.front()->RefSymbols);
        return Names(holder);
    }

    std::unique_ptr<Ruk_CDataServer> server_;
    std::unique_ptr<Hux_CDbiDevices> model_;
    std::unique_ptr<Hux_CWiringEditor> editor_;
    int32_t di8_ = 0;
    int32_t board_ = 0;
    int32_t array_ = 0;
    int32_t start_ = 0;
    int32_t stop_ = 0;
};

}  // namespace hux_test
