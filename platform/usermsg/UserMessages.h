#pragma once
// Message boxes and questions go through an interface that the program
// supplies: dialogs in windowed programs, standard error in tools, a
// collector in tests. A library never opens a window itself and nothing here
// blocks. The flag and answer values are those of the platform's message box.
#include <cstdint>
#include <string>
#include <vector>

namespace plat::usermsg {

// Buttons.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_RETRYCANCEL = 0x5;
constexpr uint32_t MB_TYPEMASK = 0xF;
// Icons.
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONSTOP = MB_ICONERROR;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_ICONMASK = 0xF0;
// Default button.
constexpr uint32_t MB_DEFBUTTON1 = 0x000;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;
constexpr uint32_t MB_DEFBUTTON3 = 0x200;
constexpr uint32_t MB_DEFMASK = 0xF00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IUserMessages {
public:
    virtual ~IUserMessages() = default;
    // Shows a message or asks a question; returns one of the ID* answers.
    virtual int Show(const std::string& text, const std::string& caption, uint32_t flags) = 0;
    // Shows a message that asks nothing, from any thread, without waiting for
    // it to be read: a windowed program queues it to its window thread. The
    // default shows it at once.
    virtual void Post(const std::string& text, const std::string& caption, uint32_t flags) {
        Show(text, caption, flags);
    }
};

// The answer a non-interactive sink gives: the default button of `flags`.
int DefaultAnswer(uint32_t flags);

// Writes to standard error and answers the default button.
class StderrMessages : public IUserMessages {
public:
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override;
};

// Collects every message; answers from a script of answers, then the default
// button. For tests.
class CollectingMessages : public IUserMessages {
public:
    struct Entry {
        std::string text;
        std::string caption;
        uint32_t flags;
    };
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override;
    void ScriptAnswers(std::vector<int> answers) {
        answers_ = std::move(answers);
        next_ = 0;
    }
    const std::vector<Entry>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    std::vector<int> answers_;
    size_t next_ = 0;
};

// The process-wide sink (StderrMessages until a program sets its own). The
// sink is not owned; pass nullptr to return to the default. Sink() gives the
// calling thread's own sink when one is installed (ScopedThreadSink).
void SetSink(IUserMessages* sink);
IUserMessages& Sink();

// Shows a message through the process-wide sink.
int MessageBox(const std::string& text, const std::string& caption = "Velmora",
               uint32_t flags = MB_OK);

// Shows a message with an OK button through the process-wide sink without
// waiting for it to be read (IUserMessages::Post).
void Notify(const std::string& text, const std::string& caption, uint32_t flags = MB_OK);

// Installs a sink for the life of a scope (tests).
class ScopedSink {
public:
    explicit ScopedSink(IUserMessages* sink);
    ~ScopedSink();

private:
    IUserMessages* previous_;
};

// Installs a sink for the calling thread only, for the life of a scope: what
// that thread shows goes there instead of the process-wide sink. A worker
// that must never wait for a person (a build) collects its messages this way
// and reports them through its own output.
class ScopedThreadSink {
public:
    explicit ScopedThreadSink(IUserMessages* sink);
    ~ScopedThreadSink();
    ScopedThreadSink(const ScopedThreadSink&) = delete;
    ScopedThreadSink& operator=(const ScopedThreadSink&) = delete;

private:
    IUserMessages* previous_;
};

}  // namespace plat::usermsg
