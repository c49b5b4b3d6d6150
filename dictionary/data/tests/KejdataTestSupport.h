#pragma once
// The dictionary data tests run on a copy of the installed sample project
// (Config1 with Res1: globals Count, MaxCount, Wrapped and the program
// Counter with its local Increment; Res2: Lamp, Period and Blinker). A
// recording document collects the notifications, a host counts beeps and
// hands out the test's server, and a scripted dialog factory stands in for
// the dialogs library.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "dictionary/data/Kejdata_CList.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "shared/settings/LanguageFolder.h"

namespace kejtest {

using Strings = std::vector<std::string>;

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "kejdata-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

struct Note {
    uint32_t message;
    intptr_t wParam;
    void* lParam;
    bool posted;
};

class RecordingDocument : public Kejdata_IDocument {
public:
    void NotifyViews(uint32_t message, intptr_t wParam, void* lParam, bool post) override {
        notes.push_back({message, wParam, lParam, post});
    }
    std::vector<uint32_t> Messages() const {
        std::vector<uint32_t> out;
        for (const auto& n : notes) out.push_back(n.message);
        return out;
    }
    std::vector<Note> notes;
};

class TestHost : public Kejdata_IHost {
public:
    Ruk_CDataServer* GetDataServer() override { return server; }
    void Beep() override { ++beeps; }
    void UpdateGlobals(int cancelDrop) override { lastCancelDrop = cancelDrop; }
    Ruk_CDataServer* server = nullptr;
    int beeps = 0;
    int lastCancelDrop = -1;
};

// A dialog that runs a step on the values and ends with its result.
class ScriptedDialogs : public Kejdata_IDialogs {
public:
    using Step = std::function<int(const Kejdata_SDialogArgs&)>;
    class Dialog : public Kejdata_IDialog {
    public:
        Dialog(Step step, Kejdata_SDialogArgs args, int32_t flag) : step_(std::move(step)), args_(std::move(args)), flag_(flag) {}
        int DoModal() override { return step_ ? step_(args_) : 2; }
        void EndDialog(int) override {}
        int32_t GetResultFlag() const override { return flag_; }

    private:
        Step step_;
        Kejdata_SDialogArgs args_;
        int32_t flag_;
    };
    std::unique_ptr<Kejdata_IDialog> Create(Kejdata_EDialog kind, const Kejdata_SDialogArgs& args) override {
        kinds.push_back(kind);
        return std::make_unique<Dialog>(next, args, resultFlag);
    }
    Step next;
    int32_t resultFlag = 0;
    std::vector<Kejdata_EDialog> kinds;
};

class SampleTest : public ruk_test::ServerProjectTest {
protected:
    void SetUp() override {
        App();
        std::string sample = ruk_test::InstalledTemplate("prjmonoresource");
        sample.replace(sample.find("/Tpl/prjmonoresource/"), std::string("/Tpl/prjmonoresource/").size(), "/Sample/");
        std::filesystem::copy_file(sample, project_ + "/PrjLibrary.mdb",
                                   std::filesystem::copy_options::overwrite_existing);
        // The checks' numbered messages where the language folder keeps them.
        std::string folder;
        GetLanguageFolder(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(VELMORA_SOURCE_ROOT) + "/shared/messages/Lang/English/PyxTov.err",
                                   folder + "/PyxTov.err", std::filesystem::copy_options::overwrite_existing);
        server_ = ConnectedServer();
        host_.server = server_.get();
        Kejdata_SetHost(&host_);
        Kejdata_SetDialogs(&dialogs_);
        install_.Messages().Clear();
    }
    void TearDown() override {
        tree_.reset();
        Kejdata_SetDialogs(nullptr);
        Kejdata_SetHost(nullptr);
        server_.reset();
    }

    // A tree over the sample on the tab, initialised for the document.
    Kejdata_CTree& Tree(int32_t tab = KEJDATA_TAB_VARIABLES) {
        tree_ = std::make_unique<Kejdata_CTree>(server_.get(), tab, "", "");
        tree_->Init(&document_);
        return *tree_;
    }
    // The node of that name and class below the tab's top node.
    Ruk_CNodeTree* Node(const std::string& name, const std::string& cls = std::string()) {
        Ruk_CNodeTree* top = tree_->GetTree(tree_->GetCurrentTreeTab());
        for (auto* node : tree_->GetNodes().OfType<Ruk_CNodeTree>()) {
            if (node->m_strName != name || (!cls.empty() && node->m_strClass != cls)) continue;
            for (Ruk_CNodeTree* up = node; up; up = up->m_pParent)
                if (up == top) return node;
        }
        return nullptr;
    }
    // Selects the node of Res1 (or Res2) by name.
    Kejdata_CList& Select(const std::string& name, const std::string& resource = "Res1", const std::string& cls = "") {
        Ruk_CNodeTree* found = FindNode(*tree_, tree_->GetCurrentTreeTab(), name, resource, cls);
        EXPECT_NE(found, nullptr) << name;
        tree_->ChangeSel(found, tree_->GetCurrentTreeTab(), 1);
        return tree_->GetList();
    }
    // The last node of that name (and class, when given) in the tab, below
    // the resource.
    static Ruk_CNodeTree* FindNode(Kejdata_CTree& tree, int tab, const std::string& name,
                                   const std::string& resource, const std::string& cls = "") {
        Ruk_CNodeTree* found = nullptr;
        Ruk_CNodeTree* top = tree._SearchSelectedTree(tab);
        for (auto* node : tree.GetNodes().OfType<Ruk_CNodeTree>()) {
            if (node->m_strName != name || (!cls.empty() && node->m_strClass != cls)) continue;
            bool inTab = false, inResource = false;
            for (Ruk_CNodeTree* up = node; up; up = up->m_pParent) {
                inTab = inTab || up == top;
                inResource = inResource || ((up->m_strSourceName == "Resources" || up->m_strSourceName == "Resources1") &&
                                            up->m_strName == resource);
            }
            if (inTab && inResource) found = node;
        }
        return found;
    }
    // The names of the shown rows that are not deleted, in list order.
    static std::vector<std::string> Names(Kejdata_CList& list) {
        std::vector<std::string> out;
        for (Ruk_CRowInfo* row : list.GetRowList())
            if (row->m_cEditState != RUK_ROW_DELETE) out.push_back(list.CellText(*row, NameColumn(list)));
        return out;
    }
    static Ruk_CRowInfo* Row(Kejdata_CList& list, const std::string& name) {
        for (Ruk_CRowInfo* row : list.GetRowList())
            if (list.CellText(*row, NameColumn(list)) == name && row->m_cEditState != RUK_ROW_DELETE) return row;
        return nullptr;
    }
    static int NameColumn(Kejdata_CList& list) { return list.GetCurrentTab() == KEJDATA_TAB_PARAMETERS ? 3 : 2; }
    static int32_t Order(Kejdata_CList& list, Ruk_CRowInfo* row) {
        return row->m_Cells[static_cast<size_t>(list.OrderColumn() - 1)]->m_lValue;
    }
    std::string Query(const std::string& sql) { return ruk_test::QueryText(*server_->GetDatabase(), sql); }

    std::unique_ptr<Ruk_CDataServer> server_;
    TestHost host_;
    ScriptedDialogs dialogs_;
    RecordingDocument document_;
    std::unique_ptr<Kejdata_CTree> tree_;
};

}  // namespace kejtest
