#pragma once
/*
 * Ciro: the version-control module (libCiro.so, loaded by name on first use).
 *
 * Versions of the workbench's exported documents are kept in a repository
 * folder, one RCS file ("<name>,v") per document, through the RCS programs
 * `ci`, `co`, `rlog` and `rcs`. Every text is zero-terminated UTF-8; a
 * result of 0 is failure. The working folders name where documents are read
 * from and fetched into; the repository folder is created on the first
 * check-in. See README.md.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CIRO_API __attribute__((visibility("default")))

/* Non-zero when the RCS programs can be found (VELMORA_RCS_DIR, else PATH).
 * The bin folder is the installation's; nothing in it is needed. */
CIRO_API int32_t Ciro_IsEnabled(const char* binFolder);

/* Copies the revision log of `fileName` (lines ending in CR LF, the header
 * first, then one block per revision, newest first) into `buffer`, cut to
 * `size` bytes with the terminator. */
CIRO_API int32_t Ciro_ViewHistory(const char* repository, const char* fileName, char* buffer,
                                  int32_t size, const char* workingFolder);

/* Writes revision `revision` (a number such as "1.3" or a tag) of
 * `fileName` into `workingFolder` under its own name. */
CIRO_API int32_t Ciro_GetVersion(const char* repository, const char* fileName, const char* revision,
                                 const char* workingFolder, const char* workingFolder2);

/* Writes every document of the repository that carries `tag` into
 * `workingFolder`. Non-zero when at least one was written. */
CIRO_API int32_t Ciro_GetMultiple(const char* repository, const char* tag, const char* workingFolder,
                                  const char* workingFolder2);

/* A status text for `fileName` at `tagOrRevision`:
 * "File:\t<name>\r\nWorking revision:\t<rev>\t\r\nRepository revision:\t<head>\t\r\n";
 * an empty text when the file or the revision is unknown. */
CIRO_API int32_t Ciro_GetFileStatus(const char* repository, const char* fileName,
                                    const char* tagOrRevision, char* buffer, int32_t size,
                                    const char* workingFolder);

/* Checks in the file at `filePath` (left as it is) with the log message
 * `comment` and writes the new revision number into `label` (`labelSize`
 * bytes). `protectedFile` is kept by the caller's own records only. */
CIRO_API int32_t Ciro_CheckIn(const char* repository, const char* filePath, const char* comment,
                              int32_t protectedFile, char* label, int32_t labelSize,
                              const char* workingFolder);

/* Checks in `count` files with one log message; stops at the first failure. */
CIRO_API int32_t Ciro_CheckInMultiple(const char* repository, const char* const* filePaths,
                                      int32_t count, const char* comment, const char* workingFolder);

/* Puts `tag` on the newest revision of each file (moving it when present). */
CIRO_API int32_t Ciro_AddTag(const char* repository, const char* tag, const char* const* filePaths,
                             int32_t count, const char* workingFolder);

/* Every command line run and its messages are appended to `logPath`; both
 * arguments null end the output. The window is not used. */
CIRO_API void Ciro_SetProgressOutput(void* window, const char* logPath);

#ifdef __cplusplus
}
#endif
