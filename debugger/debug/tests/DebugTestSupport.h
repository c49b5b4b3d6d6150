/*
 * Puts the message file in place and catches the debugger's notices in memory, so tests can
 * compare them with expected lists. Constructing the recorder sets it as the debug output, and its
 * callbacks then append under one mutex, in order of arrival. Tests read copies through the
 * accessors, or hold the mutex themselves for a list without one.
 */
#pragma once
// What the debugger object's tests share: an output that records what the
// debugger tells the program's windows.
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "debugger/debug/Wib_DebugOutput.h"
#include "shared/settings/LanguageFolder.h"

namespace wib_debug_test {

// The language folder of the test's installation.
inline std::string LanguageFolder() {
    std::string folder;
    GetLanguageFolder(folder);
    return folder;
}

// The installation's message file of the debugger in the test's language
// folder.
inline void InstallMessageFile() {
    std::filesystem::create_directories(LanguageFolder());
    // Without overwrite_existing, copy_file would throw when the file is already there.
    std::filesystem::copy_file(VELMORA_SOURCE_ROOT "/shared/messages/Lang/English/PyxWib.err",
                               LanguageFolder() + "/PyxWib.err",
                               std::filesystem::copy_options::overwrite_existing);
}

class RecordingOutput : public Wib_IDebugOutput {
public:
    RecordingOutput() { Wib_SetDebugOutput(this); }
    // Resets the output to null, not to one set before this recorder.
    ~RecordingOutput() override { Wib_SetDebugOutput(nullptr); }

    void OnErrorLine(intptr_t, const std::string& line) override { Add(lines, line); }
    void OnConfigurationError(intptr_t, const std::string& configuration) override {
        Add(configurations, configuration);
    }
    void OnCommunicationBroken(intptr_t window, const std::string& line) override {
        std::lock_guard<std::mutex> hold(lock);
        // The window is kept with the line, so a test can check who was told and in what order;
        // error lines drop it.
        broken.emplace_back(window, line);
    }
    void OnLockListChanged(intptr_t window, int32_t userId) override {
        std::lock_guard<std::mutex> hold(lock);
        lockLists.emplace_back(window, userId);
    }
    void ShowMessage(intptr_t, const std::string& text) override { Add(messages, text); }
    void ClearLines() {
        std::lock_guard<std::mutex> hold(lock);
        lines.clear();
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(lock);
        return lines;
    }
    std::vector<std::pair<intptr_t, std::string>> Broken() {
        std::lock_guard<std::mutex> hold(lock);
        return broken;
    }

    // Not recursive: code holding it to read lockLists must not call Lines(), Broken() or
    // ClearLines(), which lock it again.
    std::mutex lock;
    std::vector<std::string> lines, configurations, messages;
    std::vector<std::pair<intptr_t, std::string>> broken;
    std::vector<std::pair<intptr_t, int32_t>> lockLists;

private:
    void Add(std::vector<std::string>& to, const std::string& text) {
        std::lock_guard<std::mutex> hold(lock);
        to.push_back(text);
    }
};

}  // namespace wib_debug_test
