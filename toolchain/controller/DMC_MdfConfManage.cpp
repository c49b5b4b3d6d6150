/*
 * Collects the I/O devices and channels of a resource, writes them as a sectioned text file, and
 * reads such a file back for comparison. On the build path the Add methods fill the value fields
 * of the records, FileText and TraceText format them, and WriteText puts the result on disk. On
 * the read path ReadFile keeps the raw lines, and the getters of the records parse those lines
 * when called. The two sets of fields are separate: apart from the first index of a device,
 * reading does not fill the values that the writers use. Writer and reader must agree on the order
 * of sections, lines and elements, so a change in one needs the same change in the other.
 */
#include "toolchain/controller/DMC_MdfConfManage.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

namespace {

// The attribute lets the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it works on a copy and the original is left
    // for the real pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // One more character for the terminating zero that vsnprintf writes; the second resize
        // takes it off again. An empty result or a format error skips this and gives an empty
        // string.
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return text;
}

// The formats use %ld, which needs a long argument; where long has 64 bits, an int32_t passed
// through the variable arguments would not match.
long L(int32_t value) { return static_cast<long>(value); }

// The elements of a line cut at every ",", empty ones kept.
std::vector<std::string> Elements(const std::string& line) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
        out.push_back(line.substr(from, comma - from));
    // The rest after the last comma is added even when empty, so the result has at least one
    // element and front() is valid: "" gives one empty element, "a,,b" gives three.
    out.push_back(line.substr(from));
    return out;
}

// The C library's text-to-integer conversion.
int32_t Number(const std::string& text) { return static_cast<int32_t>(std::atol(text.c_str())); }

// The number after the "=" of an element; -1 when it has none.
int32_t ValueAfterEquals(const std::string& element) {
    // "RIdx = 3" leaves " 3", and the conversion skips the blank and gives 3. Text without digits
    // after the "=" gives 0, not -1.
    const size_t equals = element.find('=');
    return equals == std::string::npos ? -1 : Number(element.substr(equals + 1));
}

// The first element's value of a read line; -1 for a missing line.
int32_t FirstValue(const std::string& line) {
    return line.empty() ? -1 : ValueAfterEquals(Elements(line).front());
}

// The element at `index` as a number, trimmed as text; -1 or empty when the
// line is shorter.
int32_t NumberAt(const std::string& line, size_t index) {
    const std::vector<std::string> e = Elements(line);
    return line.empty() || e.size() <= index ? -1 : Number(e[index]);
}
std::string TextAt(const std::string& line, size_t index) {
    const std::vector<std::string> e = Elements(line);
    return line.empty() || e.size() <= index ? std::string() : plat::text::Trim(e[index]);
}

// The file's lines one by one, without their line ends.
class LineReader {
public:
    // Only a reference is kept, so the stream must outlive the reader.
    explicit LineReader(std::ifstream& in) : m_in(in) {}
    bool Next(std::string& line) {
        if (!std::getline(m_in, line)) return false;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        return true;
    }
    // Reads until a line holds `key`; false at the end of the file.
    bool Find(const char* key) {
        // The matching line is consumed, and the next read gives the line after it. The search
        // only goes forward, so sections must be looked for in the order in which they stand in
        // the file.
        std::string line;
        while (Next(line))
            if (line.find(key) != std::string::npos) return true;
        return false;
    }
    // The count of a "Nb =" line: the number after its first four characters.
    static int32_t Count(const std::string& line) { return Number(line.substr(4)); }

private:
    std::ifstream& m_in;
};

// One device section: its header, count and three lines per device. False
// when the file ends inside the devices.
template <typename Device, typename List>
bool ReadDevices(LineReader& reader, const char* header, List& list) {
    // A section that is absent, or has no count line, is taken as a section without devices and
    // not as an error.
    if (!reader.Find(header)) return true;
    std::string line;
    if (!reader.Next(line) || line.find("Nb =") == std::string::npos) return true;
    // The check above guarantees at least the four characters that Count cuts off: "Nb = 12"
    // leaves " 12" and gives 12.
    const int32_t n = LineReader::Count(line);
    for (int32_t k = 0; k < n; ++k) {
        auto device = std::make_unique<Device>();
        // The three reads follow the order in which FileText writes the lines. When one fails, the
        // unfinished device is dropped and the complete ones before it stay in the list.
        if (!reader.Next(device->m_strNotMdfLine) || !reader.Next(device->m_strMdfLine) ||
            !reader.Next(device->m_strRIdxLine))
            return false;
        // Taken from the first element, so "NotMDF = 2, 1, ..." gives 2 for both kinds of device.
        device->m_lIndex1 = FirstValue(device->m_strNotMdfLine);
        list.push_back(std::move(device));
    }
    return true;
}

// The values a complex and a simple device share.
void FillDevice(DMC_CMdfCpxDevice& device, int32_t index1, int32_t virtualDevice,
                const std::string& deviceName, const std::string& crc,
                const std::string& packageName, const std::string& driverName, int32_t driverRIdx) {
    device.m_lIndex1 = index1;
    device.m_cReal = virtualDevice ? '0' : '1';
    device.m_strDeviceName = deviceName;
    device.m_strCrc = crc;
    device.m_strPackageName = packageName;
    device.m_strDriverName = driverName;
    device.m_lDriverRIdx = driverRIdx;
}

// The section headers are shared by the writers and the reader, which keeps both on the same
// spelling.
const char* kCpxSection = "[__DEFIO_CPXDVC]";
const char* kSplSection = "[__DEFIO_SPLDVC]";
const char* kChanSection = "[__DEFIO_CHAN]";

}  // namespace

int32_t DMC_CMdfCpxDevice::GetDriverRIdx() const { return FirstValue(m_strRIdxLine); }

// "RIdx = 3, 1" gives 1. A device that stands alone is written with one element only, which reads
// back as -1.
int32_t DMC_CMdfSplDevice::GetCpxRIdx() const { return NumberAt(m_strRIdxLine, 1); }

int32_t DMC_CMdfChannel::GetDriverRIdx() const { return FirstValue(m_strGroupRIdxLine); }

int32_t DMC_CMdfChannel::GetCpxRIdx() const {
    // The number of elements decides what the second one means: in "RIdx = 0, 2, 5" it is the
    // complex device 2, while in "RIdx = 0, 5" it is already the simple device, so the answer is
    // -1.
    return Elements(m_strGroupRIdxLine).size() == 3 ? NumberAt(m_strGroupRIdxLine, 1) : -1;
}

int32_t DMC_CMdfChannel::GetSplRIdx() const {
    const size_t n = Elements(m_strGroupRIdxLine).size();
    // The simple device is the last element in both forms: 5 for "RIdx = 0, 2, 5" and for "RIdx =
    // 0, 5".
    return n == 2 || n == 3 ? NumberAt(m_strGroupRIdxLine, n - 1) : -1;
}

std::string DMC_CMdfChannel::GetConversionKey() const {
    const std::vector<std::string> e = Elements(m_strMdfLine);
    if (m_strMdfLine.empty() || e.size() < 3) return {};
    std::string key;
    // The first element keeps its "MDF =" key: "MDF = 1, 0, 3, 7, -1, V" gives "MDF = 1,0,3,".
    // Keys are therefore comparable only with keys made by this method.
    for (size_t k = 0; k < 3; ++k) key += plat::text::Trim(e[k]) + ",";
    return key;
}

std::string DMC_CMdfChannel::GetChannelOrder() const { return TextAt(m_strMdfLine, 3); }

std::string DMC_CMdfChannel::GetChannelCrc() const { return TextAt(m_strMdfLine, 4); }

void DMC_CMdfConfManage::AddCpxDevice(int32_t index1, int32_t virtualDevice,
                                      const std::string& deviceName, const std::string& crc,
                                      const std::string& packageName, const std::string& driverName,
                                      int32_t driverRIdx) {
    auto device = std::make_unique<DMC_CMdfCpxDevice>();
    FillDevice(*device, index1, virtualDevice, deviceName, crc, packageName, driverName,
               driverRIdx);
    m_cpxDevices.push_back(std::move(device));
}

void DMC_CMdfConfManage::AddSplDevice(int32_t index1, int32_t index2, int32_t virtualDevice,
                                      const std::string& deviceName, const std::string& crc,
                                      const std::string& packageName, const std::string& driverName,
                                      int32_t driverRIdx, int32_t cpxRIdx) {
    auto device = std::make_unique<DMC_CMdfSplDevice>();
    // The shared values are set through the base class reference; the two indexes that only a
    // simple device has follow separately.
    FillDevice(*device, index1, virtualDevice, deviceName, crc, packageName, driverName,
               driverRIdx);
    device->m_lIndex2 = index2;
    device->m_lCpxRIdx = cpxRIdx;
    m_splDevices.push_back(std::move(device));
}

void DMC_CMdfConfManage::AddComplexDevice(int32_t level1, int32_t isVirtual,
                                          const std::string& name, const std::string& crc,
                                          const std::string& package, const std::string& driver,
                                          int32_t driverIndex) {
    AddCpxDevice(level1, isVirtual, name, crc, package, driver, driverIndex);
}

void DMC_CMdfConfManage::AddSimpleDevice(int32_t level1, int32_t level2Index, int32_t isVirtual,
                                         const std::string& name, const std::string& crc,
                                         const std::string& package, const std::string& driver,
                                         int32_t driverIndex, int32_t complexIndex) {
    AddSplDevice(level1, level2Index, isVirtual, name, crc, package, driver, driverIndex,
                 complexIndex);
}

void DMC_CMdfConfManage::AddChannelCount(int32_t channels, int32_t driverIndex,
                                         int32_t complexIndex, int32_t simpleIndex) {
    // Channels carry no link to their group. They belong to the last header added before them, so
    // this call must come ahead of the AddChannel calls it counts.
    AddChanItem(
        std::make_unique<DMC_CMdfChanGroup>(channels, driverIndex, complexIndex, simpleIndex));
}

void DMC_CMdfConfManage::AddChannel(const std::string& gains, const std::string& offset,
                                    int32_t converted, int32_t conversionFunction, int32_t order,
                                    const std::string& variable) {
    // No CRC is passed in, so the channel keeps the default "-1" of its class, and that is what
    // gets written.
    auto channel = std::make_unique<DMC_CMdfChannel>();
    channel->m_strConversion1 = gains;
    channel->m_strConversion2 = offset;
    channel->m_lConversionFlag = converted;
    channel->m_lConversionFunction = conversionFunction;
    channel->m_lChannelOrder = order;
    channel->m_strLogicalName = variable;
    AddChanItem(std::move(channel));
}

// The order of sections and of lines within a device is the one ReadFile walks through. The blank
// lines between sections do no harm there, because the reader searches for the next header.
std::string DMC_CMdfConfManage::FileText() const {
    std::string t = std::string(kCpxSection) + "\n" +
                    Format("Nb = %ld\n", static_cast<long>(m_cpxDevices.size()));
    for (const auto& d : m_cpxDevices) {
        t += Format("NotMDF = %ld, %c, %s, %s, %s\n", L(d->m_lIndex1), d->m_cReal,
                    d->m_strPackageName.c_str(), d->m_strDriverName.c_str(),
                    d->m_strDeviceName.c_str());
        t += Format("MDF = %s\n", d->m_strCrc.c_str());
        t += Format("RIdx = %ld\n", L(d->m_lDriverRIdx));
    }
    t += "\n\n" + std::string(kSplSection) + "\n" +
         Format("Nb = %ld\n", static_cast<long>(m_splDevices.size()));
    for (const auto& d : m_splDevices) {
        t += Format("NotMDF = %ld, %ld, %c, %s, %s, %s\n", L(d->m_lIndex1), L(d->m_lIndex2),
                    d->m_cReal, d->m_strPackageName.c_str(), d->m_strDriverName.c_str(),
                    d->m_strDeviceName.c_str());
        t += Format("MDF = %s\n", d->m_strCrc.c_str());
        // The complex device's index is left out for a device that stands alone; GetCpxRIdx
        // recognises this by the missing second element.
        t += d->m_lIndex2 == -1
                 ? Format("RIdx = %ld\n", L(d->m_lDriverRIdx))
                 : Format("RIdx = %ld, %ld\n", L(d->m_lDriverRIdx), L(d->m_lCpxRIdx));
    }
    t += "\n\n" + std::string(kChanSection) + "\n";
    for (const auto& item : m_channels) {
        // The kind set by the constructors decides the cast, so an item's kind must match its
        // class.
        if (item->m_ucKind == DMC_CMdfChanItem::GROUP) {
            const auto& g = static_cast<const DMC_CMdfChanGroup&>(*item);
            // Two or three elements, depending on whether there is a complex device; the channel
            // getters tell the forms apart by this count alone.
            t += g.m_lCpxRIdx == -1
                     ? Format("RIdx = %ld, %ld\n", L(g.m_lDriverRIdx), L(g.m_lSplRIdx))
                     : Format("RIdx = %ld, %ld, %ld\n", L(g.m_lDriverRIdx), L(g.m_lCpxRIdx),
                              L(g.m_lSplRIdx));
            t += Format("Nb = %ld\n", L(g.m_lNb));
        } else {
            const auto& c = static_cast<const DMC_CMdfChannel&>(*item);
            // Positions matter to the reader: elements 0 to 2 form the conversion key, 3 is the
            // order, 4 the CRC and 5 the logical name.
            t += Format("MDF = %s, %s, %ld, %ld, %s, %s\n", c.m_strConversion1.c_str(),
                        c.m_strConversion2.c_str(), L(c.m_lConversionFunction),
                        L(c.m_lChannelOrder), c.m_strCrc.c_str(), c.m_strLogicalName.c_str());
        }
    }
    return t;
}

std::string DMC_CMdfConfManage::TraceText() const {
    // Any character other than '1' is shown as virtual.
    const auto kind = [](char real) { return real == '1' ? "Real" : "Virtual"; };
    std::string t = std::string(kCpxSection) + "\n" +
                    Format("Nb = %ld\n", static_cast<long>(m_cpxDevices.size())) + "\n";
    for (const auto& d : m_cpxDevices) {
        t += Format(
            "NotMDF = <Index 1>=%ld, %s, <package name>=%s, <driver name>=%s, <cpx device "
            "name>=%s\n",
            L(d->m_lIndex1), kind(d->m_cReal), d->m_strPackageName.c_str(),
            d->m_strDriverName.c_str(), d->m_strDeviceName.c_str());
        t += Format("MDF = <CRC>=%s\n", d->m_strCrc.c_str());
        t += Format("RIdx = <Driver RIdx>=%ld\n", L(d->m_lDriverRIdx));
        t += "\n";
    }
    t += "\n\n" + std::string(kSplSection) + "\n" +
         Format("Nb = %ld\n", static_cast<long>(m_splDevices.size())) + "\n";
    for (const auto& d : m_splDevices) {
        t += Format(
            "NotMDF = <Index 1>=%ld, <Index 2>=%ld, %s, <package name>=%s, <driver name>=%s, <spl "
            "device name>=%s\n",
            L(d->m_lIndex1), L(d->m_lIndex2), kind(d->m_cReal), d->m_strPackageName.c_str(),
            d->m_strDriverName.c_str(), d->m_strDeviceName.c_str());
        t += Format("MDF = <CRC>=%s\n", d->m_strCrc.c_str());
        // The same test as in FileText, so that the trace shows the indexes that the file holds.
        t += d->m_lIndex2 == -1 ? Format("RIdx = <Driver RIdx>=%ld\n", L(d->m_lDriverRIdx))
                                : Format("RIdx = <Driver RIdx>=%ld, <Cpx RIdx>=%ld\n",
                                         L(d->m_lDriverRIdx), L(d->m_lCpxRIdx));
        t += "\n";
    }
    t += "\n\n" + std::string(kChanSection) + "\n";
    bool firstGroup = true;
    for (const auto& item : m_channels) {
        if (item->m_ucKind == DMC_CMdfChanItem::GROUP) {
            const auto& g = static_cast<const DMC_CMdfChanGroup&>(*item);
            // A blank line goes between groups, not before the first one.
            if (!firstGroup) t += "\n";
            firstGroup = false;
            t += g.m_lCpxRIdx == -1
                     ? Format("RIdx = <Driver RIdx>=%ld, <Spl RIdx>=%ld\n", L(g.m_lDriverRIdx),
                              L(g.m_lSplRIdx))
                     : Format("RIdx = <Driver RIdx>=%ld, <Cpx RIdx>=%ld, <Spl RIdx>=%ld\n",
                              L(g.m_lDriverRIdx), L(g.m_lCpxRIdx), L(g.m_lSplRIdx));
            t += Format("Nb = %ld\n", L(g.m_lNb));
        } else {
            const auto& c = static_cast<const DMC_CMdfChannel&>(*item);
            t += Format(
                "MDF = <gain>=%s, <offset>=%s, <cnv fct nb>=%ld, <chan. order>=%ld, <CRC>=%s, "
                "<logical name>=%s\n",
                c.m_strConversion1.c_str(), c.m_strConversion2.c_str(), L(c.m_lConversionFunction),
                L(c.m_lChannelOrder), c.m_strCrc.c_str(), c.m_strLogicalName.c_str());
        }
    }
    return t;
}

bool DMC_CMdfConfManage::WriteText(const char* name, const char* owner,
                                   const std::string& text) const {
    // Text mode of the target's files: every line ends with CR LF.
    std::string disk;
    // Room for the added CRs, estimated at one per sixteen characters; with shorter lines the
    // string simply grows.
    disk.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') disk += '\r';
        disk += c;
    }
    const std::string path = plat::paths::Join(m_strFolder, name);
    // Binary mode, because the CRs are already in the text and a text mode that adds its own would
    // double them. An existing file is emptied.
    std::FILE* file = std::fopen(path.c_str(), "w+b");
    bool ok = file != nullptr;
    if (file) {
        ok = std::fwrite(disk.data(), 1, disk.size(), file) == disk.size();
        // The file is closed even after a short write, since fclose stands on the left of the &&.
        // Buffered data may fail to reach the disk only at this point, so its result counts too.
        ok = std::fclose(file) == 0 && ok;
    }
    if (!ok) {
        // A file left from an earlier build would pass for this one.
        std::remove(path.c_str());
        QzCTrace_CTrace().Trace(std::string(owner) + " ; File could not be created");
    }
    return ok;
}

bool DMC_CMdfConfManage::GenerateFile() {
    return WriteText(kFileName, "DMC_CMdfConfManage::GenerateFile", FileText());
}

bool DMC_CMdfConfManage::GenerateTrace() {
    return WriteText(kTraceName, "DMC_CMdfConfManage::GenerateTrace", TraceText());
}

bool DMC_CMdfConfManage::ReadFile(const std::string& path) {
    if (!plat::paths::IsFile(path)) return false;
    // Binary mode leaves the CRs in the lines; LineReader takes them off.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    LineReader reader(in);
    // The simple devices are read only when the complex section did not end early. The lists are
    // not cleared first, so a second call adds to the records of the first.
    const bool devices = ReadDevices<DMC_CMdfCpxDevice>(reader, kCpxSection, m_cpxDevices) &&
                         ReadDevices<DMC_CMdfSplDevice>(reader, kSplSection, m_splDevices);
    if (!devices) return false;

    std::string groupLine, line;
    // A file without channels is complete: no channel section, or no group line after its header,
    // still counts as success.
    if (!reader.Find(kChanSection) || !reader.Next(groupLine) ||
        groupLine.find("RIdx =") == std::string::npos)
        return true;
    // At the top of the loop the group's RIdx line is already held in groupLine, and the count
    // line comes next. The first line that does not fit this pattern ends the section without an
    // error.
    while (reader.Next(line) && line.find("Nb =") != std::string::npos) {
        const int32_t n = LineReader::Count(line);
        for (int32_t k = 0; k < n && reader.Next(line); ++k) {
            auto channel = std::make_unique<DMC_CMdfChannel>();
            channel->m_strMdfLine = line;
            // No group item is made on reading. Each channel gets its own copy of the group's line
            // instead, from which its index getters work.
            channel->m_strGroupRIdxLine = groupLine;
            AddChanItem(std::move(channel));
        }
        if (!reader.Next(groupLine) || groupLine.find("RIdx =") == std::string::npos) break;
    }
    return true;
}

bool DMC_ReadIoConfiguration(const std::string& path, Dlk_IoConfiguration& into) {
    DMC_CMdfConfManage file;
    // Leaves before anything is added to the target, so a failed read does not change it.
    if (!file.ReadFile(path)) return false;
    // Records are appended to what the target already holds. The braces fill its members by
    // position: name, definition, OEM parameters, then the parsed indexes.
    for (const auto& d : file.CpxDevices())
        into.complexDevices.push_back(
            {d->GetNotMdfLine(), d->GetRIdxLine(), d->GetMdfLine(), d->GetDriverRIdx()});
    for (const auto& d : file.SplDevices())
        into.simpleDevices.push_back({d->GetNotMdfLine(), d->GetRIdxLine(), d->GetMdfLine(),
                                      d->GetDriverRIdx(), d->GetCpxRIdx()});
    for (const auto& item : file.ChanItems()) {
        // Guards the cast below, which is valid for channels only.
        if (item->m_ucKind != DMC_CMdfChanItem::CHANNEL) continue;
        const auto& c = static_cast<const DMC_CMdfChannel&>(*item);
        Dlk_IoConfiguration::Channel channel;
        channel.name = c.GetGroupRIdxLine();
        channel.definition = c.GetMdfLine();
        channel.driver = c.GetDriverRIdx();
        channel.complexDevice = c.GetCpxRIdx();
        channel.simpleDevice = c.GetSplRIdx();
        channel.staticParameters = c.GetConversionKey();
        // Joins elements 3 and 5 of the line: "MDF = 1, 0, 2, 4, -1, V" gives "4,V". The CRC
        // between them is passed on separately, so a change in it does not show up as a change of
        // wiring.
        channel.wiredVariable = c.GetChannelOrder() + "," + TextAt(c.GetMdfLine(), 5);
        channel.oemParameters = c.GetChannelCrc();
        into.channels.push_back(std::move(channel));
    }
    return true;
}
