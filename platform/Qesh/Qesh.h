#pragma once
/*
 * Qesh: the workbench services library.
 *
 * Registers the programs of a session by name, starts or activates the editor
 * program of a POU's language, carries requests and their data between
 * programs, keeps the workbench modes and the passwords entered during the
 * session. The state lives in a small per-user session service (QeshService)
 * reached over a Unix-domain socket in the user's private runtime folder; the
 * library starts it on first use and it ends when its last program has gone.
 * Entered passwords are held in the service's memory only.
 *
 * Programs load the library by name ("Qesh" -> libQesh.so) or link it.
 *
 * Window messages between programs become notifications: every registered
 * program watches QeshGetNotifyFd() in its event loop (poll, or a Qt
 * QSocketNotifier), takes each notification with QeshPollNotification(),
 * handles it as it would handle the window message of the same number, and
 * answers it with QeshAnswerNotification() when `needsAnswer` is set (the
 * sender waits for that answer, as for a sent window message). While a
 * notification is being handled, QeshGetMessage, QeshGetFileName,
 * QeshGetParam, QeshGetParam2, QeshGetPosition and QeshGetSearchReplaceStrings
 * give the data that came with it.
 *
 * A session exists while programs are registered. Only QeshInitExeA,
 * QeshGetNotifyFd, the editor calls and QeshTestMode start the service; every
 * other call of a process without registrations uses it only when it runs:
 * otherwise getters answer as for a new session (modes 0, no entries) and
 * setters and notices do nothing.
 *
 * Texts are zero-terminated UTF-8. Output buffers come with their size in
 * bytes; texts are cut to fit and always terminated (nothing is written when
 * the size is 0 or less). Results follow the system's rule: non-zero for
 * success, 0 for failure, unless said otherwise. A call that needs the
 * service answers as a failure when the service cannot be reached.
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QESH_API __attribute__((visibility("default")))

/* Language codes of POUs and the editor programs that edit them. */
#define QESH_LANG_SFC 1 /* "Lyrsfc", registered as "Lyrsf1" */
#define QESH_LANG_ST 2  /* "Vek" */
#define QESH_LANG_IL 3  /* "Vek" */
#define QESH_LANG_LD 4  /* "Vek" */
#define QESH_LANG_FBD 5 /* "Vek" */
#define QESH_LANG_FC 7  /* "Orkfc" */

/* Window messages the services library sends (WM_USER + n). */
#define QESH_MSG_ENABLE 0x000A /* workbench: wParam 1 enable, 0 disable its windows */
#define QESH_MSG_OPEN_FILE \
    1035 /* open the request's file (wParam 0 plain, 1 instance, 2 position) */
#define QESH_MSG_IS_FILE_OPEN 1040 /* answer 1 when the request's file is open */
#define QESH_MSG_TEST_MODE 1045    /* wParam 1 test mode, 0 edit mode; lParam 1 simulation */
#define QESH_MSG_DEBUGGER \
    1046 /* workbench: wParam 1 create the debugger (lParam simulation), 0 end it */
#define QESH_MSG_POU_COMMENT 1047 /* workbench: the request's file had its description changed */
#define QESH_MSG_CLOSE 1050       /* close, then QeshFireCompleteEvent */
#define QESH_MSG_REFRESH_DATABASE \
    1053 /* workbench: wParam 2, the request's file names a changed resource */
#define QESH_MSG_TARGET_REPLACED 1055 /* workbench: wParam old target, lParam new target */
#define QESH_MSG_BUILD_STATE 1088 /* wParam state << 16 | kind; lParam errors << 16 | warnings */
#define QESH_MSG_SAVE_ALL 1091    /* save all documents (wParam: confirm) */
#define QESH_MSG_MODES 1092       /* wParam 0: read the modes again; non-zero: answer 1 when free */
#define QESH_MSG_POU_VSC_MODIFIED 1094 /* workbench: wParam POU reference */
#define QESH_MSG_RES_VSC_MODIFIED 1095 /* workbench: wParam resource reference */
#define QESH_MSG_BUILD_REQUEST 1098    /* workbench: build the project */
#define QESH_MSG_LOAD_1499_POU 1099    /* workbench: wParam POU reference */
#define QESH_MSG_IS_MODIFIED 1104      /* answer 1 when a document is modified */
#define QESH_MSG_CLOSE_UNMODIFIED 1105 /* close, then QeshFireCompleteEvent */
#define QESH_MSG_UPDATE_DOCUMENTS 1107 /* update all documents */
#define QESH_MSG_ACTIVATE 1108         /* editor: come to the front (the workbench's Window menu) */
#define QESH_MSG_BROWSE_INFO 1735      /* browse information (wParam, lParam of QeshBrowseInfo) */
#define QESH_MSG_BROWSE_REQUEST \
    1768 /* workbench: wParam QESH_BROWSE_*, lParam 1 when the request's file is a resource folder */
#define QESH_MSG_FIND_REPLACE 1741 /* workbench: show find/replace (wParam scope, lParam owner's native id) */
#define QESH_MSG_FIND_NEXT 1742
#define QESH_MSG_REPLACE 1743
#define QESH_MSG_REPLACE_ALL 1744
#define QESH_MSG_CODE_SETTINGS                                                            \
    1767 /* workbench: the request's file is a POU source; wParam 0 show its target and code \
            settings, 1 turn its debug information on; answer 1 when done */
#define QESH_MSG_REQUEST 2024 /* request data waiting (wParam the request code) */
#define QESH_MSG_COPYDATA 0x004A /* a data block: wParam its kind, lParam its length, text its bytes */

/* Size of the buffer in which programs fetch request data. */
#define QESH_MAX_MESSAGE 65000

typedef struct QeshNotification {
    uint32_t id;      /* to answer with QeshAnswerNotification */
    uint32_t message; /* window message number */
    int64_t wParam;
    int64_t lParam;
    int32_t needsAnswer; /* 1: the sender waits for the answer */
    char addressee[64];  /* registration name the notification is for */
    const char* text;    /* text of QeshSendMessage ("" otherwise); valid until the next poll */
} QeshNotification;

/* ---- Registration and notifications ---------------------------------- */

/* Registers the calling program under `name` (at most 63 characters); 0 when
 * another program holds the name or the service cannot be reached. `window`
 * is kept for the program and not used otherwise. */
QESH_API int32_t QeshInitExeA(const char* name, intptr_t window);
/* Gives a registration name up. */
QESH_API int32_t QeshExitExe(const char* name);
/* 1 when a program is registered under `name`. */
QESH_API int32_t QeshIsProgramRegistered(const char* name);
/* A file descriptor that is readable while notifications wait; -1 when the
 * service cannot be reached. It stays the same for the life of the process. */
QESH_API int32_t QeshGetNotifyFd(void);
/* Takes the next notification; 1 when one was taken, 0 when none waits. A
 * notification taken earlier that needs an answer and was not answered is
 * answered with 0 first. */
QESH_API int32_t QeshPollNotification(QeshNotification* out);
/* Answers a notification (the handler's result). */
QESH_API void QeshAnswerNotification(uint32_t id, int32_t result);
/* Closes the connection to the service (registrations end with it). */
QESH_API void QeshDisconnect(void);
/* Process id of the session service, 0 when not connected. */
QESH_API int32_t QeshGetServicePid(void);

/* ---- Modes ----------------------------------------------------------- */

/* Edit mode bits: 1 read-only, 2 single resource. Announced to every other
 * registered program (QESH_MSG_MODES with wParam 0). */
QESH_API int32_t QeshSetEditMode(int32_t mode);
/* Edit mode bits, test mode (1 or 0) and its simulate value. */
QESH_API int32_t QeshGetModes(int32_t* modes, int32_t* testMode, int32_t* simulate);
/* Enters (start 1) or leaves (0) test mode, simulated (1) or on real
 * targets (0); every registered program gets QESH_MSG_TEST_MODE and the
 * workbench ("Zam") QESH_MSG_DEBUGGER before entering and after leaving. */
QESH_API int32_t QeshTestMode(int32_t start, int32_t simulate);
QESH_API int32_t QeshSetAdvancedOptions(int32_t on);
QESH_API int32_t QeshIsAdvancedOptions(void);
QESH_API int32_t QeshSet1499CompositeFB(int32_t flag);
QESH_API int32_t QeshIs1499CompositeFB(void);
/* Modes that no program of this system sets: always 0. */
QESH_API int32_t QeshIsFennrickMode(void);
QESH_API int32_t QeshGetIsValidatePassword(void);
/* The open project's database path. */
QESH_API int32_t QeshSetProjectPath(const char* databasePath);
/* Enables (non-zero) or disables (0) the workbench's windows. */
QESH_API int32_t QeshEnableWorkbench(int32_t enable);
/* Asks the other programs to update their documents. */
QESH_API int32_t QeshUpdateWorkbench(void);
/* A value of section "Settings" of the workbench ini file "Tamberl.ini"
 * (found through VELMORA_TAMBERL_INI, else in the program's folder, else
 * beside this library). Read: 1 when the key exists. */
QESH_API int32_t QeshReadTamberlIniParameter(const char* key, char* buffer, int32_t size);
QESH_API int32_t QeshWriteTamberlIniParameter(const char* key, const char* text);

/* ---- Editors --------------------------------------------------------- */
/* The editor program is looked up, without regard to case, in the folder
 * named by VELMORA_QESH_EDITOR_DIR, else in the program's folder. A program
 * already registered gets QESH_MSG_OPEN_FILE instead of a second process.
 * Command line: <source path> [/readonly] [/I <instance>] [/P <n1,n2,n3,n4,n5>].
 * Passwords never go on a command line. */

QESH_API int32_t QeshEdit(int32_t language, const char* path, const char* password);
QESH_API int32_t QeshEditFB(int32_t language, const char* path, const char* resourceSourcePath,
                            const char* instance);
/* `editorName` is a language word ("SFC", "ST", "IL", "LD", "FBD", "FC") or
 * an editor program's name. */
QESH_API int32_t QeshEditPosition(const char* editorName, const char* path, int32_t p1, int32_t p2,
                                  int32_t p3, int32_t p4, int32_t p5);
/* The language word (the editor name) and the editor program of a language;
 * 0 for a language without editor. */
QESH_API int32_t QeshConvertLangToEditorName(int32_t language, char* editorName, int32_t size,
                                             char* programName, int32_t programSize);
/* Non-zero while an editor program is registered. */
QESH_API int32_t QeshIsEditorOpen(int32_t flag);
/* The editor programs registered now, their program names one a line in
 * `programs` (cut to `size`); their count. */
QESH_API int32_t QeshGetOpenEditors(char* programs, int32_t size);
/* Asks the editor program (a program, registration or language name) to
 * come to the front (QESH_MSG_ACTIVATE); 1 when it was reached. */
QESH_API int32_t QeshActivateEditor(const char* editorName);
/* Asks the editor whether it has the file open. */
QESH_API int32_t QeshIsFileOpen(const char* path, const char* editorName);
QESH_API int32_t QeshSaveAllEditorDoc(int32_t flag);
QESH_API int32_t QeshSaveFiles(int32_t flag);
/* Closes every editor program (QESH_MSG_CLOSE, waiting for each). */
QESH_API int32_t QeshCloseAllEditors(int32_t flag);
/* Closes the editor programs without modified documents; 0 when an editor
 * cannot take the request now (the caller stops its own closing). */
QESH_API int32_t QeshCloseUnmodifiedEditors(int32_t flag);
/* Non-zero when the POU source file exists. */
QESH_API int32_t QeshExistFBPath(const char* path);
/* The search direction of QeshFindReplaceSendToActiveApp: forward, and
 * from the top of the POU rather than from its selection. */
#define QESH_FIND_FORWARD 0x1
#define QESH_FIND_FROM_START 0x10000
/* Hands a find (1742), replace (1743) or replace-all (1744) request to the
 * editor of the language that has the file open (opened first when `open`
 * is set); the editor's answer, 0 when no editor has the file. */
QESH_API int32_t QeshFindReplaceSendToActiveApp(int32_t language, const char* path, int32_t code,
                                                const char* find, const char* replace,
                                                int32_t matchCase, int32_t wholeWord,
                                                int32_t forward, int32_t open);

/* ---- Requests between programs --------------------------------------- */

/* Stores `length` bytes (at most QESH_MAX_MESSAGE) for the program registered
 * as `addressee` and notifies it (QESH_MSG_REQUEST, wParam `code`); waits
 * until the addressee answers or calls QeshFireCompleteEvent, and gives its
 * answer (1 after QeshFireCompleteEvent). 0 when no program has that name or
 * it went away. When the addressee itself waits for an answer, the data is
 * stored and queued for it and the result is 1 at once. */
QESH_API int32_t QeshPutMessage(int32_t code, const void* data, int32_t length,
                                const char* addressee);
/* Copies the data of the request being handled when it is addressed to
 * `receiver` and fits in `capacity` bytes (the rest of the buffer is zeroed);
 * `length` gets the data's length. 0 otherwise. */
QESH_API int32_t QeshGetMessage(void* buffer, int32_t capacity, int32_t* length,
                                const char* receiver);
/* Sends window message `message` with `wParam` and `text` to the workbench
 * ("Zam") and gives its answer; 0 when it is not registered. The receiver
 * reads `text` from its notification or with QeshGetFileName. */
QESH_API int32_t QeshSendMessage(uint32_t message, int32_t wParam, const char* text);
/* Hands the data block `data` (`length` bytes, at most 4096, a text line
 * of a tool such as the generation-3 make tool) with its kind to the program
 * registered as `addressee`, which gets it as QESH_MSG_COPYDATA, and gives
 * its answer; 0 when the block is refused or the program is not registered. */
QESH_API int32_t QeshCopyData(const char* addressee, uint32_t dataKind, const void* data,
                              int32_t length);
/* Releases the program that waits for the end of the request being handled
 * by the registration `name`. */
QESH_API int32_t QeshFireCompleteEvent(const char* name);
QESH_API int32_t QeshGetFileName(char* buffer, int32_t size);
QESH_API int32_t QeshGetParam(char* buffer, int32_t size);
QESH_API int32_t QeshGetParam2(char* buffer, int32_t size);
QESH_API int32_t QeshGetPosition(int32_t* p1, int32_t* p2, int32_t* p3, int32_t* p4, int32_t* p5);
QESH_API int32_t QeshGetSearchReplaceStrings(char* find, int32_t findSize, char* replace,
                                             int32_t replaceSize);
/* Splits "<project folder>\<configuration>\<resource>\<POU>[.stf]" (either
 * separator; a "::" suffix is ignored); 0 when the path has fewer parts. */
QESH_API int32_t QeshSplitFileName(const char* path, char* folder, int32_t folderSize,
                                   char* configuration, int32_t configurationSize, char* resource,
                                   int32_t resourceSize, char* pou, int32_t pouSize);
/* Nothing in this system reports downloads through the services library:
 * 0 and an empty text. */
QESH_API int32_t QeshGetDownloadedResNum(void);
QESH_API int32_t QeshGetDownloadedPath(char* buffer, int32_t size);

/* ---- Notices to the workbench and the other programs ------------------- */

QESH_API int32_t QeshUpdateResource(int32_t resource);
QESH_API int32_t QeshUpdateResource2(int32_t resource, const char* resourceFolder);
QESH_API int32_t QeshNotifyVSCPOUModified(int32_t pou);
QESH_API int32_t QeshNotifyVSCResourceModified(int32_t resource);
QESH_API int32_t QeshDescriptionChange(const char* path);
QESH_API int32_t QeshAdd1499ProgramInResourceTree(int32_t program);
/* Asks the workbench to build the open project (QESH_MSG_BUILD_REQUEST with
 * `a` and `b`) without waiting for it: the build's end reaches every program
 * as QESH_MSG_BUILD_STATE. 1 when the workbench got the request, 0 when no
 * workbench is registered. */
QESH_API int32_t QeshBuildCurrentProject(int32_t a, int32_t b);
// The workbench shows the target and code settings of the POU whose source
// is `path`; 1 when it did, 0 when it could not (or no workbench runs).
QESH_API int32_t QeshTargetCode(const char* path);
// The workbench turns debug information on for that POU (its next build
// generates it); 1 when it did.
QESH_API int32_t QeshGenerateDebugInfo(const char* path);
QESH_API int32_t QeshRefreshConfig(const char* projectFolder, const char* configuration,
                                   int32_t reserved, int32_t oldTarget, int32_t newTarget);
QESH_API int32_t QeshNotifyTovThreadStateChange(int32_t kind, int32_t state, int32_t warnings,
                                                int32_t errors);
/* The workbench's find/replace dialog opens on the POU named (scope 0
 * project to 3 POU, the proposed text) over the window `owner`: the native id
 * of the caller's top-level window (QWidget::winId), 0 for none. */
QESH_API int32_t QeshShowFindReplaceDialog(const char* projectFolder, const char* configuration,
                                           const char* resource, const char* pou, const char* text,
                                           int32_t scope, intptr_t owner);

/* ---- Browser and tools ------------------------------------------------ */
/* The browser window lives in the workbench: these calls hand their request
 * to it (message QESH_MSG_BROWSE_REQUEST, the folder as the request's file)
 * and answer 1 when it got the request, 0 without a workbench. `flag` not 0:
 * the folder is a resource's folder, browsed alone; 0: the project folder.
 * Browse opens the window shown; StartHidden opens it hidden and browses
 * (the hidden window closes when its browse ends); Update browses again
 * (hidden when no window is open); UpdateStop ends a running browse. */
enum { QESH_BROWSE_SHOW = 0, QESH_BROWSE_HIDDEN = 1, QESH_BROWSE_UPDATE = 2, QESH_BROWSE_STOP = 3 };
QESH_API int32_t QeshBrowse(const char* folder, int32_t flag);
QESH_API int32_t QeshBrowseStartHidden(const char* folder, int32_t flag);
QESH_API int32_t QeshBrowseUpdate(const char* folder, int32_t flag);
QESH_API int32_t QeshBrowseUpdateStop(void);
/* Non-zero while a browser window is registered ("YUL"). */
QESH_API int32_t QeshIsBrowserOpen(int32_t flag);
/* The browser reports the start (1, 0) and end (0, status) of a browse to
 * every program, its own included (the browser window of the workbench). */
QESH_API int32_t QeshBrowseInfo(int32_t wParam, int32_t lParam);
/* The events viewer is a program this system does not have: these calls
 * start nothing and answer 0. */
QESH_API int32_t QeshIsEventsViewerOpen(int32_t flag);
QESH_API int32_t QeshEventsLogger(const char* projectFolder);
QESH_API int32_t QeshEventsViewer(const char* projectFolder);
/* Starts the dictionary exchange tool "Ferrun" with the argument
 * "<project folder>/PrjLibrary.mdb,<mode>,<flag>"; its process id (a child
 * of the caller, which reaps it) or 0. */
QESH_API int32_t QeshFerrunVariables(const char* projectFolder, const char* mode,
                                     int32_t advancedOptions);

/* ---- Entered attributes ------------------------------------------------ */
/* Passwords entered in the session and the access they give (status), per
 * project, per resource and per POU (keyed by library and reference). The
 * getters return non-zero when an entry exists; outputs stay untouched
 * otherwise. */

QESH_API int32_t QeshSetProjectEnteredAttributes(const char* password, int32_t status);
QESH_API int32_t QeshGetProjectEnteredAttributes(char* password, int32_t size, int32_t* status);
QESH_API int32_t QeshFreeProjectEnteredAttributes(void);
QESH_API int32_t QeshSetResourceEnteredAttributes(int32_t library, int32_t resource,
                                                  const char* password, const char* second,
                                                  int32_t status);
QESH_API int32_t QeshGetResourceEnteredAttributes(int32_t library, int32_t resource, char* password,
                                                  int32_t size, char* second, int32_t secondSize,
                                                  int32_t* status);
QESH_API int32_t QeshFreeResourceEnteredAttributes(int32_t library, int32_t resource);
QESH_API int32_t QeshSetPOUEnteredAttributes(int32_t library, int32_t pou, const char* password,
                                             int32_t status);
QESH_API int32_t QeshGetPOUEnteredAttributes(int32_t library, int32_t pou, char* password,
                                             int32_t size, int32_t* status);
QESH_API int32_t QeshFreePOUEnteredAttributes(int32_t library, int32_t pou);
/* Sets many entries at once (kind 0 project, 1 resource, 2 POU; `second`
 * may be null): what the setters above do one by one, in that order. The
 * number of entries set. */
typedef struct QeshEnteredAttribute {
    int32_t kind;
    int32_t library;
    int32_t reference;
    const char* password;
    const char* second;
    int32_t status;
} QeshEnteredAttribute;
QESH_API int32_t QeshSetEnteredAttributesList(const QeshEnteredAttribute* entries, int32_t count);
/* Confirms the password of a protected POU source: non-zero when the
 * project folder holds "<configuration>/<resource>/<POU>.stf" and the
 * password is not empty. */
QESH_API int32_t QeshIsValidPOUSourcePassword(const char* projectFolder, const char* protection,
                                              const char* configuration, const char* resource,
                                              const char* pou, const char* password);

#ifdef __cplusplus
}
#endif
