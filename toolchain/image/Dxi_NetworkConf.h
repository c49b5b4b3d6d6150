#pragma once
// The network configuration modules: the table made from the network
// compiler's data file (dxi_CNetworkConfTable, kind 46: its two table
// addresses moved to module offsets, its data strings made data texts) and
// the generators of the project's module (DXI_CGenerateNetworkConf, kind 6,
// named after the folder of the data file) and of a configuration's module
// (DXI_CGenerateNetworkConfC, kind 7, named after the configuration and
// that folder), each built and written in one call beside the data file.
//
// Takes: the path of the network configuration data file (extension
// "r.."), the item list read from it (borrowed: it loses its last item,
// gets its data strings made data texts and must outlive the generator),
// the listing flag. Leaves: the module file (extension "x.." for "r..") and
// its listing ("t.."), or a failure result with no file of that name; the
// name of the header values is the module's name. Needs before: the
// generation sizes, the memory model and the header values of the image.
#include <cstdint>
#include <string>

#include "toolchain/image/Dxi_ModuleGenerator.h"
#include "toolchain/image/Dxi_ModuleHeader.h"

// Table kind of the network configuration.
enum : uint8_t { DXI_KIND_NETWORK_CONF = 46 };

class dxi_CNetworkConfTable : public dxi_CBinTable {
public:
    dxi_CNetworkConfTable() : dxi_CBinTable(DXI_KIND_NETWORK_CONF) {}

    // Bytes of the module header in front of the table (set before the
    // table is created).
    void SetHeaderSize(int32_t bytes) { m_lHeaderSize = bytes; }
    int32_t GetHeaderSize() const { return m_lHeaderSize; }

    int32_t CreateFromList(dri_CItemList& items) override;

private:
    int32_t m_lHeaderSize = 0;
};

class DXI_CGenerateNetworkConf : public dxi_CModuleGenerator {
public:
    // Builds the module from the data list and writes it beside `path`:
    // DXI_FILE_WRITTEN, or the failure of the module file or its listing.
    int32_t Generate(const std::string& path, dri_CItemList& data, int32_t listing);

    const std::string& GetPath() const { return m_strPath; }
    const std::string& GetModuleName() const { return m_strName; }

protected:
    virtual int32_t ModuleKind() const { return DXI_MODULE_PROJECT_NETWORK; }
    // The module's name from the path of the data file.
    virtual std::string NameFromPath(const std::string& path) const;
    // The last item of the data list, taken off before the table is made.
    virtual void OnLastItem(const dri_CItem&) {}
    virtual uint32_t ModuleId() const { return 0; }

private:
    int32_t _GenFile(int32_t listing);

    std::string m_strPath;
    std::string m_strName;
};

class DXI_CGenerateNetworkConfC : public DXI_CGenerateNetworkConf {
public:
    int32_t GetFlag() const { return m_lFlag; }

protected:
    int32_t ModuleKind() const override { return DXI_MODULE_CONFIGURATION_NETWORK; }
    std::string NameFromPath(const std::string& path) const override;
    void OnLastItem(const dri_CItem& item) override;
    uint32_t ModuleId() const override;

private:
    int32_t m_lFlag = 0;
};
