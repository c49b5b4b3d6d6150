#pragma once
// The link data of one resource as the resource build driver reaches it
// (Drb_CLinkedResource): the driver's request becomes the link's inputs,
// and the link's lists, addresses, maps and report go to the image, the map
// file, the download order and the allocation check.
//
// Takes: the link data (not owned), the block table and the link inputs
// the driver's request does not carry. Leaves: the link's results handed
// over; the two code flags the POU readers set during the link.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolchain/linker/Dlk_LinkData.h"
#include "toolchain/linker/Drb_ResourceBuilder.h"

class Drb_CLinkedResource : public Drb_ILinkedResource {
public:
    // `tables` gives what the request does not carry: the type and function
    // block type tables, the program definitions, the conversion functions
    // and the I/O configuration reader; the rest comes from the request.
    Drb_CLinkedResource(Dlk_CLinkData& link, const cls_gclb0tsy* blocks, Dlk_LinkInputs tables)
        : m_link(link), m_pBlocks(blocks), m_tables(std::move(tables)) {}

    int32_t Link(const Drb_BuildRequest& request, const Drb_CBuildSwitches& switches) override;
    int32_t GetErrorCount() const override { return m_link.GetErrorCount(); }
    bool IsBuildStopped() const override { return ::IsBuildStopped(); }
    void HandToImage(dxi_CResourceImage& image) override;
    std::vector<Dri_CObjectFile*> IoFiles() override;
    void CodeFlags(int32_t& first, int32_t& second) const override {
        first = m_lFirstFlag;
        second = m_lSecondFlag;
    }
    SYM_CSymbolFile* PreviousSymbols() override { return m_link.Numbering().PreviousSymbols(m_link.IsFullRelink()); }
    void ReportNumbering(int32_t code) override;
    // The link downloads the resource whole: no change tables to collect.
    void CollectInitialised() override {}
    void ReportImage(const std::string& checksum, const std::string& date, const std::string& version,
                     const std::string& overall) override;
    const Dlk_LinkResults& MapResults() override;
    bool CheckAddresses() override;

private:
    // The size of each data block, from the link's block ends.
    std::vector<uint32_t> BlockSizes() const;

    Dlk_CLinkData& m_link;
    const cls_gclb0tsy* m_pBlocks;
    Dlk_LinkInputs m_tables;
    int m_lFirstFlag = 0;
    int m_lSecondFlag = 0;
    dxi_BlockTypeMap m_standardBlocks, m_iecAndCBlocks;
    Dlk_LinkResults m_results;
};
