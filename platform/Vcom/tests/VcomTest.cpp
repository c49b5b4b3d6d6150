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

// The program's command line: defaults, the three arguments, the usage, and
// what is no number of 16 bits or one argument too many.
TEST(Vcom, CommandLine) {
    using vcom::CommandLineAsk;
    const vcom::CommandLine none = vcom::ParseCommandLine({});
    EXPECT_EQ(none.ask, CommandLineAsk::Serve);
    EXPECT_EQ(none.options.serverId, 4093);
    EXPECT_FALSE(none.options.listen);
    const vcom::CommandLine all = vcom::ParseCommandLine({"4092", "/x/Vcom.ini", "0"});
    EXPECT_EQ(all.ask, CommandLineAsk::Serve);
    EXPECT_EQ(all.options.serverId, 4092);
    EXPECT_EQ(all.options.iniPath, "/x/Vcom.ini");
    EXPECT_TRUE(all.options.listen);
    EXPECT_EQ(all.options.listenPort, 0);
    struct Case {
        std::vector<std::string> arguments;
        CommandLineAsk ask;
        std::string message;
    };
    const Case cases[] = {
        {{"--help"}, CommandLineAsk::Usage, ""},
        {{"4092", "-h"}, CommandLineAsk::Usage, ""},
        {{"-bogus"}, CommandLineAsk::Refuse, "VcomSrv: '-bogus' is no server id (0 to 65535)"},
        {{"65536"}, CommandLineAsk::Refuse, "VcomSrv: '65536' is no server id (0 to 65535)"},
        {{"1", "ini", "80x"}, CommandLineAsk::Refuse, "VcomSrv: '80x' is no listen port (0 to 65535)"},
        {{"1", "ini", "80", "more"}, CommandLineAsk::Refuse, "VcomSrv: unknown argument 'more'"},
    };
    for (const Case& c : cases) {
        const vcom::CommandLine line = vcom::ParseCommandLine(c.arguments);
        EXPECT_EQ(line.ask, c.ask) << c.arguments.front();
        EXPECT_EQ(line.message, c.message);
    }
}

}  // namespace vcom_test
