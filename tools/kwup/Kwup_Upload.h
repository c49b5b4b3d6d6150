#pragma once
// The upload layer of the targets as the wizard uses it: its eight calls,
// bound by name, and the 284-byte event it hands back for each notification.
// The layer notifies the window given to Fiz_Init by a queued call of its
// invokable uploadNotify(qint64), whose argument goes back to Fiz_QueryGet.
#include <cstdint>
#include <cstring>
#include <string>

struct Kwup_SUploadEvent {
    enum Kind : int32_t { Connection = 1, FileList = 3, FileListItem = 4, Upload = 5 };
    enum Status : int32_t { Progress = 1, Done = 2, InternalError = 3, Ended = 4, TimeOut = 5 };
    unsigned char bytes[284] = {};

    int32_t Kind() const { return Int(4); }
    int32_t Status() const { return Int(8); }
    int16_t FileId() const { return static_cast<int16_t>(bytes[16] | bytes[17] << 8); }
    std::string FileName() const {
        const char* name = reinterpret_cast<const char*>(bytes + 18);
        return std::string(name, strnlen(name, 258));
    }
    uint32_t Transferred() const { return static_cast<uint32_t>(Int(20)); }
    int32_t Total() const { return Int(24); }
    int32_t NumberA() const { return Int(276); }
    int32_t NumberB() const { return Int(280); }

    void SetInt(size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
    }

private:
    int32_t Int(size_t at) const {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    }
};
static_assert(sizeof(Kwup_SUploadEvent) == 284);

struct Kwup_SFizEntries {
    using Text = const char*;
    int32_t (*init)(uint32_t* handle, intptr_t window, uint32_t version, uint32_t message) = nullptr;
    int32_t (*exit)(uint32_t handle) = nullptr;
    int32_t (*connect)(uint32_t handle, Text network, Text netParams, Text connectParams, void* context, Text password,
                       Text resourceNb) = nullptr;
    int32_t (*disconnect)(uint32_t handle, void* context) = nullptr;
    int32_t (*getList)(uint32_t handle, void* context) = nullptr;
    int32_t (*upload)(uint32_t handle, int16_t fileId, Text localPath, void* context) = nullptr;
    int32_t (*abortUpload)(uint32_t handle, int16_t fileId, void* context) = nullptr;
    int32_t (*queryGet)(uint32_t handle, Kwup_SUploadEvent* event, intptr_t parameter, void** context) = nullptr;
    bool Complete() const {
        return init && exit && connect && disconnect && getList && upload && abortUpload && queryGet;
    }
};

// The eight calls of a loaded module (any type with Entry<F>(name)); the
// result is Complete() only when the module has all of them.
template <class Module>
Kwup_SFizEntries Kwup_BindFiz(const Module& module) {
    Kwup_SFizEntries calls;
    calls.init = module.template Entry<decltype(calls.init)>("Fiz_Init");
    calls.exit = module.template Entry<decltype(calls.exit)>("Fiz_Exit");
    calls.connect = module.template Entry<decltype(calls.connect)>("Fiz_Connect");
    calls.disconnect = module.template Entry<decltype(calls.disconnect)>("Fiz_Disconnect");
    calls.getList = module.template Entry<decltype(calls.getList)>("Fiz_GetList");
    calls.upload = module.template Entry<decltype(calls.upload)>("Fiz_Upload");
    calls.abortUpload = module.template Entry<decltype(calls.abortUpload)>("Fiz_AbortUpload");
    calls.queryGet = module.template Entry<decltype(calls.queryGet)>("Fiz_QueryGet");
    return calls;
}
