// Malformed modules and downloads out of order are refused with a status:
// cut and altered modules of a real build, hand-made headers, and the
// download requests in a wrong order.
#include "simulator/image/Sim_Download.h"
#include "simulator/image/tests/SimImageTestSupport.h"

namespace image_error_test {

using namespace sim_image_test;

// Feeds cut, patched or misplaced modules to the decoder, the image builder and the download, and
// checks the exact status that comes back. For each test SetUp builds the project and keeps its
// configuration module, its POU modules and the decoded configuration header, whose offsets and
// byte order tell the tests where and how to patch copies. The download test instead drives a
// single Sim_CDownload through wrong and right requests, so its steps depend on the ones before
// them.
class ImageErrorTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Build());
        conf = Configuration();
        pous = Pous();
        ASSERT_EQ(Sim_DecodeModuleHeader(conf.data(), conf.size(), header), Sim_EImageStatus::Ok);
    }
    // The image is a throwaway: callers compare the status alone.
    Sim_EImageStatus Decode(const std::vector<uint8_t>& bytes) const {
        Sim_CResourceImage image;
        return Sim_DecodeConfiguration(bytes, image);
    }
    std::vector<uint8_t> conf;
    std::vector<std::vector<uint8_t>> pous;
    Sim_CModuleHeader header;
};

TEST_F(ImageErrorTest, EveryCutOfAModuleIsRefused) {
    // Before the fixed part, inside the names, before the end of the data.
    for (size_t size = 0; size < conf.size(); ++size) {
        const std::vector<uint8_t> cut(conf.begin(), conf.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(Decode(cut), Sim_EImageStatus::Truncated) << size;
    }
    std::vector<uint8_t> code;
    for (const auto& pou : pous) code.insert(code.end(), pou.begin(), pou.end());
    // One byte short, so only the last module is incomplete; the whole ones before it must not be
    // handed out either.
    code.pop_back();
    std::vector<std::vector<uint8_t>> modules;
    EXPECT_EQ(Sim_SplitModules(code, modules), Sim_EImageStatus::Truncated);
    EXPECT_TRUE(modules.empty());
}

TEST_F(ImageErrorTest, AlteredModulesAreRefusedByTheirCheckSumHeaderOrTables) {
    struct Case {
        const char* what;
        size_t at;           // byte changed
        uint32_t value;      // written as a 32-bit value of the module's order
        bool fixCheckSum;
        Sim_EImageStatus expected;
    };
    const size_t main = header.dataOffset;
    // The header cases expect BadHeader with the check sum left as it was. The table cases change
    // data, so their check sum is renewed; otherwise they would end as BadCheckSum like the first
    // case and never reach the table checks. Addresses in "__MAIN" are 4 bytes wide, so 5 * 4 is
    // the sixth, "__DEFVAR"; totalSize - 8 still lies inside the module but leaves it just 8
    // bytes.
    const Case cases[] = {
        {"a data byte", main + 3, 0x7FFFFFFF, false, Sim_EImageStatus::BadCheckSum},
        {"the name offset", 40, 65, false, Sim_EImageStatus::BadHeader},
        {"the size without header", 36, 4, false, Sim_EImageStatus::BadHeader},
        {"the data block offset", 48, 8, false, Sim_EImageStatus::BadHeader},
        {"a table address beyond the module", main, 0x00100000, true, Sim_EImageStatus::BadTable},
        {"a table address inside the header", main + 4, 8, true, Sim_EImageStatus::BadTable},
        {"__DEFVAR of no known width", main + 5 * 4, header.totalSize - 8, true, Sim_EImageStatus::BadTable},
    };
    for (const Case& c : cases) {
        // A fresh copy, so that one case's change can't cause the next one's status.
        std::vector<uint8_t> bytes = conf;
        Sim_StoreValue(bytes.data() + c.at, 4, c.value, header.byteOrder);
        if (c.fixCheckSum) FixCheckSum(bytes);
        EXPECT_EQ(Decode(bytes), c.expected) << c.what;
    }
}

TEST_F(ImageErrorTest, ModulesOfAnotherKindOrAMissingPouAreRefused) {
    Sim_CResourceImage image;
    EXPECT_EQ(Sim_DecodeConfiguration(pous[0], image), Sim_EImageStatus::BadKind);
    // Gives the two calls below a decoded image, so that the module's kind is what they refuse.
    ASSERT_EQ(Sim_DecodeConfiguration(conf, image), Sim_EImageStatus::Ok);
    EXPECT_EQ(Sim_AddPouModule(conf, image), Sim_EImageStatus::BadKind);
    EXPECT_EQ(Sim_AddConstantsModule(pous[0], image), Sim_EImageStatus::BadKind);

    Sim_CResourceImage built;
    // Two of the project's three POU modules.
    EXPECT_EQ(Sim_BuildImage(conf, {pous[0], pous[1]}, built), Sim_EImageStatus::MissingPou);
    // A header that reads in neither byte order.
    std::vector<uint8_t> garbage(128, 0xAB);
    EXPECT_EQ(Sim_BuildImage(garbage, {}, built), Sim_EImageStatus::BadHeader);
    EXPECT_TRUE(built.pous.empty());
}

TEST_F(ImageErrorTest, DownloadRequestsOutOfOrderAreRefusedAndAnAbortDiscards) {
    const uint8_t byte = 0;
    Sim_CDownload download;
    std::unique_ptr<Sim_CResourceImage> image;
    EXPECT_EQ(download.ConfigurationPacket(0, &byte, 1), Sim_EImageStatus::OutOfSequence);
    EXPECT_EQ(download.PouAlloc(), Sim_EImageStatus::OutOfSequence);
    EXPECT_EQ(download.PouPacket(1, 0, &byte, 1), Sim_EImageStatus::OutOfSequence);
    EXPECT_EQ(download.Prepare(0), Sim_EImageStatus::Truncated);
    EXPECT_EQ(download.Prepare(0xFFFFFFFF), Sim_EImageStatus::TooBig);

    const auto size = static_cast<uint32_t>(conf.size());
    ASSERT_EQ(download.Prepare(size), Sim_EImageStatus::Ok);
    EXPECT_EQ(download.ConfigurationPacket(size, &byte, 1), Sim_EImageStatus::Overflow);
    // Offset plus length wraps to 0 in 32 bits, so a bounds check on that sum would let the packet
    // through.
    EXPECT_EQ(download.ConfigurationPacket(0xFFFFFFFF, &byte, 1), Sim_EImageStatus::Overflow);
    ASSERT_EQ(download.ConfigurationPacket(0, conf.data(), conf.size() - 1), Sim_EImageStatus::Ok);
    // One byte is still due. The refusal keeps the bytes received, as the last byte alone then
    // completes the module.
    EXPECT_EQ(download.PouAlloc(), Sim_EImageStatus::Truncated);
    ASSERT_EQ(download.ConfigurationPacket(size - 1, &conf.back(), 1), Sim_EImageStatus::Ok);
    ASSERT_EQ(download.PouAlloc(), Sim_EImageStatus::Ok);
    // No OptionInit has announced option 3.
    EXPECT_EQ(download.OptionPacket(3, 0, &byte, 1), Sim_EImageStatus::OutOfSequence);

    // A POU module sent under another number than its own.
    Sim_CModuleHeader pou;
    ASSERT_EQ(Sim_DecodeModuleHeader(pous[0].data(), pous[0].size(), pou), Sim_EImageStatus::Ok);
    // PouPacket accepts the bytes under the wrong number; the refusal comes from Link, which also
    // ends the download and leaves the image null.
    ASSERT_EQ(download.PouPacket(static_cast<uint16_t>(pou.moduleId + 10), 0, pous[0].data(), pous[0].size()),
              Sim_EImageStatus::Ok);
    EXPECT_EQ(download.Link(image), Sim_EImageStatus::MissingPou);
    EXPECT_EQ(image, nullptr);
    EXPECT_FALSE(download.Active());

    // An abort: nothing of the earlier download is left.
    ASSERT_EQ(download.Prepare(size), Sim_EImageStatus::Ok);
    download.Abort();
    EXPECT_EQ(download.Link(image), Sim_EImageStatus::OutOfSequence);
    EXPECT_EQ(image, nullptr);
}

}  // namespace image_error_test
