#pragma once
// What the resource build driver's tests share: an image generator with a
// fixed identity and checksum, a table result to set and a record of what
// the image handed it; the configuration data files of a resource, empty.
#include "toolchain/linker/Drb_LinkedResource.h"
#include "toolchain/linker/Drb_ResourceBuilder.h"
#include "toolchain/linker/Dxi_ResourceImage.h"
#include "toolchain/linker/tests/RecordBytes.h"

#include <string>

namespace linker_test {

// Hands the image stage another generator (or none) for the life of a test
// and gives back the one the library had.
class ScopedImageGenerator {
public:
    explicit ScopedImageGenerator(dxi_CImageGenerator* generator)
        : m_pPrevious(dxi_CResourceImage::GetGenerator()) {
        dxi_CResourceImage::SetGenerator(generator);
    }
    ~ScopedImageGenerator() { dxi_CResourceImage::SetGenerator(m_pPrevious); }
    ScopedImageGenerator(const ScopedImageGenerator&) = delete;
    ScopedImageGenerator& operator=(const ScopedImageGenerator&) = delete;

private:
    dxi_CImageGenerator* m_pPrevious;
};

inline const Bytes kEmptyData = Cat({R(10, Sz("DATA")), R(11)});
inline const Bytes kEmptySymbols = Cat({R(10, Sz("DATA")), R(12), R(11)});
inline const Bytes kEmptyTables = Cat({R(10, Sz("BINDING")), R(14), R(16), R(12), R(13), R(11)});

// A build request for the folder: modules written with "xtc", data files
// read with ".rtc".
inline Drb_BuildRequest Request(const std::string& folder, Tov_IOutputSink* sink, ERR_CError* errors,
                                const DDM_CMemoryModel* model) {
    Drb_BuildRequest request;
    request.folder = folder;
    request.sink = sink;
    request.errors = errors;
    request.model = model;
    request.extension = "xtc";
    request.suffix = ".rtc";
    return request;
}

// Builds the resource of `request` through `builder` (every file asked for)
// over the link data `data` with the type and block tables.
inline int32_t LinkAndBuild(Drb_CResourceBuilder& builder, const Drb_BuildRequest& request, Dlk_CLinkData& data,
                            cls_gclb0tsy* types, const cls_gclb0tsy* blocks, uint32_t* checksum = nullptr) {
    Dlk_LinkInputs tables;
    tables.types = types;
    tables.fbTypes = blocks;
    Drb_CLinkedResource link(data, blocks, tables);
    builder.SetGenerateFlags(1, 1, 1, 0);
    return builder.Build(request, link, checksum);
}

inline void WriteEmptyDataFiles(const std::string& folder, const std::string& suffix = ".rtc") {
    for (const std::string& name : {"Header" + suffix, std::string("ResPar.cnf"), std::string("DefProg.cnf"),
                                   "CnvFct" + suffix})
        WriteFile(folder + "/" + name, kEmptyData);
    WriteFile(folder + "/Hierarchy" + suffix, kEmptySymbols);
    WriteFile(folder + "/Binding" + suffix, kEmptyTables);
}

class FakeImageGenerator : public dxi_CImageGenerator {
public:
    void SetIdentity(const dxi_CResourceImage&, int32_t& date, int32_t& version) override {
        date = 20261217;
        version = 3;
    }
    int32_t BuildTables(const dxi_CResourceImage& image, uint32_t& checksum) override {
        checksum = 0xBEEF;
        pous = image.GetPouList().size();
        values = image.Link();
        return tables;
    }
    int32_t WriteModules(const dxi_CResourceImage&, const dxi_WriteSwitches&, std::string& texts) override {
        ++written;
        texts = checksumTexts;
        return writeResult;
    }
    void SymbolFacts(Drb_DownloadInfo& info) const override { info.lrealVariable = true; }
    void WriteNetworkModule(const dxi_CResourceImage&, const std::string&, Dri_CObjectFile&, bool) override {}

    int32_t tables = 0;
    int32_t written = 0;
    int32_t writeResult = 0;
    size_t pous = 0;
    std::string checksumTexts = "1234";
    dxi_CResourceImage::LinkValues values;
};

}  // namespace linker_test
