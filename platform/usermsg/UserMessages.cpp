/*
 * Routes messages to a replaceable sink and works out an answer where nobody can be asked. A
 * message goes to the calling thread's sink if one is set, else to the process-wide one, else to
 * standard error. Sinks are held as plain pointers, so each must outlive its installation.
 */
#include "platform/usermsg/UserMessages.h"

#include <atomic>
#include <cstdio>

namespace plat::usermsg {
// One sink for the process: each library linking this code has its own copy
// of it, and inline variables make all the copies read the same ones.
namespace detail {
inline StderrMessages g_stderr;
inline std::atomic<IUserMessages*> g_sink{nullptr};
inline thread_local IUserMessages* t_sink = nullptr;
}  // namespace detail
using detail::g_sink;
using detail::g_stderr;
using detail::t_sink;

int DefaultAnswer(uint32_t flags) {
    // Rows follow the button type, columns the default button. Short rows repeat their last
    // button, so a third default still has an answer.
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},  {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},         {IDRETRY, IDCANCEL, IDCANCEL},
    };
    uint32_t type = flags & MB_TYPEMASK;
    if (type > 5) type = 0;
    uint32_t def = (flags & MB_DEFMASK) >> 8;
    if (def > 2) def = 0;
    // MB_YESNO | MB_DEFBUTTON2 is 0x104: row 4, column 1, IDNO.
    return kButtons[type][def];
}

int StderrMessages::Show(const std::string& text, const std::string& caption, uint32_t flags) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return DefaultAnswer(flags);
}

int CollectingMessages::Show(const std::string& text, const std::string& caption,
                             uint32_t flags) {
    entries_.push_back({text, caption, flags});
    if (next_ < answers_.size()) return answers_[next_++];
    return DefaultAnswer(flags);
}

void SetSink(IUserMessages* sink) { g_sink.store(sink); }

IUserMessages& Sink() {
    if (t_sink) return *t_sink;
    IUserMessages* s = g_sink.load();
    return s ? *s : g_stderr;
}

int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
    return Sink().Show(text, caption, flags);
}

void Notify(const std::string& text, const std::string& caption, uint32_t flags) {
    // Only the button bits are replaced; an icon survives, so 0x24 becomes 0x20.
    Sink().Post(text, caption, (flags & ~MB_TYPEMASK) | MB_OK);
}

// Nested scopes must end in reverse order, or an older sink is put back too early.
ScopedSink::ScopedSink(IUserMessages* sink) : previous_(g_sink.load()) { SetSink(sink); }
ScopedSink::~ScopedSink() { SetSink(previous_); }

ScopedThreadSink::ScopedThreadSink(IUserMessages* sink) : previous_(t_sink) { t_sink = sink; }
// Must run on the thread that built the object, since t_sink is separate for each thread.
ScopedThreadSink::~ScopedThreadSink() { t_sink = previous_; }

}  // namespace plat::usermsg
