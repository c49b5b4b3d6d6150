#pragma once
// Reading POU source texts in tests: fixtures of tests/fixtures or texts
// written to a temporary file, read the way the build reads them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/testsupport/TestEnv.h"
#include "shared/poutext/DSI_ReadText.h"

namespace poutext_test {

inline std::string Fixture(const std::string& name) {
    return std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/fixtures/" + name;
}

struct Reading {
    int32_t result = -1;
    DSI_CCreateList pass;
    DSI_CCollectingSink sink;

    const DSI_CPouHeader* Header() const { return pass.GetHeader(); }
    size_t Size() const { return pass.GetElementList().size(); }
    // The element at `index` of the element list as a T; null when it is none.
    template <class T>
    const T* At(size_t index) const {
        return index < Size() ? dynamic_cast<const T*>(pass.GetElementList()[index].get())
                              : nullptr;
    }
    const DSI_CActionRecord& Action(size_t index) const { return *pass.GetActionList().at(index); }
};

// Opens `path` as the build does (text mode, either form, no key) and reads it.
inline std::unique_ptr<Reading> ReadPath(const std::string& path, bool checkGrammar = true,
                                         uint32_t openFlags = qzc::CFile::modeRead) {
    auto reading = std::make_unique<Reading>();
    QzC_CCryptFile file;
    if (file.Open(path, openFlags, nullptr, "", 1) != 1) {
        reading->result = DSI_READ_NOT_OPENED;
        return reading;
    }
    DSI_CLexicon lexicon;
    reading->result = DSI_ReadPouText(file, lexicon, reading->pass, &reading->sink,
                                      DSI_MAX_TOKENS_BUILD, checkGrammar);
    file.Close();
    return reading;
}

// Writes `text` to a temporary file and reads it.
inline std::unique_ptr<Reading> ReadText(const std::string& text, bool checkGrammar = true) {
    plat::testsupport::TestEnv env;
    return ReadPath(env.WriteFile("pou.stf", text), checkGrammar);
}

inline std::vector<std::string> Names(const DSI_CNameList* list) {
    std::vector<std::string> names;
    if (list) {
        for (const DSI_CNameItem& item : *list) names.push_back(item.GetName());
    }
    return names;
}

}  // namespace poutext_test
