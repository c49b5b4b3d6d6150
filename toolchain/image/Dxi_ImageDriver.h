#pragma once
// The image driver (dxi_CImageDriver): the generator the resource build
// calls to make the whole image of a linked resource. One image at a time,
// in this order: the generation sizes, memory model and module header
// values of the image are set; the device types and devices are cut from
// the I/O data; the debug symbols module is built and gives the resource
// check sum, the target symbols module is built with it; then the
// configuration module (all but its tables that depend on the POU modules),
// the constants module, the POU code modules (none bigger than the target's
// maximum address) and the rest of the configuration module, each step only
// when the ones before it succeeded; whatever the result, the on-line
// modification module of an on-line change and the download order module
// with the resource check sum. An image of Structured-C code ("xcc") also
// gets its C sources, written after the symbols files. Every module is built in memory first; the
// files are written only when no step failed, and a file that could not be
// written fails the whole write. It also makes the network configuration
// modules, one per call.
//
// Takes: the image of the resource (its link values, POU entries, data
// files, folder, extension and switches). Leaves: the modules in memory
// until the next image, the files, the data-type facts of the debug
// symbols. Needs before: the image handed over and its data files loaded.
// The generation sizes, memory model and resource check sum it sets and
// reads (dxi_CGeneration) and the module header values (dxi_CHeader) are
// those the build binds to the thread. The build library installs one as
// the image generator of every build.
#include <cstdint>
#include <memory>
#include <string>

#include "toolchain/image/Dxi_Appli.h"
#include "toolchain/image/Dxi_ExecCode.h"
#include "toolchain/image/Dxi_ConstantsModule.h"
#include "toolchain/image/Dxi_DwlOrder.h"
#include "toolchain/image/Dxi_ExecPou.h"
#include "toolchain/image/Dxi_MdfUpdate.h"
#include "toolchain/image/Dxi_Symbols.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

class dxi_CImageDriver : public dxi_CImageGenerator {
public:
    dxi_CImageDriver();
    ~dxi_CImageDriver() override;

    // The module header values from the first five items of the header data
    // file; the name is the resource's (the build folder's last name).
    void SetIdentity(const dxi_CResourceImage& image, int32_t& date, int32_t& version) override;
    int32_t BuildTables(const dxi_CResourceImage& image, uint32_t& checksum) override;
    int32_t WriteModules(const dxi_CResourceImage& image, const dxi_WriteSwitches& switches,
                         std::string& checksumTexts) override;
    void SymbolFacts(Drb_DownloadInfo& info) const override;
    // The project's (`project`) or a configuration's network module, beside
    // the network data file at `path`, from its reader's items.
    void WriteNetworkModule(const dxi_CResourceImage& image, const std::string& path,
                            Dri_CObjectFile& reader, bool project) override;

    // The modules of the last image built (for the tests).
    const DXI_CGenerateSymbols& DebugSymbols() const { return *m_pDebug; }
    const DXI_CGenerateSymbols& TargetSymbols() const { return *m_pTarget; }
    const dxi_CExecCode& ConfigurationModule() const { return *m_pConfiguration; }
    const DXI_CGenerateConstantFile& ConstantsModule() const { return *m_pConstants; }
    const dxi_CExecPou& PouModules() const { return *m_pPous; }
    const dxiCGenerateDwlOrderTables& DownloadOrder() const { return *m_pDwlOrder; }
    const DXI_CGenerateMdfUpdateFile& UpdateModule() const { return *m_pUpdate; }
    const DXI_CGenerateAppliH& AppliH() const { return *m_pAppliH; }

    // The download order of an image: its POU module files in the order of
    // the POU object files, numbered from 1.
    static dxi_CDwlOrderList DownloadOrderList(const dxi_CResourceImage& image);

private:
    // A fresh generator of each module for a new image.
    void _NewGenerators();
    // Cuts the device types and devices from the I/O data.
    void _SplitDevices(const dxi_CResourceImage& image);
    // The inputs of the configuration module.
    void _ConfigurationInputs(const dxi_CResourceImage& image);
    // The configuration, constants and POU modules, in this order, each
    // after a success of the ones before: 0 or the first failure code.
    int32_t _BuildCodeModules(const dxi_CResourceImage& image);
    // Builds both symbols modules, debug first; the check sum is the debug
    // module's.
    void _BuildSymbols(const dxi_CResourceImage& image);
    // The inputs both symbols generators share.
    void _SymbolsInputs(DXI_CGenerateSymbols& generator, const dxi_CResourceImage& image) const;
    // Writes "appli.h", the POU headers and "appli.c" of an "xcc" image:
    // false when one of them could not be written (each is reported).
    bool _WriteCSources(const dxi_CResourceImage& image);

    std::unique_ptr<dxi_CExecCode> m_pConfiguration;
    std::unique_ptr<DXI_CGenerateSymbols> m_pDebug, m_pTarget;
    std::unique_ptr<DXI_CGenerateConstantFile> m_pConstants;
    std::unique_ptr<dxi_CExecPou> m_pPous;
    std::unique_ptr<DXI_CGenerateMdfUpdateFile> m_pUpdate;
    std::unique_ptr<dxiCGenerateDwlOrderTables> m_pDwlOrder;
    std::unique_ptr<DXI_CGenerateAppliH> m_pAppliH;
    std::unique_ptr<DXI_CGenerateAppliC> m_pAppliC;
    dri_CItemList m_deviceTypes, m_devices;
    int32_t m_lDeviceTypeCount = 0, m_lDeviceCount = 0;
    bool m_bBuilt = false;  // every module of the image was built in memory
};
