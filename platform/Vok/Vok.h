#pragma once
/*
 * Vok: the user hooks library.
 *
 * The programs ask it before and after their main operations. Vok forwards
 * every call to an optional hooks module of the installation, loaded by name
 * on first use and kept until the process ends: the module named by the
 * environment variable VELMORA_VOK_HOOKS (a module name looked up like every
 * module loaded by name, or a path; an empty value means no module), else
 * "VokHooks". The hooks module exports the same entries with the same
 * signatures, any subset of them.
 *
 * When the module or one of its entries is missing, or the hooks are off
 * (between ProHookDisable and ProHookEnable), a "before" hook allows the
 * operation and an "after" hook does nothing: each entry below says what it
 * then answers. Outputs are left untouched.
 *
 * Texts are zero-terminated; window handles are the caller's (0 for none).
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VOK_API __attribute__((visibility("default")))

/* Answer of ProHookBeforeOnLineChangeEx when the hook is missing. */
#define VOK_HOOK_ABSENT (-99999)

/* The record ProHookEditVariable exchanges (532 bytes). */
typedef struct sProHookVariable {
    char name[128];
    char alias[128];
    int32_t type;         /* type reference */
    int32_t stringLength; /* for type reference 6 */
    int32_t direction;    /* 1 input, 2 output */
    int32_t attribute;    /* 1 read, 2 write */
    int32_t unused;
    char comment[256];
} sProHookVariable;

/* ---- The hooks module ---------------------------------------------------- */

/* 0 when the hooks module offers the entry `name`, 1 otherwise. */
VOK_API int32_t ProHookExistFunction(const char* name);
/* Non-zero when enhanced hooks are present (missing: 0). */
VOK_API int32_t ProHookEnhancedIsLoaded(void);
/* Turn the hooks off and on again (the module is told as well). */
VOK_API int32_t ProHookDisable(void);
VOK_API int32_t ProHookEnable(void);
/* At the end of the program. */
VOK_API int32_t ProHookExit(void);
/* Forgets the loaded hooks module, so that the next call loads it again
 * (for tests; the hooks are on again afterwards). */
VOK_API void VokReloadHooksModule(void);

/* ---- Workbench and projects (missing: 0 unless said) -------------------- */

/* 2 read-only, 1 single resource, 0 neither. */
VOK_API int32_t ProHookWorkbenchMode(int32_t mode);
VOK_API int32_t ProHookWithAdvancedOptions(int32_t flag);
VOK_API int32_t ProHookConfigWithAdvancedOptions(int32_t flag);
/* 0 accepts the project (non-zero refuses loading). */
VOK_API int32_t ProHookPrjLoad(intptr_t window, const char* projectPath, int32_t moved,
                               int32_t isNew);
VOK_API int32_t ProHookAfterPrjLoad(const char* databasePath);
/* 0 stops the opening (missing: 1). */
VOK_API int32_t ProHookOnOpenProjectFile(const char* path);
/* 0 makes the project count as needing the database update (missing: 1);
 * the two buffers hold 256 bytes each. */
VOK_API int32_t ProHookIsUpToDate(const char* projectFolder, char* currentVersion,
                                  char* requiredVersion);
/* 1 updates without dialog, negative lets the user decide, other values
 * cancel (missing: -1). */
VOK_API int32_t ProHookBeforeUpdate(const char* projectFolder, int32_t mode);
VOK_API int32_t ProHookAfterUpdate(const char* projectFolder);
/* Non-zero refuses a compaction or password change. */
VOK_API int32_t ProHookBeforeCompactDatabase(const char* databasePath);
VOK_API int32_t ProHookAfterCompactDatabase(const char* databasePath);

/* ---- Changes written by the database server ------------------------------ */

VOK_API int32_t ProHookSaveChangeVar(const char* databasePath, int32_t symbol, int32_t action,
                                     const char* description);
VOK_API int32_t ProHookSaveChangeConfig(const char* databasePath, int32_t configuration,
                                        int32_t action, const char* name);
VOK_API int32_t ProHookSaveChangeResource(const char* databasePath, int32_t resource,
                                          int32_t action, const char* name);
VOK_API int32_t ProHookAfterCopyResource(const char* databasePath, int32_t source, int32_t copy,
                                         const char* text);

/* ---- Builds ---------------------------------------------------------------- */

/* 0 lets the build start. */
VOK_API int32_t ProHookBeforeBuildCommand(intptr_t window, const char* databasePath,
                                          int32_t resource, int32_t reserved);
VOK_API int32_t ProHookAfterBuildCommand(intptr_t window, const char* databasePath,
                                         int32_t resource, int32_t reserved);
/* Non-zero fails the resource; the counts it gives replace the resource's. */
VOK_API int32_t ProHookBeforeBuildResource(const char* databasePath, int32_t resource,
                                           intptr_t window, int32_t* warnings, int32_t* errors);
/* 0: the error count it gives replaces the resource's; the warning count
 * always does. */
VOK_API int32_t ProHookAfterBuildResource(const char* databasePath, int32_t resource,
                                          int32_t errors, intptr_t window, int32_t* warningsOut,
                                          int32_t* errorsOut);

/* ---- Downloads, on-line changes, debugging -------------------------------- */

/* 1 lets the download start (missing: 1). */
VOK_API int32_t ProHookOnDownload(void);
/* Non-zero: nothing is downloaded. */
VOK_API int32_t ProHookDownloadStart(intptr_t window, const char* projectPath);
/* 0 lets the download walk go on. */
VOK_API int32_t ProHookDownloadStartConfiguration(const char* configuration, const char* password);
VOK_API int32_t ProHookDownloadShowResources(const char* configuration, const char* const* names,
                                             int32_t count);
VOK_API int32_t ProHookDownloadStartResource(const char* resource);
VOK_API int32_t ProHookDownloadEndResource(const char* resource, int32_t downloaded);
VOK_API int32_t ProHookDownloadEndConfiguration(const char* configuration, int32_t result);
VOK_API int32_t ProHookDownloadEnd(intptr_t window);
/* Above 0 cancels; missing: VOK_HOOK_ABSENT (then ProHookBeforeOnLineChange
 * is asked). */
VOK_API int32_t ProHookBeforeOnLineChangeEx(int32_t resource);
VOK_API int32_t ProHookBeforeOnLineChange(int32_t resource);
/* Outcome 0, -1, -2 or -3. */
VOK_API int32_t ProHookAfterOnLineChange(int32_t resource, int32_t outcome);
VOK_API int32_t ProHookOnStartDebug(const char* databasePath, int32_t simulation);
VOK_API int32_t ProHookOnStopDebug(const char* databasePath, int32_t simulation);

/* ---- Editors, printing, I/O wiring ------------------------------------------ */

/* 0 lets the POU open. */
VOK_API int32_t ProHookBeforeOpenPOU(const char* projectFolder, const char* configuration,
                                     const char* resource, const char* pou, const char* instance,
                                     const char* editor, const char* position);
VOK_API int32_t ProHookBeforeSavePOU(const char* projectFolder, int32_t resource, const char* pou,
                                     const char* language);
VOK_API int32_t ProHookAfterSavePOU(const char* projectFolder, int32_t resource, const char* pou,
                                    const char* language);
/* 1 allows printing (missing: 1). */
VOK_API int32_t ProHookOnPrint(void);
/* 0 lets the workbench open its own I/O wiring window. */
VOK_API int32_t ProHookWiringCall(intptr_t window, const char* databasePath, int32_t resource);
VOK_API int32_t ProHookAfterSaveIOs(char* projectFolder, int32_t resource);
/* 0 keeps the device, 1 keeps it with the `count` values written into the
 * 256-byte buffers `values`, other values refuse it. */
VOK_API int32_t ProHookOnNewDevice(int32_t resource, const char* label, int32_t device,
                                   int32_t channels, int32_t count, const char* const* names,
                                   char* const* values);

/* ---- Configurations and variables ------------------------------------------ */

/* 0: the hook edited the buffer (name: 128 bytes, then comment: 256 bytes)
 * (missing: 1). */
VOK_API int32_t ProHookEditConfig(char* buffer);
/* Non-zero refuses the change of target. */
VOK_API int32_t ProHookBeforeTargetChange(const char* configuration, const char* oldTarget,
                                          const char* newTarget);
VOK_API int32_t ProHookAfterSmChange(const char* target, int32_t targetReference, int32_t oldSize,
                                     int32_t newSize);
/* 0 allows the choice. */
VOK_API int32_t ProHookOnVariableSelector(int32_t resource, const char* pou, const char* text,
                                          int32_t symbol);
/* 0: the hook edited the record (missing: 1). */
VOK_API int32_t ProHookEditVariable(const char* configuration, const char* configuration2,
                                    int32_t reserved, sProHookVariable* variable);
/* Non-zero lets the pasted rows be saved (missing: 1). */
VOK_API int32_t ProHookBeforePasteVariable(const char* databasePath, int32_t count,
                                           const int32_t* sources, const char* resource);
VOK_API int32_t ProHookAfterCopyVariable(const char* databasePath, int32_t count,
                                         const int32_t* sources, const int32_t* copies,
                                         const char* text);

/* ---- Hook menus (missing: no entries) -------------------------------------- */

VOK_API int32_t ProHookMenuGetNb(const char* databasePath, int32_t kind, int32_t reserved);
VOK_API int32_t ProHookMenuGetIds(const char* databasePath, int32_t kind, int32_t* ids,
                                  int32_t count, int32_t reserved);
/* `text` holds 255 bytes. */
VOK_API int32_t ProHookMenuGetString(const char* databasePath, int32_t kind, int32_t language,
                                     int32_t id, char* text, int32_t* flag, int32_t reserved);
VOK_API int32_t ProHookMenuGetSelMode(const char* databasePath, int32_t kind, int32_t id,
                                      int32_t reserved);
VOK_API int32_t ProHookMenuExecute(const char* databasePath, int32_t kind, intptr_t window,
                                   int32_t id, const char* selection, const char* resource,
                                   int32_t reserved);

#ifdef __cplusplus
}
#endif
