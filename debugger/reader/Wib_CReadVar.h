#pragma once
// The variable reader: watches target variables for one window of an editor
// or tool (and, through the plain entry points, for the HMI data server).
// Each variable is linked at the target data server through the reader's
// own variable list; the server's value changes arrive on the list's
// callback thread, are queued as change entries, and the owner window is
// told (WIB_MSG_READVAR_CHANGED). The owner then takes the entries one by
// one with their values formatted for display. The reader also reads a
// value on demand, forces one through the write dialogs, turns error codes
// into texts for its message window and writes a trace line per operation
// into "Debug.txt" of the resource folder when that file exists.
//
// Keys are the configuration, resource and name joined by ":" in upper
// case. A name may carry its POU after "@": it goes to the server as it is,
// and every name handed out is cut before the "@" (the rest is the POU).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "debugger/link/Qip_VariablesList.h"
#include "debugger/plain/CConversion.h"
#include "debugger/plain/Wib_CDataVar.h"
#include "debugger/reader/Wib_CVarChange.h"
#include "debugger/reader/Wib_IReadVarWindow.h"

// Base type codes of the reader's variables.
enum Wib_EVarType : uint16_t {
    WIB_TYPE_BOOL = 1,
    WIB_TYPE_SINT = 2,
    WIB_TYPE_DINT = 3,
    WIB_TYPE_REAL = 4,
    WIB_TYPE_TIME = 5,
    WIB_TYPE_STRING = 6,
    WIB_TYPE_INT = 7,
    WIB_TYPE_LINT = 8,
    WIB_TYPE_USINT = 9,
    WIB_TYPE_UINT = 10,
    WIB_TYPE_UDINT = 11,
    WIB_TYPE_ULINT = 12,
    WIB_TYPE_DATE = 13,
    WIB_TYPE_LREAL = 14,
    WIB_TYPE_SIGNED_A = 15,  // handled as a signed 32-bit integer
    WIB_TYPE_SIGNED_B = 16,  // handled as a signed 32-bit integer
    WIB_TYPE_UNSIGNED_32 = 17,
    WIB_TYPE_UNSIGNED_64 = 18,
};


// The reader's variable list; a change's item is read under its event lock,
// so that the owner's adds and removes do not move it meanwhile.
class Wib_CReadVarList : public Qip_VariablesList {
public:
    template <class F>
    auto UnderEventLock(F&& f) {
        std::lock_guard<std::recursive_mutex> hold(m_eventLock);
        return f();
    }
};

class Wib_CReadVar : public Qip_Callback, public CConversion {
public:
    Wib_CReadVar();
    ~Wib_CReadVar() override;
    Wib_CReadVar(const Wib_CReadVar&) = delete;
    Wib_CReadVar& operator=(const Wib_CReadVar&) = delete;

    // Keeps the owner window (told of changes), the project path and the
    // message window (told of errors); either window may be null. 1.
    int InitRead(Wib_IReadVarWindow* owner, const std::string& projectPath,
                 Wib_IReadVarWindow* messages);
    // Links the variable; 1 added, 0 failed. The POU and the long are not
    // used.
    int AddVarInList(const std::string& name, const std::string& resource,
                     const std::string& configuration, const std::string& pou, int32_t unused,
                     uint16_t ioFlag);
    // Links the name and its physical twin "__PHY_" + name as I/O variables.
    int AddIOVarInList(const std::string& name, const std::string& resource,
                       const std::string& configuration, int32_t unused);
    void RemoveVar(const std::string& configuration, const std::string& resource,
                   const std::string& name);
    // The variables whose link failed (the resource has no code on the
    // target yet, or other code than the build's: the normal case of a
    // window opened before its program was downloaded) are linked again,
    // each once; every one linked now is read and its value queued for the
    // owner as a change. The number linked. Called by the owner while it
    // watches, so that a window shows live values once the code arrives.
    // After the server connection broke (the data server left), every
    // variable is linked anew once a data server answers again.
    int LinkPending();
    bool HasPending() const { return !m_pending.empty(); }
    // Unlinks everything and starts afresh with a new variable list; pending
    // changes stay. 1, or 0 when the server connection broke (the reader
    // then keeps its variables until it goes).
    int RemoveAllVar();
    // Request 0x800A; both texts formatted by the variable's type. 1 read, 0
    // unknown variable or failed.
    int ReadVarValue(const std::string& configuration, const std::string& resource,
                     const std::string& name, std::string& value, std::string& physical);
    // Opens the write dialog of the variable under a wait cursor; 1, or 0
    // when the variable is unknown, its value cannot be read or the lock,
    // unlock or write the person chose failed (GetForceError says why). The
    // names TRUE and FALSE are constants: nothing is done.
    int ForceVarValue(const std::string& configuration, const std::string& resource,
                      const std::string& name, int lockA, int lockB, int lockC, int lockD,
                      int useGivenValue, std::string value);
    // Why the last ForceVarValue answered 0: the target's error text of a
    // failed lock, unlock or write; empty after a success, or when the
    // variable was not found or its value not read.
    const std::string& GetForceError() const { return m_strForceError; }
    // The line a caller shows when ForceVarValue answered 0 for `name` of
    // `resource`: the failed request's error, else that the value could not
    // be read.
    std::string ForceFailureText(const std::string& name, const std::string& resource) const;
    static std::string UnreadableToWriteText(const std::string& name, const std::string& resource);
    // The display base (10, or 16 for hexadecimal integers) and the digits
    // after the point of REAL and LREAL values (0: scientific notation);
    // every numeric variable is read again and queued.
    void PutFormatValue(uint16_t base, uint16_t decimals);
    // The format alone (the plain entry points re-read nothing).
    void PutFormat(uint16_t base, uint16_t decimals) {
        m_wBase = base;
        m_wDecimals = decimals;
    }

    // Parts of the oldest change entry, formatted; empty texts when none is
    // pending. Each getter marks its part taken: the entry goes once value
    // and name are taken (GetValue, GetVarName), or value, name and POU
    // (GetPhysicalValue, which gives the value too, and GetPouName).
    // GetChangeDataVar takes value and name and removes the entry when its
    // POU was taken; GetVarChange takes the entry whole (0; the outputs stay
    // as they were when none is pending).
    std::string GetValue();
    std::string GetPhysicalValue();
    std::string GetVarName();
    std::string GetPouName();
    void GetChangeDataVar(std::string& configuration, std::string& resource, std::string& name,
                          std::string& value);
    int GetVarChange(std::string& name, std::string& value, std::string& pou,
                     std::string& physical);
    int GetVarChange(std::string& name, std::string& value, std::string& pou, std::string& resource,
                     std::string& configuration, std::string& physical);
    // The oldest change entry taken off the list (nullptr when none).
    std::unique_ptr<Wib_CVarChange> TakeOldestChange();
    // The entry's value and physical value formatted for display.
    void FormatChange(const Wib_CVarChange& change, std::string& value, std::string& physical);

    // Configuration and resource of the last change received.
    std::string GetConfName();
    std::string GetResName();
    Qip_VariablesList* GetVarList() { return m_pVarList.get(); }
    int GetFlagCallBack() const { return m_bCallbackActive; }
    void PutFlagCallBack(int flag) { m_bCallbackActive = flag; }

    int IsHexValue(const std::string& text) const;
    int IsOctValue(const std::string& text) const;
    int IsBinValue(const std::string& text) const;
    // The item id of the key, -1 when unknown.
    int32_t FindIdOfVar(const std::string& key);
    // The record of the key (the plain entry points keep their user value
    // there); nullptr when unknown.
    Wib_CDataVar* FindDataVar(const std::string& key);
    static std::string MakeKey(const std::string& configuration, const std::string& resource,
                               const std::string& name);
    // The name without its POU part, and the POU part.
    static std::string NameOf(const std::string& name);
    static std::string PouOf(const std::string& name);

    // The text of `code` in the message file; 1 found, 0 not.
    int FindQipError(int32_t code, std::string& text);
    // Tells the message window the error text of `code` for `name`, led by
    // the numbered text `messageId`; the text.
    std::string ReadVarError(int32_t code, const std::string& name, int32_t messageId);
    void TraceDebug(const std::string& function, const std::string& text);
    void QipCallback(int32_t userId, int32_t eventKind) override;

    // Whether the server connection broke under the reader.
    bool LinkBroken() const { return m_bLinkBroken; }
    // After the server connection broke (the data server left): once a data
    // server answers, a new variable list takes the broken one's place. With
    // `keepVariables` every variable linked before waits to be linked again
    // by LinkPending; without, the reader forgets them and the caller links
    // anew. False while the link is whole or no server answers.
    bool RenewBrokenLink(bool keepVariables);

protected:
    void _ActiveCallBack();
    static std::string _AddPrefixToIOVar(const std::string& name);
    // Links the variable under the next item id (configuration and resource
    // in upper case); its status, and its type.
    int32_t _AddVarInQipList(const std::string& configuration, const std::string& resource,
                             const std::string& name, uint16_t& type);
    // _AddVarInQipList, then the record; the status.
    int32_t _AddOne(const std::string& name, const std::string& resource,
                    const std::string& configuration, uint16_t ioFlag);
    bool _OpenErrFile();
    void _CloseErrFile();
    // Opens the trace file for appending, never creating it.
    bool _OpenDebugFile();
    static uint16_t _ConvertTypeTargetToBase(int32_t targetType);
    static std::string _ConvertWTypeToStrType(uint16_t type);
    void _FillMapDataVar(const std::string& name, const std::string& resource,
                         const std::string& configuration, uint16_t type, uint16_t ioFlag);
    // 1 with the key's type, I/O flag and item id; 0 when unknown.
    int _FindVarToForce(const std::string& key, uint16_t& type, uint16_t& ioFlag, int32_t& itemId);
    int32_t _GetValueFromQip(int32_t itemId, uint16_t type, std::string& value,
                             std::string& physical);
    void _DeleteDataVar(const std::string& key);
    void _DeleteAllDataVar();
    std::string _FormatVarValue(const std::string& configuration, const std::string& resource,
                                const std::string& name, const std::string& value);
    std::string _FormatVariableValue(const std::string& value, uint16_t type) const;
    std::string _FormatRealValue(const std::string& value) const;
    std::string _FormatLRealValue(const std::string& value) const;
    bool _Write(const std::string& key, const std::string& name, uint16_t type,
                const std::string& typeText, const std::string& value, bool device, int lockA,
                int lockB, int lockC, int lockD);
    bool _WriteVar(const std::string& key, const std::string& name, uint16_t type,
                   const std::string& typeText, const std::string& value, int lockA, int lockB,
                   int lockC, int lockD);
    bool _WriteDeviceVar(const std::string& key, const std::string& name, uint16_t type,
                         const std::string& typeText, const std::string& value, int lockA);
    bool _WriteBindingVar(const std::string& key, const std::string& name,
                          const std::string& typeName, const std::string& typeText,
                          const std::string& value);
    bool _WriteDeviceBindingVar(const std::string& key, const std::string& name,
                                const std::string& typeName, const std::string& typeText,
                                const std::string& value);

    // The text a value dialog sends for what the person entered: with
    // display base 16 an integer is read as hexadecimal, and in the write
    // dialog a based literal ("16#", "8#", "2#") becomes decimal.
    std::string _DecimalTextToWrite(const Wib_SWriteDialog& dialog, std::string text) const;

private:
    // Asks the dialog and sends what the person chose; false when the
    // request failed (m_strForceError says why), true when it went or the
    // person cancelled.
    bool _AskAndWrite(const Wib_SWriteDialog& dialog);
    void _AppendChange(std::unique_ptr<Wib_CVarChange> change);
    void _NotifyOwner();
    void _TellMessageWindow(const std::string& text);
    void _DeactivateCallBack();
    void _NewVarList();
    // The oldest entry formatted, with `take` deciding which flags it gets
    // and whether it goes (under the lock).
    template <class Take>
    bool _LookAtOldest(Take&& take);
    // What a single getter gives of the oldest entry.
    enum class ChangePart { Value, Physical, Name, Pou };
    std::string _TakePart(ChangePart part);

    // A variable whose link failed, kept for LinkPending.
    struct Pending {
        std::string name, resource, configuration;
        uint16_t ioFlag = 0;
        bool io = false;  // added with AddIOVarInList
    };
    void _KeepPending(const Pending& pending);
    // The record's value read now and queued for the owner; false when the
    // read failed.
    bool _QueueCurrentValue(const Wib_CDataVar& record);

    std::vector<Pending> m_pending;
    int m_bCallbackPending = 1;
    int m_bErrFileOpen = 0;
    std::atomic<int> m_bLinkBroken{0};  // set on the callback thread
    std::string m_strLastConf, m_strLastRes, m_strLastName, m_strLastValue, m_strLastPhysical;
    std::string m_strProjectPath;
    std::string m_strForceError;
    // The name of the last ForceVarValue and its declared spelling.
    std::string m_strForcedName, m_strForcedShown;
    std::string m_strDebugFile;
    Wib_IReadVarWindow* m_pOwner = nullptr;
    std::unique_ptr<Wib_CReadVarList> m_pVarList;
    std::atomic<int32_t> m_lNextItemId{0};  // read on the callback thread
    std::unique_ptr<std::ifstream> m_pErrFile;
    FILE* m_pDebugFile = nullptr;
    std::atomic<int> m_bCallbackActive{0};  // cleared on the callback thread
    uint16_t m_wBase = 10;
    uint16_t m_wDecimals = 1;
    std::map<std::string, std::unique_ptr<Wib_CDataVar>> m_mapDataVar;
    Wib_IReadVarWindow* m_pMessages = nullptr;
    std::list<std::unique_ptr<Wib_CVarChange>> m_listChanges;
    int m_nErrFileUsers = 0;
    std::recursive_mutex m_lock;     // the change list and the last change
    std::recursive_mutex m_errLock;  // the message file (errors come on both threads)
};
