#pragma once
// Shared fixture of the data-control check tests: a temporary installation
// whose language folder holds the English message file, a collector of
// message boxes, and the expected text of a module-6 message.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "shared/messages/ERR_Error.h"
#include "database/recordsets/base/testing/Ruk_TestMessages.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/LanguageFolder.h"

class DcrTest : public ::testing::Test {
protected:
    DcrTest() {
        std::string folder;
        GetLanguageFolder(folder);
        plat::paths::CreateDirectories(folder);
        messageFile = folder + "/PyxTov.err";
        std::ifstream in(std::string(VELMORA_SOURCE_ROOT) + "/shared/messages/Lang/English/PyxTov.err",
                         std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::ofstream(messageFile, std::ios::binary) << text.str();
        ctr = std::make_unique<DCR_CCtrInterface>("");
    }

    // The module-6 text of `number` filled with `args`, read from the
    // installed file (empty when the file lacks the message).
    std::string Expected(int32_t number, const std::vector<std::string>& args = {}) {
        ERR_CError error;
        error.SetErrorFilePath(messageFile);
        std::string text;
        error.GetModule06Text(number, text);
        return args.empty() ? text : ERR_FormatText(text, args);
    }
    std::vector<std::string> Shown() const { return ruk_test::MessageTexts(boxes); }

    plat::testsupport::TestEnv env;
    plat::usermsg::CollectingMessages boxes;
    plat::usermsg::ScopedSink sink{&boxes};
    std::string messageFile;
    std::unique_ptr<DCR_CCtrInterface> ctr;
};
