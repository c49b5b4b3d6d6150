// The import run over a scripted import library: one call per POU, the
// batch's outcome and the log's lines.
#include <gtest/gtest.h>

#include "tools/kwup/Kwup_ImportRun.h"

namespace {

// Holds copies of the texts, so the checks made after the run do not depend on how long the
// caller's pointers live.
struct PouCall {
    std::string file, configuration, resource, name;
    int32_t overwrite;
};
std::vector<PouCall> g_calls;
// One answer is taken from the front for each call; once the list is empty, FakePou answers 1.
std::vector<int32_t> g_answers;

int32_t FakePou(const char* file, const char*, const char*, void*, const char* configuration, const char* resource,
                const char* name, long*, int32_t, int32_t overwrite, intptr_t, const char*, void*, void*, void*) {
    g_calls.push_back({file, configuration, resource, name, overwrite});
    const int32_t answer = g_answers.empty() ? 1 : g_answers.front();
    if (!g_answers.empty()) g_answers.erase(g_answers.begin());
    return answer;
}

TEST(KwupImportRunTest, APouBatchFailsWhenOnePouFails) {
    struct Case {
        std::vector<int32_t> answers;
        bool succeeded, reselect;
        const char* batchLine;
        const char* lastLine;
    };
    // Each row gives one answer per POU. With {0, 3} the first POU fails and the second asks for
    // reselection, so the batch fails and still reports Reselect; with {3, 1} the 3 counts as a
    // success.
    const Case cases[] = {
        {{1, 1}, true, false, "Multiples POUs Import completed successfully.", "Import completed successfully."},
        {{0, 1}, false, false, "Multiples POUs Import failed, at least one POU have errors.", "Import failed."},
        {{0, 3}, false, true, "Multiples POUs Import failed, at least one POU have errors.", "Import failed."},
        {{3, 1}, true, true, "Multiples POUs Import completed successfully.", "Import completed successfully."},
    };
    Kwup_SJalEntries jal;
    jal.importPou = FakePou;
    for (const Case& c : cases) {
        // The record is global, so without this the second case would find four calls where two
        // are expected.
        g_calls.clear();
        g_answers = c.answers;
        Kwup_SImportJob job;
        job.elementKind = 3;
        // The expected calls show how this is taken apart: "Res1" goes in as the resource and
        // "Config1", from the parentheses, as the configuration.
        job.destination = "Res1 (Config1)";
        job.names = {"Main", "CopyOfSub"};
        job.fileNames = {"a.xml", "b.xml"};
        job.overwrite = {"TRUE", "FALSE"};
        std::vector<std::string> log;
        const auto result = Kwup_RunImport(jal, job, [&log](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(result.Succeeded(), c.succeeded) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(result.Reselect(), c.reselect);
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0], "Starting import.");
        EXPECT_EQ(log[1], c.batchLine);
        EXPECT_EQ(log[2], c.lastLine);
        // Holds for the rows starting with 0 too: a failed POU does not stop the batch, and the
        // second is still imported.
        ASSERT_EQ(g_calls.size(), 2u);
        EXPECT_EQ(g_calls[1].name, "CopyOfSub");
        EXPECT_EQ(g_calls[1].file, "b.xml");
        EXPECT_EQ(g_calls[1].configuration, "Config1");
        EXPECT_EQ(g_calls[1].resource, "Res1");
        EXPECT_EQ(g_calls[0].overwrite, 1);
        EXPECT_EQ(g_calls[1].overwrite, 0);
    }
}

TEST(KwupImportRunTest, AMissingEntryPointIsAFailure) {
    // No entry is set here, so each kind in the loop has to end as a failure with its log line,
    // without a call into a library.
    Kwup_SJalEntries none;
    for (int kind : {0, 1, 2, 3, 5}) {
        Kwup_SImportJob job;
        job.elementKind = kind;
        job.names = {"X"}, job.fileNames = {"x.xml"}, job.overwrite = {"FALSE"};
        std::vector<std::string> log;
        EXPECT_FALSE(Kwup_RunImport(none, job, [&log](const std::string& l) { log.push_back(l); }).Succeeded()) << kind;
        EXPECT_EQ(log.back(), "Import failed.") << kind;
    }
    Kwup_SImportJob resourceFile;
    resourceFile.exchangeFile = false;
    EXPECT_EQ(Kwup_RunImport(none, resourceFile, [](const std::string&) {}).Result(), 0);
}

}  // namespace
