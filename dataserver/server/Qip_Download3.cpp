// The download of a generation-3 resource: whole application files sent
// through the generation-3 exchange interface.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dataserver/core/QipTgxAccess.h"
#include "dataserver/core/Qip_Trace.h"
#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_ResCache.h"
#include "dataserver/server/Qip_Startup.h"
#include "dataserver/server/Qip_TgxCall.h"
#include "exchange/VmoTGX3.h"

namespace qip_download3 {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The size of a regular file, or -1.
int32_t SizeOf(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return -1;
    const auto size = fs::file_size(path, error);
    return error || size > 0x7FFFFFFF ? -1 : static_cast<int32_t>(size);
}

// The survey is switched on again however the transfer ends.
struct SurveyOff {
    explicit SurveyOff(Qip_IVmo3Exchange& tgx) : m_tgx(tgx) { m_tgx.EnableSurvey(0); }
    ~SurveyOff() { m_tgx.EnableSurvey(1); }
    SurveyOff(const SurveyOff&) = delete;
    SurveyOff& operator=(const SurveyOff&) = delete;
    Qip_IVmo3Exchange& m_tgx;
};

}  // namespace qip_download3

using namespace qip_download3;

void GetGen3ApplFolder(const std::string& folder, std::string& resourceName, std::string& applFolder) {
    size_t last = std::string::npos;
    size_t before = std::string::npos;
    for (size_t i = 0; i < folder.size(); ++i)
        if (IsSeparator(folder[i])) {
            before = last;
            last = i;
        }
    resourceName = last == std::string::npos ? folder : folder.substr(last + 1);
    std::string project = before == std::string::npos ? folder : folder.substr(0, before + 1);
    if (!project.empty() && !IsSeparator(project.back())) project += '/';
    applFolder = project + "VMO3/Apl/" + resourceName + "/";
}

int32_t GetVelmora3DownloadSize(const std::string& folder, char kind, std::string& resourceName,
                                std::string& path) {
    std::string applFolder;
    GetGen3ApplFolder(folder, resourceName, applFolder);
    const bool application = kind == '1' || kind == '5' || kind == '6';
    if (application || kind == '2') {
        // The folder as it is on disk, whatever its separators and case.
        path = DownloadModulePath(applFolder, application ? "appli.x8m" : "appli.tst");
        int32_t size = SizeOf(path);
        if (size < 0 && application) {
            path = DownloadModulePath(applFolder, "appli.x6m");
            size = SizeOf(path);
        }
        if (size >= 0) return size;
    } else {
        Trace(QIP_TRACE_LOW_LEVEL, "GetVelmora3DownloadSize: ERROR bad file type <%d>\n", kind);
        path = applFolder;
    }
    Trace(QIP_TRACE_LOW_LEVEL, "GetVelmora3DownloadSize: ERROR unable to open <%s>\n", path.c_str());
    return -1;
}

int32_t DownloadVelmora3(Qip_ResCache& cache, Qip_IDownloadClient& client, Qip_IVmo3Exchange& tgx,
                         const std::string& resourceName, const std::string& path, uint32_t size, char kind,
                         uint32_t pauseMs, uint32_t& bytesSent) {
    qip_tgxcall::Pause(pauseMs);
    const uint32_t started = Qip_NowMs();
    SurveyOff survey(tgx);
    if (const int16_t begun = tgx.Begin(kind, resourceName, size)) {
        Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: ERROR VMO3_tgxDwnBegin returned 0x%04x\n",
              static_cast<unsigned>(static_cast<uint16_t>(begun)));
        return begun;
    }
    Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: Sending <%s>\n", path.c_str());
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: ERROR unable to open <%s>\n", path.c_str());
        cache.SetLastSystemError(0);
        return -1;
    }
    int64_t remaining = size;
    uint32_t sent = 0;
    while (remaining > 0 && file.peek() != std::char_traits<char>::eof()) {
        uint8_t data[QIP_VMO3_PACKET];
        file.read(reinterpret_cast<char*>(data), sizeof data);
        const auto length = static_cast<uint32_t>(file.gcount());
        if (length == 0 || file.bad()) {
            Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: ERROR reading from file\n");
            cache.SetLastSystemError(0);
            return -1;
        }
        remaining -= length;
        bytesSent += length;
        sent += length;
        Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: sending %ld bytes (%ld of %ld)\n", static_cast<long>(length),
              static_cast<long>(sent), static_cast<long>(size));
        const uint8_t marker = remaining > 0 ? QIP_VMO3_MORE : QIP_VMO3_LAST;
        if (const int16_t put = tgx.Packet(marker, static_cast<uint8_t>(length), data)) {
            Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: ERROR VMO3_tgxDwnSendPacket returned 0x%04x\n",
                  static_cast<unsigned>(static_cast<uint16_t>(put)));
            return put;
        }
        if (const int32_t answer = DownloadSyncClient(cache, client, bytesSent, false)) {
            Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: ERROR DownloadSyncClient returned %ld\n",
                  static_cast<long>(answer));
            return -1;
        }
    }
    // A file cut on a packet boundary leaves nothing to read while bytes
    // remain: the transfer fails as a read error.
    if (remaining > 0 && sent % QIP_VMO3_PACKET == 0) {
        Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: ERROR reading from file\n");
        cache.SetLastSystemError(0);
        return -1;
    }
    file.close();
    if (const int16_t ended = tgx.End(kind, resourceName, size)) {
        Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3: ERROR VMO3_tgxDwnEnd returned 0x%04x\n",
              static_cast<unsigned>(static_cast<uint16_t>(ended)));
        return ended;
    }
    Trace(QIP_TRACE_LOW_LEVEL, "DownloadVelmora3 -> Downloaded in %lu ms\n",
          static_cast<unsigned long>(Qip_NowMs() - started));
    return 0;
}

int32_t DownloadGeneration3(Qip_ResCache& cache, Qip_IDownloadClient& client, Qip_IVmo3Exchange& tgx,
                            const std::string& folder, uint32_t options, uint32_t pauseMs) {
    const bool symbols = (options & 6u) != 0;
    Trace(QIP_TRACE_LOW_LEVEL, symbols ? "Resource download (with symbol table) for Velmora 3\n"
                                    : "Resource download (without symbol table) for Velmora 3\n");
    std::string name;
    std::string application;
    const int32_t applicationSize = GetVelmora3DownloadSize(folder, QIP_VMO3_APPLICATION, name, application);
    // An empty application is refused like a missing one: the client takes
    // a total of 0 for the final status, which would leave it out of step.
    if (applicationSize <= 0) return -1;
    std::string test;
    const int32_t testSize = symbols ? GetVelmora3DownloadSize(folder, QIP_VMO3_TEST_FILE, name, test) : 0;
    if (testSize < 0) return -1;
    const int64_t total = static_cast<int64_t>(applicationSize) + testSize;
    Trace(QIP_TRACE_LOW_LEVEL, "Total download size = <%ld> for Velmora 3\n", static_cast<long>(total));
    if (const int32_t written = client.WriteWord(static_cast<int32_t>(total))) {
        Trace(QIP_TRACE_LOW_LEVEL, "Download: ERROR pipe <%ld>\n", static_cast<long>(written));
        return -1;
    }
    qip_tgxcall::Exchange lock("QipDownload");
    uint32_t bytesSent = 0;
    if (testSize != 0) {
        if (const int32_t result = DownloadVelmora3(cache, client, tgx, name, test, static_cast<uint32_t>(testSize),
                                                    QIP_VMO3_TEST_FILE, pauseMs, bytesSent))
            return result;
    }
    return DownloadVelmora3(cache, client, tgx, name, application, static_cast<uint32_t>(applicationSize),
                            QIP_VMO3_APPLICATION, pauseMs, bytesSent);
}

void Qip_CVmo3Exchange::EnableSurvey(uint8_t on) { VMO3_tgxEnableApplSurvey(m_cnx, on); }

int16_t Qip_CVmo3Exchange::Begin(char kind, const std::string& name, uint32_t size) {
    return VMO3_tgxDwnBegin(m_cnx, TgxNextNotifId(1), kind, name.c_str(), size);
}

int16_t Qip_CVmo3Exchange::Packet(uint8_t marker, uint8_t length, const uint8_t* data) {
    return VMO3_tgxDwnSendPacket(m_cnx, TgxNextNotifId(1), marker, length, data);
}

int16_t Qip_CVmo3Exchange::End(char kind, const std::string& name, uint32_t size) {
    return VMO3_tgxDwnEnd(m_cnx, TgxNextNotifId(1), kind, name.c_str(), size);
}

int32_t DownloadGeneration3(Qip_ResCache& cache, Qip_IDownloadClient& client, const std::string& folder,
                            uint32_t options) {
    uint32_t pauseMs = 3000;
    Qip_ArgReader(3, "VMO3", "StopCmdDelay", &pauseMs, 4, 3000, 0);
    Qip_CVmo3Exchange tgx(cache.SidConnection());
    return DownloadGeneration3(cache, client, tgx, folder, options, pauseMs);
}

int32_t DownloadSymbolTableGen3(Qip_ResCache& cache, Qip_IDownloadClient& client,
                                Qip_IVmo3Exchange& tgx, const std::string& folder) {
    const uint32_t started = Qip_NowMs();
    std::string name;
    std::string path;
    const int32_t size = GetVelmora3DownloadSize(folder, QIP_VMO3_TEST_FILE, name, path);
    // An empty file is refused like a missing one (a total of 0 is the
    // client's final status).
    if (size <= 0) return -1;
    if (const int32_t written = client.WriteWord(size)) return written;
    qip_tgxcall::Exchange lock("QipDownloadOption");
    // Sent while the application runs: nothing was stopped, so there is no
    // "StopCmdDelay" pause for the target to settle.
    uint32_t bytesSent = 0;
    if (const int32_t result =
            DownloadVelmora3(cache, client, tgx, name, path, static_cast<uint32_t>(size),
                             QIP_VMO3_TEST_FILE, 0, bytesSent))
        return result;
    Trace(QIP_TRACE_LOW_LEVEL, "Download symbol table in %lu ms\n",
          static_cast<unsigned long>(Qip_NowMs() - started));
    return static_cast<int32_t>(bytesSent);
}
