#pragma once
// The browse run: scans the POU sources of the selected resources on a
// worker thread and writes one browse file per resource.
//
// The worker never waits for the window: its lines and its end are handed
// to callbacks that the window turns into queued calls, so closing the
// window while a run goes on only asks the worker to stop and joins it.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "browser/Yul_BrowseFile.h"

// Where a code of a chart stands: the SFC step (with its action's number
// from 1) or transition, or the flow-chart object, and its position in the
// chart.
struct DBP_ChartPlace {
    std::string element;
    std::string action;  // empty for a transition
    int32_t x = 0, y = 0;
    // 0 for an SFC element; for a flow-chart object 1 step, 2 test, 3 call.
    int16_t fcKind = 0;
};

// One POU of a resource and its code text: the text of an ST, IL or LD
// body, or of an action, transition or object of a chart.
struct DBP_PouSource {
    DBP_PouScope pou;
    std::vector<std::string> codes;
    // The language word of each code ("ST", "IL"); the POU's own when
    // missing. "CALL" is a name read at line 0 (the POU that a flow chart
    // calls, an SFC child chart), "SET" one written there (a boolean action).
    std::vector<std::string> codeLanguages;
    // For the codes of an SFC chart, where each stands (parallel to codes).
    std::vector<DBP_ChartPlace> places;
    // The source file the codes were read from (for the trace).
    std::string path;
};

// The I/O wiring of a variable, as its wiring reference shows it.
struct DBP_Wiring {
    bool wired = false;
    // Through a complex device: the complex device and the second index too.
    bool complex = false;
    std::string first, device, second, complexDevice, secondIndex;
};

// A name the run searches in a resource, with the lines its entry shows.
struct DBP_SearchedName {
    int32_t kind = DBP_ENTRY_VARIABLE;
    std::string key;  // upper case
    std::vector<std::string> header;
    std::string comment;
    // POUs left out of the search (a local variable of the same name hides it there).
    std::vector<std::string> hiddenIn;
    // When not empty, the name is searched in these POUs alone.
    std::vector<std::string> onlyIn;
    // Names searched before the name itself: the instances of a block.
    std::vector<std::string> instances;
    // A function or block of the standard, the target or a library: its
    // entry is dropped when nothing refers to it.
    bool onlyWhenUsed = false;
    // A wired variable: the address (upper case) searched after its name,
    // and its wiring, the last reference.
    std::string wiringKey;
    DBP_Wiring wiring;
    // When not empty, the name is searched only in the POUs of this
    // language word (a chart program: the other charts of its language).
    std::string onlyInLanguage;
    // The name the entry is filed under when it is not the key: a local
    // variable stands as KEY@POU, so that equally named locals of two POUs
    // and a global of their name are entries of their own.
    std::string entryName;
};

struct DBP_ResourceJob {
    std::string configuration;
    std::string resource;
    std::string folder;  // the resource's folder
    std::vector<DBP_PouSource> pous;
    std::vector<DBP_SearchedName> names;
    std::string BrowsePath() const { return folder + "/" + resource + ".brw"; }
};

// Ends of a run.
enum : int { DBP_RUN_DONE = 0, DBP_RUN_FAILED = 2 };
// The output line of a run (or an open) that read everything it had to.
inline constexpr const char* kDbpBrowseSucceeded = "Browsing successfully terminated";

class DBP_CBrowseEngine {
public:
    using Report = std::function<void(const std::string& line)>;
    using Done = std::function<void(int status)>;

    DBP_CBrowseEngine() = default;
    // Stops a run and waits for its worker.
    ~DBP_CBrowseEngine();

    // Starts a run on a worker thread; false while one is running.
    bool Start(std::vector<DBP_ResourceJob> jobs, DBP_BrowseFlags flags, int32_t showDirection, Report report,
               Done done);
    void Stop();
    bool IsRunning() const { return m_running.load(); }
    void Wait();

    // The browse files of the last run, in job order (valid once it ended).
    const std::vector<std::unique_ptr<DBP_CBrowseFile>>& Files() const { return m_files; }

    // The whole run on the calling thread; answers its status.
    static int Run(const std::vector<DBP_ResourceJob>& jobs, const DBP_BrowseFlags& flags, int32_t showDirection,
                   const Report& report, std::vector<std::unique_ptr<DBP_CBrowseFile>>& files,
                   const std::stop_token& stop = {});

private:
    std::vector<std::unique_ptr<DBP_CBrowseFile>> m_files;
    std::atomic<bool> m_running{false};
    std::jthread m_worker;
};

// Scans one POU's codes into occurrences owned by `out`, filed by owner.
// Without `showDirection` the links of FBD bodies are not analysed.
void DBP_ScanPou(const DBP_PouSource& source, DBM_COccurrenceList& out, int32_t showDirection = 1);
