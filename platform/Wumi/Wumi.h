#pragma once
/*
 * Wumi: the database patch module (libWumi.so, loaded by name).
 *
 * It tells whether a project or library database has the database layout
 * version of the installation, and brings an older database up to it. The
 * installed version and the patch steps are read from the patch list
 * ("Patch.txt"); older spellings of versions from the version finder
 * ("FindPatchVersion.txt"). Both formats are described in README.md.
 *
 * Every text is zero-terminated UTF-8. A database argument names the folder
 * that holds "PrjLibrary.mdb" (a path to the database file itself is also
 * accepted).
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WUMI_API __attribute__((visibility("default")))

/* Size of the version buffers of Wumi_IsUpToDate, terminator included. */
#define WUMI_VERSION_BUFFER 256

/* Results of Wumi_IsUpToDate. */
#define WUMI_OUT_OF_DATE 0   /* older, and the patch list leads to the installed version */
#define WUMI_UP_TO_DATE 1
#define WUMI_NEWER 2         /* newer than the installation */
#define WUMI_CANNOT_UPDATE 3 /* unknown version, no way to patch it, or unreadable */

/* Compares the database's version with the installed one. `projectVersion`
 * gets the version stored in the database and `installedVersion` the
 * installed version (each WUMI_VERSION_BUFFER bytes, either may be null;
 * empty when unknown). `password` is the stored form of the database
 * password; the database files of this system are not encrypted, so it is
 * not needed to read them. */
WUMI_API int32_t Wumi_IsUpToDate(const char* databaseFolder, const char* patchListPath,
                                 char* projectVersion, char* installedVersion, const char* password);

/* Applies the patch steps that lead from the database's version to the
 * installed one, all in one transaction, and then stores the installed
 * version in the database. The folder and password are passed by address.
 * `mode`, `option1` and `option2` are what the callers pass (1, 0, 0); this
 * module needs none of them. 0 on success (also when there was nothing to
 * do), 1 when the database is left as it was. */
WUMI_API int32_t Wumi_PatchDataBase(const char* const* databaseFolder, const char* const* password,
                                    int32_t mode, const char* patchListPath,
                                    const char* versionFinderPath, int32_t option1, int32_t option2);

#ifdef __cplusplus
}
#endif
