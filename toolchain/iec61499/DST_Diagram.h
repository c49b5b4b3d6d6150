#pragma once
// One IEC 61499 network file of the project's "DATA_IEC61499" folder: its
// FBD body read into elements, the instances placed on their resources, and
// the resources' shares converted into FBD programs.
//
// The body is read by the diagram translation's reader (DST_CNetworkReader)
// and its elements copied into the step's view (DST_Network.h). Only the
// analysis that joins the pins is made here; the other checks of the FBD
// translation run when the generated programs are compiled.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/iec61499/DST_Network.h"

class ERR_CError;
class Tov_IOutputSink;

class DST_CDiagram1499 {
public:
    DST_CDiagram1499(const std::string& path, const std::string& fileName, const std::string& projectFolder);
    ~DST_CDiagram1499();

    void SetReporting(ERR_CError* buildErrors, Tov_IOutputSink* window, DST_CError* stepReporter,
                      const std::string& messageFile) {
        m_pBuildErrors = buildErrors;
        m_pWindow = window;
        m_pStepReporter = stepReporter;
        m_strMessageFile = messageFile;
    }

    // Reads the network; the errors found are counted in m_lErrorCount.
    void Load();
    // Reads the body text of an FBD section; a wire that names no element of
    // the body is reported (70) and counted.
    void ReadBody(const std::string& body);
    // The project's defined words (upper-case word to its text): a network
    // variable named by one takes its text as name.
    void SetDefinedWords(const std::map<std::string, std::string>* words) { m_pDefinedWords = words; }
    // Places the instances on their resources (the first resource object of
    // a name joins `allResources` and opens the resource's error file);
    // false when a box has no resource.
    bool AimsResources(std::vector<DST_CResource*>& allResources);
    // AimsResources, then each resource's conversion; 0 or the first error
    // number.
    int32_t Convert(std::vector<DST_CResource*>& allResources);
    // Writes the program of every resource of the network; 0 or the first
    // failure.
    int32_t WritePrograms();
    DST_CError* StepReporter() const { return m_pStepReporter; }

    std::string m_strPath, m_strFileName, m_strNetworkName, m_strProjectFolder;
    std::vector<std::unique_ptr<DST_CElement>> m_elements;
    std::vector<DST_CFBInstance*> m_instances;
    std::vector<DST_CElement*> m_variables;
    // The elements by diagram network, in the order of each network's
    // elements; then those of no network.
    std::vector<DST_CElement*> m_walk;
    std::vector<std::unique_ptr<DST_CResource>> m_resources;
    int32_t m_lErrorCount = 0;
    bool m_bEmpty = false;

private:
    ERR_CError* m_pBuildErrors = nullptr;
    Tov_IOutputSink* m_pWindow = nullptr;
    DST_CError* m_pStepReporter = nullptr;
    std::string m_strMessageFile;
    const std::map<std::string, std::string>* m_pDefinedWords = nullptr;
};
