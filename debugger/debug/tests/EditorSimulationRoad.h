#pragma once
// An editor program's debug display on a running simulation: one POU of
// the editor's language added to the road project's Resource1 with BOOL
// locals, built by the build library and run in the simulator target,
// served by the data server program. A reader of the test writes the
// locals as the write dialog does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <string>
#include <vector>

#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/reader/Wib_CReadVar.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"
#include "platform/Qesh/Qesh.h"
#include "platform/testsupport/WaitUntil.h"

namespace editor_simulation_road {

// Waits for `done`, the notices of the readers taken meanwhile.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000) {
    return testsupport::WaitUntil(done, milliseconds);
}

class EditorSimulationRoad : public wib_debug_test::DebugRoadFixture {
protected:
    // The program `name` of `language`, its BOOL locals and its source
    // lines (joined by CR LF).
    EditorSimulationRoad(std::string name, int32_t language, std::vector<std::string> locals,
                         std::vector<std::string> lines)
        : pou_(std::move(name)), language_(language), locals_(std::move(locals)), lines_(std::move(lines)) {}

    void PrepareProject() override {
        const int32_t pou = project.AddPou(1, pou_, road_test::kProgram, language_, 4);
        for (const std::string& local : locals_)
            project.AddVariable(local, pou, road_test::kLocal, road_test::kBool, road_test::kInternal);
        std::string text;
        for (const std::string& line : lines_) text += line + "\r\n";
        Source(res1, Upper(pou_), text);
        project.Run("UPDATE Project SET Name = 'P1'");
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
        PrepareLoadFiles(res1, "Resource1", wib_debug_test::kResource1);
    }
    void TearDown() override {
        Wib_SetReadVarDialogs(nullptr);
        CloseEditor();
        QeshDisconnect();
        DebugRoadFixture::TearDown();
    }
    // The editor goes before the services module is left.
    virtual void CloseEditor() = 0;

    // Resource1 started, and the test's reader watching `local`.
    void StartWatching(const std::string& local) {
        ASSERT_NO_FATAL_FAILURE(StartResource1());
        ASSERT_EQ(writer_.InitRead(&owner_, project_, &messages_), 1);
        ASSERT_EQ(writer_.AddVarInList(Upper(local) + "@" + Upper(pou_), "Resource1", Configuration(), "", 0, 0), 1)
            << testing::PrintToString(messages_.Texts(WIB_MSG_READVAR_ERROR));
    }
    void Write(const std::string& local, bool value) {
        Wib_SetReadVarDialogs(&dialogs_);
        dialogs_.answer = {value ? Wib_SWriteAnswer::WriteTrue : Wib_SWriteAnswer::WriteFalse, ""};
        ASSERT_EQ(writer_.ForceVarValue(Configuration(), "Resource1", Upper(local) + "@" + Upper(pou_), 0, 0, 0, 0,
                                        0, ""),
                  1);
    }
    // Whether the data server knows `name` (a variable of Resource1, as the
    // debugger names it) and the test's reader watches it.
    bool Watches(const std::string& name) {
        return writer_.AddVarInList(name, "Resource1", Configuration(), "", 0, 0) == 1;
    }
    // The POU's source file.
    std::string SourcePath() const { return res1 + "/" + Upper(pou_) + ".stf"; }

private:
    static std::string Upper(std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }

    std::string pou_;
    int32_t language_;
    std::vector<std::string> locals_;
    std::vector<std::string> lines_;
    read_var_road::RecordingWindow owner_, messages_;
    Wib_CReadVar writer_;
    read_var_road::ScriptedDialogs dialogs_;  // the write dialog
};

}  // namespace editor_simulation_road
