#pragma once
// The build library's exported functions: every build request of the
// workbench and the editors enters here.
//
// A synchronous export runs the whole build on the caller's thread with a
// build object of its own and returns the packed counts (Tov_PackCounts). A
// threaded export hands the request to a new worker (Tov_Worker.h) and
// returns at once; the worker waits for a running build of any process to
// end, prepares and runs the request and tells the owner its lines, its end
// (TOV_MSG_BUILD_FINISHED or TOV_MSG_BUILD_STOPPED with the packed counts)
// and its state changes. An owner of nullptr gives a silent build; an owner
// must outlive its build's worker (Tov_PendingWorkers). Paths are narrow
// strings; the build upper-cases its own copies.
#include <cstdint>
#include <string>

#include "toolchain/controller/Tov_BuildObserver.h"

// A line of the generation-3 make tool as it arrives: its kind, byte length
// and text.
struct Tov_Vmo3Line {
    int32_t kind = 0;
    int32_t length = 0;
    const char* text = nullptr;
};

extern "C" {

// ---- synchronous builds ----
uint32_t Tov_BuildProject(Tov_IBuildObserver* owner, const char* projectPath, intptr_t exportWnd);
uint32_t Tov_BuildResource(Tov_IBuildObserver* owner, const char* resourcePath, intptr_t exportWnd);
uint32_t Tov_CheckPOU(Tov_IBuildObserver* owner, const char* pouPath);
uint32_t Tov_BuildPOUResNb(Tov_IBuildObserver* owner, const char* projectPath,
                           int32_t resourceNumber, const char* pouName);
// 1 when the project is out of date; `projectErrors` (may be null) gets 1
// when the project-level check counted errors.
int32_t Tov_DoesProjectNeedRecompilation(Tov_IBuildObserver* owner, const char* projectPath,
                                         int32_t simulator, int32_t* projectErrors,
                                         int32_t libraryChange);
// Number of entries written to `order`: the diagram's element numbers in
// execution order.
int32_t Tov_CmpFbdComputeOrder(const char* diagram, const char* pouPath, int32_t* order,
                               int32_t* other, int32_t count, int32_t* result);
int32_t Tov_LibReport(Tov_IBuildObserver* owner, const char* projectPath);
int32_t Tov_IsProjectOutOfDateForTest();

// ---- threaded builds: 1 when the worker started, 0 when it could not ----
int32_t Tov_BuildProjectThread(Tov_IBuildObserver* owner, const char* projectPath,
                               intptr_t exportWnd, int32_t rebuild);
int32_t Tov_CheckPOUThread(Tov_IBuildObserver* owner, const char* pouPath, int32_t iec61499);
int32_t Tov_CleanResourceVmo3Thread(Tov_IBuildObserver* owner, const char* resourcePath);

// ---- control ----
int32_t Tov_IsThreadRunning();
// 1 when no build of this process runs any more (its running build is
// stopped and waited for; with `ask` the user is asked first and No gives
// 0). The build of another program is left running: 1 at once.
int32_t Tov_VerifyThreadComplete(int32_t ask);
// The same for the builds this program started only (an editor closing one
// of its windows): a build of another program, the workbench's, is none of
// its business and goes on without a question. 1 when this program runs no
// build any more.
int32_t Tov_VerifyOwnThreadComplete(int32_t ask);
// Stops the running build: at once a build of this process (or with `ask`
// after the question), a build of another program only when the user
// answers the question with Yes.
void Tov_StopThreadWithConfirmation(int32_t ask);
void Tov_StopThread();

// ---- output relay, after the build, state ----
void Tov_TraceVelmora3(const Tov_Vmo3Line* line);
int32_t Tov_PostBuild(int32_t errors);
void Tov_OnTovThreadStateChange(const CCompilationInformation& info);

// ---- browse information ----
void Tov_OnBrowseInfo(bool building, long reserved);
bool Tov_IsBuildingBrowseInformation();
bool Tov_StopBuildingBrowseInformation();

}  // extern "C"

// Exports that take the caller's string object.
// Packed counts, or -1 when there is nothing to build.
int32_t Tov_BuildResourceResRef(Tov_IBuildObserver* owner, std::string& projectPath,
                                int32_t resourceRef);
int32_t Tov_DoesResourceNeedRecompilation(Tov_IBuildObserver* owner, std::string& resourcePath);
// The caller's path is upper-cased in place.
int32_t Tov_BuildResourceThread(Tov_IBuildObserver* owner, std::string& resourcePath,
                                intptr_t exportWnd, int32_t rebuild);

// Internal services of the exports.
bool Tov_UpdateBrowseInfo(const std::string& path, const std::string& text);
bool Tov_IsBrowseRefreshAfterBuild();
// The next Tov_IsBrowseRefreshAfterBuild reads the setting again (tests,
// a new installation in the same process).
void Tov_ForgetBrowseRefreshSetting();
// The build's message file: the one set, else "PyxTov.err" of the user
// interface language's folder of the installation.
void Tov_SetMessageFilePath(const std::string& path);
std::string Tov_MessageFilePath();
