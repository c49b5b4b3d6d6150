#pragma once
// The two streams of the flow-chart text: the POU source file (protected
// stream; every line end reaches the disk as CR LF) and the memory text of
// the clipboard and of undo (line ends LF).
#include <cstdint>
#include <string>

#include "shared/protect/QzCCryptFile.h"

// The text operations both streams offer. Every operation writes LF where a
// line ends; the stream decides what reaches its medium.
class Orkfc_CTextOut {
public:
    virtual ~Orkfc_CTextOut() = default;

    void WriteLine(const std::string& text) { Put(text + "\n"); }
    void WriteNewLines(int count) {
        for (int i = 0; i < count; ++i) Put("\n");
    }
    void WriteKey(const std::string& key) { Put(key + "="); }
    void WriteInt(int value) { Put(std::to_string(value) + "\n"); }
    void WritePair(int first, int second) { Put(std::to_string(first) + "," + std::to_string(second) + "\n"); }
    // CR LF pairs become backslash and "n"; lone CR or LF stay.
    void WriteEscaped(const std::string& text);
    void WriteInfoHeader(const std::string& kind) { WriteLine("#info= " + kind); }
    // The text cut at CR LF pairs, one line each (":" before each when
    // withColon is set, and then a line end first).
    void WriteLines(const std::string& text, bool withColon);
    void WriteKeyInt(const std::string& key, int value) {
        WriteKey(key);
        WriteInt(value);
    }
    void WriteKeyPair(const std::string& key, int first, int second) {
        WriteKey(key);
        WritePair(first, second);
    }
    void WriteKeyEscaped(const std::string& key, const std::string& text) {
        WriteKey(key);
        WriteEscaped(text);
    }
    void WriteKeyLines(const std::string& key, const std::string& text, bool withColon) {
        WriteKey(key);
        WriteLines(text, withColon);
    }

protected:
    virtual void Put(const std::string& text) = 0;
};

// Memory text: the bytes as written.
class Orkfc_CMemFile : public Orkfc_CTextOut {
public:
    // Appends the bytes unchanged.
    void WriteText(const std::string& text) { data_ += text; }
    // The next line without its end (LF or CR ends it); 1 when a line end was
    // met, 0 at the end of the data with what was read before it. Lines of
    // any length are read whole.
    int ReadLine(std::string& line);
    void SeekToBegin() { pos_ = 0; }
    const std::string& Text() const { return data_; }
    bool IsEmpty() const { return data_.empty(); }

protected:
    void Put(const std::string& text) override { data_ += text; }

private:
    std::string data_;
    size_t pos_ = 0;
};

// The POU source file: a protected POU file stream with the text operations.
class Orkfc_CFile : public QzC_CCryptFile, public Orkfc_CTextOut {
public:
    ~Orkfc_CFile() override = default;

protected:
    void Put(const std::string& text) override { WriteString(text); }
};
