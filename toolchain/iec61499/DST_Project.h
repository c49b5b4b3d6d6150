#pragma once
// The IEC 61499 step of a build: every network file of the project's
// "DATA_IEC61499" folder is read, split by resource and converted; the
// database is brought in line; and each resource's share is written as an
// FBD program in the resource's folder, to be compiled like any POU.
//
// Takes: the project folder with its ".stf" network files and their compile
// states ("Compile_<name>.ic"), the build's database interface (the
// database pass and the lost shares, SetDatabase), the project's defined
// words, the build's error service, output sink and message file. Leaves:
// one FBD program per resource and network, written protected in the
// resource's folder (the empty program for a resource that lost its
// share), their POU rows, symbols, resource links, exchange data and
// consumer status variables in the project database, and the step's
// messages (module 17) with their error count. Needs before: the project's
// database connected and checked by the build controller (controller/,
// dbinterface/). It is the first step of a project build, before the
// project's definitions are loaded and the resources' POUs compiled, which
// then translate the written programs like any FBD POU (diagram/).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/iec61499/DST_Diagram.h"
#include "toolchain/iec61499/DST_Error.h"

class DDI_CDbInterface;
class ERR_CError;
class Tov_IOutputSink;

class DST_CProject1499 {
public:
    DST_CProject1499() = default;
    virtual ~DST_CProject1499();
    DST_CProject1499(const DST_CProject1499&) = delete;
    DST_CProject1499& operator=(const DST_CProject1499&) = delete;

    void SetProjectFolder(const std::string& folder) { m_strProjectFolder = folder; }
    void SetBuildReporter(ERR_CError* errors) {
        m_pBuildErrors = errors;
        m_reporter.SetErrorService(errors);
    }
    void SetOutputWindow(Tov_IOutputSink* window) {
        m_pWindow = window;
        m_reporter.SetOutputWindow(window);
    }
    // The message file that the resources' error services read.
    void SetMessageFile(const std::string& path) { m_strMessageFile = path; }
    // The database pass (symbols, links, exchange data of the converted
    // networks); 0 when the database is in line. Without one the step
    // cannot bring the database in line: it counts an error and writes no
    // program.
    void SetDatabasePass(std::function<int32_t(DST_CProject1499&)> pass) { m_databasePass = std::move(pass); }
    // After a network's programs are written: the resources that lost their
    // share of it get the empty program; 0 or the first failure.
    void SetLostShares(std::function<int32_t(DST_CDiagram1499&)> write) { m_lostShares = std::move(write); }
    // The database pass of this step on the build's database interface, the
    // lost shares, and the project's defined words.
    void SetDatabase(DDI_CDbInterface& ddi);
    // Network variables named by a defined word (upper case) take its text.
    void SetDefinedWords(std::map<std::string, std::string> words) { m_definedWords = std::move(words); }

    // Runs the step; the number of errors. With `force` every network is
    // read, otherwise those whose compile state asks for it.
    int32_t Run(int32_t force);

    // "<project>/DATA_IEC61499/Compile_<name>.ic".
    std::string NetworkStatePath(const std::string& name) const;
    // Deletes the network's state file so that the next build reads it
    // again; a file that stays is reported (901) and counted.
    bool ClearNetworkState(const std::string& name);
    bool IsNetworkToCompile(const std::string& name) const;
    // The project's compile state holds "COMPILED".
    bool IsProjectCompiled() const;
    DST_CError& StepReporter() { return m_reporter; }

    std::vector<std::unique_ptr<DST_CDiagram1499>> m_networks;
    std::vector<DST_CResource*> m_allResources;
    std::vector<DST_CDiagram1499*> m_processed;  // networks read in this run
    int32_t m_lErrorCount = 0;

private:
    void LoadNetworkList();
    int32_t WritePrograms();

    std::string m_strProjectFolder, m_strMessageFile;
    DST_CError m_reporter;
    ERR_CError* m_pBuildErrors = nullptr;
    Tov_IOutputSink* m_pWindow = nullptr;
    std::function<int32_t(DST_CProject1499&)> m_databasePass;
    std::function<int32_t(DST_CDiagram1499&)> m_lostShares;
    std::map<std::string, std::string> m_definedWords;
};
