#pragma once
// The build's output: every message of a compile is one line through the
// build's output sink, in the order it was produced. The workbench turns the
// sink into its output bar; tests collect it.
#include <cstdint>
#include <string>
#include <vector>

// Line kinds as the output window knows them.
enum : int32_t {
    TOV_LINE_TEXT = 0,      // a plain line
    TOV_LINE_ERROR = 2,     // an error-list line of a compiler
    TOV_LINE_DATABASE = 3,  // a message of the compiler database interface
    TOV_LINE_BOX = 4,       // a message already in the output that the user is also shown in a
                            // warning box captioned "Build"; its text is the message alone
};

struct Tov_OutputLine {
    int32_t kind = TOV_LINE_TEXT;
    int32_t module = 0;
    int32_t number = 0;
    std::string text;  // the formatted line as the output window shows it
    std::string pou;
    int32_t line = 0;
};

class Tov_IOutputSink {
public:
    virtual ~Tov_IOutputSink() = default;
    virtual void Post(const Tov_OutputLine& line) = 0;
};

// A sink that keeps every line (tests, and callers that show lines later).
class Tov_CCollectingSink : public Tov_IOutputSink {
public:
    void Post(const Tov_OutputLine& line) override { lines.push_back(line); }
    std::vector<Tov_OutputLine> lines;
};
