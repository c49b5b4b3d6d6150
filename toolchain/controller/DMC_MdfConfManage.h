#pragma once
// The I/O configuration file of a resource for on-line change
// (DMC_CMdfConfManage): its complex devices, simple devices and channels,
// written as "MdfConf.txt" (and the labelled trace "MdfConf.t.txt") in the
// resource folder by every resource build, and read back when the resource
// linker compares the new file with "MdfConf.s.txt", the copy of the last
// download.
//
// Takes: the devices and channels from the I/O compiler (it feeds the
// manager through dioCOnLineChangeFeed), the resource folder. Leaves: the
// files, or, when one cannot be written, no file at all (a stale file
// would decide the next on-line change); read back, the records with the
// lines as they stand in the file.
//
// Each line falls into one class by its key: "NotMDF" values must not change
// for an on-line change, "MDF" values may change (a difference marks the
// device or channel as changed), "RIdx" lines give the running indexes of
// the driver, complex device and simple device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/linker/Dlk_IoConfiguration.h"

// One complex device.
class DMC_CMdfCpxDevice {
public:
    virtual ~DMC_CMdfCpxDevice() = default;

    // Of a record read back: the value after "=" in the first element of the
    // RIdx line; -1 when there is none.
    int32_t GetDriverRIdx() const;

    const std::string& GetNotMdfLine() const { return m_strNotMdfLine; }
    const std::string& GetMdfLine() const { return m_strMdfLine; }
    const std::string& GetRIdxLine() const { return m_strRIdxLine; }
    const std::string& GetPackageName() const { return m_strPackageName; }
    const std::string& GetDriverName() const { return m_strDriverName; }

    int32_t m_lDriverRIdx = -1;
    int32_t m_lIndex1 = 0;
    char m_cReal = '1';  // '1' a real device, '0' a virtual one
    std::string m_strDeviceName;
    std::string m_strCrc;
    std::string m_strNotMdfLine, m_strMdfLine, m_strRIdxLine;  // as read back
    std::string m_strPackageName;
    std::string m_strDriverName;
};

// One simple device; index 2 is its place inside its complex device, -1
// for a device that stands alone.
class DMC_CMdfSplDevice : public DMC_CMdfCpxDevice {
public:
    // Of a record read back: the second element of the RIdx line; -1 when
    // the line has fewer than two.
    int32_t GetCpxRIdx() const;

    int32_t m_lCpxRIdx = -1;
    int32_t m_lIndex2 = -1;
};

// An item of the channel list: a group header followed by its channels.
class DMC_CMdfChanItem {
public:
    enum : uint8_t { CHANNEL = 1, GROUP = 2 };
    explicit DMC_CMdfChanItem(uint8_t kind) : m_ucKind(kind) {}
    virtual ~DMC_CMdfChanItem() = default;
    uint8_t m_ucKind;
};

// The header of the channels of one simple device.
class DMC_CMdfChanGroup : public DMC_CMdfChanItem {
public:
    DMC_CMdfChanGroup(int32_t nb, int32_t driverRIdx, int32_t cpxRIdx, int32_t splRIdx)
        : DMC_CMdfChanItem(GROUP),
          m_lNb(nb),
          m_lDriverRIdx(driverRIdx),
          m_lCpxRIdx(cpxRIdx),
          m_lSplRIdx(splRIdx) {}
    int32_t m_lNb;
    int32_t m_lDriverRIdx;
    int32_t m_lCpxRIdx;  // -1 when the device is not in a complex device
    int32_t m_lSplRIdx;
};

class DMC_CMdfChannel : public DMC_CMdfChanItem {
public:
    DMC_CMdfChannel() : DMC_CMdfChanItem(CHANNEL) {}

    // Of a record read back, from its group's RIdx line: the driver RIdx,
    // the cpx RIdx (three elements only) and the spl RIdx; -1 when missing.
    int32_t GetDriverRIdx() const;
    int32_t GetCpxRIdx() const;
    int32_t GetSplRIdx() const;
    // From the MDF line: its first three elements, each trimmed and followed
    // by ","; empty when the line has fewer.
    std::string GetConversionKey() const;
    // The fourth and fifth elements, trimmed; empty when missing.
    std::string GetChannelOrder() const;
    std::string GetChannelCrc() const;

    const std::string& GetMdfLine() const { return m_strMdfLine; }
    const std::string& GetGroupRIdxLine() const { return m_strGroupRIdxLine; }

    std::string m_strConversion1;  // the first and second values joined by a backslash
    std::string m_strConversion2;
    int32_t m_lConversionFunction = 0;
    int32_t m_lChannelOrder = 0;
    std::string m_strCrc = "-1";
    int32_t m_lConversionFlag = 0;                 // kept for the I/O compiler, not written
    std::string m_strMdfLine, m_strGroupRIdxLine;  // as read back
    std::string m_strLogicalName;
};

class DMC_CMdfConfManage : public dioCOnLineChangeFeed {
public:
    // The file names beside the resource's other files.
    static constexpr const char* kFileName = "MdfConf.txt";
    static constexpr const char* kTraceName = "MdfConf.t.txt";
    static constexpr const char* kSavedName = "MdfConf.s.txt";

    DMC_CMdfConfManage() = default;
    DMC_CMdfConfManage(const DMC_CMdfConfManage&) = delete;
    DMC_CMdfConfManage& operator=(const DMC_CMdfConfManage&) = delete;

    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    const std::string& GetFolder() const { return m_strFolder; }

    // The character is '0' when `virtualDevice` is non-zero, else '1'.
    void AddCpxDevice(int32_t index1, int32_t virtualDevice, const std::string& deviceName,
                      const std::string& crc, const std::string& packageName,
                      const std::string& driverName, int32_t driverRIdx);
    void AddSplDevice(int32_t index1, int32_t index2, int32_t virtualDevice,
                      const std::string& deviceName, const std::string& crc,
                      const std::string& packageName, const std::string& driverName,
                      int32_t driverRIdx, int32_t cpxRIdx);
    void AddChanItem(std::unique_ptr<DMC_CMdfChanItem> item) {
        m_channels.push_back(std::move(item));
    }

    // What the I/O compiler feeds.
    void AddComplexDevice(int32_t level1, int32_t isVirtual, const std::string& name,
                          const std::string& crc, const std::string& package,
                          const std::string& driver, int32_t driverIndex) override;
    void AddSimpleDevice(int32_t level1, int32_t level2Index, int32_t isVirtual,
                         const std::string& name, const std::string& crc,
                         const std::string& package, const std::string& driver, int32_t driverIndex,
                         int32_t complexIndex) override;
    void AddChannelCount(int32_t channels, int32_t driverIndex, int32_t complexIndex,
                         int32_t simpleIndex) override;
    void AddChannel(const std::string& gains, const std::string& offset, int32_t converted,
                    int32_t conversionFunction, int32_t order,
                    const std::string& variable) override;

    // Writes folder + "\MdfConf.txt" anew. False when it cannot be created
    // or written whole (traced); the file is then removed, so that no stale
    // configuration is taken for this build's.
    bool GenerateFile();
    // The same for the trace folder + "\MdfConf.t.txt".
    bool GenerateTrace();
    // The file's and the trace's text.
    std::string FileText() const;
    std::string TraceText() const;

    // Reads a file of the format above into the lists: false when it is
    // missing, cannot be opened, or a device section ends early (the
    // records read so far stay).
    bool ReadFile(const std::string& path);

    const std::vector<std::unique_ptr<DMC_CMdfCpxDevice>>& CpxDevices() const {
        return m_cpxDevices;
    }
    const std::vector<std::unique_ptr<DMC_CMdfSplDevice>>& SplDevices() const {
        return m_splDevices;
    }
    const std::vector<std::unique_ptr<DMC_CMdfChanItem>>& ChanItems() const { return m_channels; }

private:
    bool WriteText(const char* name, const char* owner, const std::string& text) const;

    std::string m_strFolder;
    std::vector<std::unique_ptr<DMC_CMdfCpxDevice>> m_cpxDevices;
    std::vector<std::unique_ptr<DMC_CMdfSplDevice>> m_splDevices;
    std::vector<std::unique_ptr<DMC_CMdfChanItem>> m_channels;
};

// The resource linker's reader of an I/O configuration file: a file read by
// DMC_CMdfConfManage::ReadFile, as the linker compares it. A device is named
// by its NotMDF line and defined by its RIdx line (a difference in either
// forbids the on-line change); its MDF line holds its OEM parameters. A
// channel is named by its group's RIdx line and defined by its MDF line; its
// static parameters are the conversion key, its wiring the channel order and
// logical name, its OEM parameters the CRC.
bool DMC_ReadIoConfiguration(const std::string& path, Dlk_IoConfiguration& into);
