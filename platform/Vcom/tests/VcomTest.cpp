#include <gtest/gtest.h>

#include "platform/Vcom/Vcom.h"
#include "platform/testsupport/TestEnv.h"

namespace vcom_test {

// One server per server id and runtime folder; a stopped one frees its id.
TEST(Vcom, OneServerPerId) {
    plat::testsupport::TestEnv env;
    vcom::Options o;
    o.listen = true;
    vcom::Server first(o);
    ASSERT_TRUE(first.Start());
    EXPECT_NE(first.ListenPort(), 0);
    vcom::Server second(o);
    EXPECT_FALSE(second.Start());
    vcom::Options serial;
    serial.serverId = 4092;
    vcom::Server lines(serial);
    EXPECT_TRUE(lines.Start());
    EXPECT_EQ(lines.ListenPort(), 0);
    first.Stop();
    EXPECT_TRUE(second.Start());
}

}  // namespace vcom_test
