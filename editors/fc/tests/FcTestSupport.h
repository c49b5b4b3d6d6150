#pragma once
// Shared helpers of the flow-chart model tests.
#include <gtest/gtest.h>

#include <string>

#include "editors/fc/model/Orkfc_CDoc.h"
#include "platform/testsupport/TestEnv.h"

namespace fc_test {

// A host that counts what the document asks for; metrics 7 by 14.
class RecordingHost : public Orkfc_IDocHost {
public:
    int beeps = 0;
    int32_t connectorChoice = -1;
    std::vector<std::string> messages;
    void Beep() override { ++beeps; }
    void MessageBox(const std::string& text) override { messages.push_back(text); }
    int32_t ChooseConnectorTarget(const OrkfcItemList&) override { return connectorChoice; }
    // Editing locked, read-only, the subprogram the dialog gives (empty:
    // Cancel), the code panes asked for.
    bool locked = false, readOnly = false;
    std::string subProgram;
    int codeShown = 0;
    bool IsEditingLocked() override { return locked; }
    bool IsReadOnly() override { return readOnly; }
    bool ChooseSubProgram(std::string& name) override {
        if (subProgram.empty()) return false;
        name = subProgram;
        return true;
    }
    void ShowCode(Orkfc_CItem*, bool) override { ++codeShown; }
};

inline std::string Snapshot(Orkfc_CDoc& doc) {
    Orkfc_CMemFile f;
    doc.WriteSnapshot(f);
    return f.Text();
}

inline void LoadSnapshot(Orkfc_CDoc& doc, const std::string& text) {
    doc.DeleteContents();
    Orkfc_CMemFile f;
    f.WriteText(text);
    doc.ReadSnapshot(f);
}

inline std::string Fixture(const std::string& name) {
    return plat::testsupport::TestEnv::ReadFile(std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/data/" + name);
}

}  // namespace fc_test
