/*
 * Gives each test its own installation and a running workbench whose messages land in a collector,
 * and shuts that workbench down afterwards. A derived SetUp that alters the sample database does
 * so before calling this one, since the project is open once it returns.
 */
#pragma once
// The workbench started hidden on the installed sample, its messages
// collected.
#include <gtest/gtest.h>

#include <memory>

#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/tests/ZamTestSupport.h"

namespace zamlaunch_test {

class SampleAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        plat::profile::WriteString(install_.TamberlIni(), "Settings", "Project", install_.SampleDatabase());
        app_ = std::make_unique<CZamApp>();
        app_->SetHeadless(&messages_);
        app_->SetShowWindow(false);
        ASSERT_EQ(app_->InitInstance({}), 1);
        ASSERT_NE(app_->GetOpenProject(), nullptr);
        // Start-up messages are dropped so that tests can count only their own.
        messages_.Clear();
    }
    void TearDown() override {
        // app_ is still null when a derived SetUp fails before reaching this class's.
        if (app_) app_->ExitInstance();
        app_.reset();
    }
    std::string FirstMessage() const {
        return messages_.Entries().empty() ? std::string() : messages_.Entries().front().text;
    }

    zamtest::Installation install_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<CZamApp> app_;
};

}  // namespace zamlaunch_test
