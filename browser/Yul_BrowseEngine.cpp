/*
 * Scans the code of a resource's POUs into occurrences, files these by name, and looks up the
 * searched names among them to build the entries of one browse file per resource. Run does this
 * job by job on the calling thread; Start puts the same work on a worker thread that fills
 * m_files. The atomic m_running lets one run in at a time and is cleared before the done callback.
 * A stop is a request that Run notices between POUs, so whoever needs the worker gone has to call
 * Wait after Stop.
 */
#include "browser/Yul_BrowseEngine.h"

#include <algorithm>
#include <cctype>

#include "browser/Yul_TextReaders.h"
#include "platform/trace/QzCTrace.h"

namespace {

// The occurrence of a name found in a chart's code, standing in its place.
std::unique_ptr<DBM_CChartOccurrence> InChart(const DBM_COccurrence& found, const DBP_ChartPlace& place) {
    std::unique_ptr<DBM_CChartOccurrence> chart;
    // A flow-chart kind of 0 means an SFC place. There an empty action marks a transition (element
    // kind 2), and an action number such as "1" marks a step's action (kind 1).
    if (place.fcKind != 0) {
        auto fc = std::make_unique<DBM_CFcOccurrence>(found.m_strName);
        fc->m_sObjectKind = place.fcKind;
        chart = std::move(fc);
    } else {
        auto sfc = std::make_unique<DBM_CSfcOccurrence>(found.m_strName);
        sfc->m_sElementKind = place.action.empty() ? 2 : 1;
        sfc->m_strAction = place.action;
        chart = std::move(sfc);
    }
    // The position fields now take the place in the chart, with y in m_lFirst; where the name
    // stood inside the code moves to the line or LD fields below.
    chart->m_strElement = place.element;
    chart->m_lPosition1 = place.x;
    chart->m_lFirst = place.y;
    chart->m_sOwnDirection = found.GetDirection();
    // The cast relies on m_uKind telling the real type. A ladder name has no text line, hence -1,
    // and its m_lFirst is the row.
    if (found.m_uKind == DBM_OCC_LD) {
        const auto& ld = static_cast<const DBM_CLdOccurrence&>(found);
        chart->m_lLine = -1;
        chart->m_lLdRung = ld.m_lRung;
        chart->m_lLdColumn = ld.m_lColumn;
        chart->m_lLdRow = ld.m_lFirst;
    } else {
        chart->m_lLine = found.m_lFirst;
    }
    return chart;
}

}  // namespace

// Appends to out, so one list can collect several POUs. A language word that matches no branch
// adds nothing and counts as no error.
void DBP_ScanPou(const DBP_PouSource& source, DBM_COccurrenceList& out, int32_t showDirection) {
    const size_t first = out.size();
    for (size_t i = 0; i < source.codes.size(); ++i) {
        const std::string& language = i < source.codeLanguages.size() ? source.codeLanguages[i] : source.pou.language;
        const size_t before = out.size();
        // The ST and IL readers cannot fail; the LD and FBD ones can.
        int result = 0;
        if (language == "IL") DBP_CIlReader().ReadText(source.codes[i], out);
        else if (language == "ST") DBP_CStReader().ReadText(source.codes[i], out);
        else if (language == "LD") result = DBP_CLdTextReader().ReadText(source.codes[i], out);
        else if (language == "FBD") result = DBP_CFbdReader().ReadText(source.codes[i], out, showDirection != 0);
        else if (language == "CALL") out.push_back(std::make_unique<DBM_CTextOccurrence>(source.codes[i], 0));
        else if (language == "SET")
            out.push_back(std::make_unique<DBM_CTextOccurrence>(source.codes[i], 0, DBM_DIR_WRITE));
        // What a failing reader found before it stopped stays, and a chart's
        // next pieces are still read.
        if (result != 0 && source.places.empty())
            plat::trace::Trace("DBP_CScanResult::_ScanAStfFile -> " + source.path + " , error of scan");
        // Codes beyond the end of places keep their plain occurrences.
        if (i >= source.places.size()) continue;
        // The names of a chart's code stand in its element or object.
        for (size_t k = before; k < out.size(); ++k) out[k] = InChart(*out[k], source.places[i]);
    }
    // Runs after the replacement above, because InChart does not carry the owner over. Starting at
    // first leaves the owners of POUs scanned earlier alone.
    for (size_t i = first; i < out.size(); ++i) out[i]->m_strOwner = source.pou.name;
}

namespace {

std::unique_ptr<DBM_CRefInPou> WiringReference(const DBP_Wiring& wiring, const DBP_ResourceJob& job) {
    std::unique_ptr<CRefInPouNumbered> ref;
    if (wiring.complex) {
        auto complex = std::make_unique<CRefInPouNumberedComplex>();
        complex->m_strComplexDevice = wiring.complexDevice;
        complex->m_strSecondIndex = wiring.secondIndex;
        ref = std::move(complex);
    } else {
        ref = std::make_unique<CRefInPouNumbered>();
    }
    ref->m_strConfiguration = job.configuration;
    ref->m_strResource = job.resource;
    ref->m_strFirstNumber = wiring.first;
    ref->m_strDevice = wiring.device;
    ref->m_strSecondNumber = wiring.second;
    // Called last, when the fields, including those of a complex device, are filled in.
    ref->BuildText();
    return ref;
}

// Whether a name is searched in a POU: its own lists are short (the POUs of
// a local variable, the program itself), so the test does not grow with the
// resource.
bool InScope(const DBP_SearchedName& name, const DBP_PouScope& pou) {
    // An empty onlyIn or onlyInLanguage sets no limit. hiddenIn wins over both: a POU listed in
    // onlyIn and hiddenIn is not searched.
    auto listed = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), pou.name) != list.end();
    };
    if (!name.onlyIn.empty() && !listed(name.onlyIn)) return false;
    if (!name.onlyInLanguage.empty() && pou.language != name.onlyInLanguage) return false;
    return !listed(name.hiddenIn);
}

}  // namespace

// A stop ends the run at once, and files of earlier jobs stay in the list. A failed write is
// remembered instead, so the remaining resources still get their files before the run answers
// DBP_RUN_FAILED.
int DBP_CBrowseEngine::Run(const std::vector<DBP_ResourceJob>& jobs, const DBP_BrowseFlags& flags,
                           int32_t showDirection, const Report& report,
                           std::vector<std::unique_ptr<DBP_CBrowseFile>>& files, const std::stop_token& stop) {
    bool failed = false;
    auto wanted = [&](int32_t kind) {
        switch (kind) {
        case DBP_ENTRY_VARIABLE: return flags.variables;
        case DBP_ENTRY_PROGRAM: return flags.programs;
        case DBP_ENTRY_FUNCTION: return flags.functions;
        case DBP_ENTRY_FB: return flags.fbs;
        default: return flags.words;
        }
    };
    for (const DBP_ResourceJob& job : jobs) {
        DBM_COccurrenceList occurrences;
        // The stop request is looked at before each resource and each POU.
        bool stopped = stop.stop_requested();
        for (size_t i = 0; !stopped && i < job.pous.size(); ++i) {
            DBP_ScanPou(job.pous[i], occurrences, showDirection);
            stopped = stop.stop_requested();
        }
        // The names scanned so far for this resource are dropped and no file is written for it.
        if (stopped) {
            report("(I):Current browse unfinished (re-generate it)     " + job.folder);
            return DBP_RUN_FAILED;
        }
        // Holds plain pointers into occurrences, which therefore has to stay alive until the
        // lookups are done.
        DBP_COccurrenceMap index;
        // Filed by the name in upper case: IL and LD keep names as written.
        for (const auto& o : occurrences) {
            std::string key = o->m_strName;
            // The cast matters because toupper is undefined for negative char values. "Count" and
            // "count" both land under "COUNT", the form in which the searched keys come.
            for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            index[key].push_back(o.get());
        }
        std::vector<DBP_PouScope> all;
        for (const DBP_PouSource& pou : job.pous) all.push_back(pou.pou);
        const DBP_CPouIndex pous(all);

        auto file = std::make_unique<DBP_CBrowseFile>(job.BrowsePath());
        // With neither used nor unused entries wanted, the file is still written, just without
        // entries.
        if (flags.used || flags.unused) {
            for (const DBP_SearchedName& name : job.names) {
                if (!wanted(name.kind)) continue;
                auto entry = std::make_unique<DBP_CResultEntry>(name.kind);
                // The filed name and the searched name can differ: a local may be filed as
                // SPEED@MAIN while the lookups below use SPEED.
                entry->PutHeader(name.entryName.empty() ? name.key : name.entryName, name.header);
                entry->PutComment(name.comment);
                entry->PutOwner(job.configuration, job.resource);
                const auto inScope = [&name](const DBP_PouScope& pou) { return InScope(name, pou); };
                // The calls fix the order of the references: instances, the name, the wired
                // address, and the wiring itself last.
                for (const std::string& instance : name.instances)
                    entry->FindReferences(instance, index, pous, inScope, job.folder, showDirection);
                entry->FindReferences(name.key, index, pous, inScope, job.folder, showDirection);
                if (!name.wiringKey.empty())
                    entry->FindReferences(name.wiringKey, index, pous, inScope, job.folder, showDirection);
                if (name.wiring.wired) entry->AddReference(WiringReference(name.wiring, job));
                // Comes before the flags are asked, so such an entry is left out even when unused
                // names are wanted.
                if (name.onlyWhenUsed && !entry->HasReferences()) continue;
                entry->UpdateImage();
                if (flags.Keeps(*entry)) file->AddEntry(std::move(entry));
            }
        }
        if (file->Write() != 0) {
            report("(E):Impossible to write the browse file     " + file->GetPath());
            failed = true;
        }
        // Moved only now, after the last use of the index; from here the file owns the
        // occurrences. A file that could not be written is handed over as well.
        file->KeepOccurrences(std::move(occurrences));
        files.push_back(std::move(file));
    }
    if (failed) return DBP_RUN_FAILED;
    report(kDbpBrowseSucceeded);
    return DBP_RUN_DONE;
}

// The worker uses this object's m_files and m_running, so it has to end before they are destroyed.
DBP_CBrowseEngine::~DBP_CBrowseEngine() {
    Stop();
    Wait();
}

bool DBP_CBrowseEngine::Start(std::vector<DBP_ResourceJob> jobs, DBP_BrowseFlags flags, int32_t showDirection,
                              Report report, Done done) {
    // Test and set in one step, so of two simultaneous calls just one goes on.
    if (m_running.exchange(true)) return false;
    // The previous worker clears m_running before it calls done, so it may still be inside that
    // callback. Joining it first keeps m_files unchanged until it has finished. The callback runs
    // on the worker and so must not call Start or Wait directly, as the thread cannot join itself.
    if (m_worker.joinable()) m_worker.join();
    m_files.clear();
    m_worker = std::jthread([this, jobs = std::move(jobs), flags, showDirection, report = std::move(report),
                             done = std::move(done)](std::stop_token stop) {
        int status = DBP_RUN_FAILED;
        // An exception leaving a thread's function would end the whole program; here it becomes a
        // failed run.
        try {
            status = Run(jobs, flags, showDirection, report, m_files, stop);
        } catch (...) {
            status = DBP_RUN_FAILED;
        }
        // Cleared before done, so that whoever reacts to the callback already sees the run as
        // ended and m_files as filled.
        m_running = false;
        if (done) done(status);
    });
    return true;
}

// Returns without waiting; the POU being scanned is finished first. Without a worker the request
// has no effect.
void DBP_CBrowseEngine::Stop() { m_worker.request_stop(); }

void DBP_CBrowseEngine::Wait() {
    // A thread never started or already joined is not joinable, so repeated calls return at once.
    if (m_worker.joinable()) m_worker.join();
}
