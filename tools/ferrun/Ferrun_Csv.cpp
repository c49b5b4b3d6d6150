// The comma-separated container of an exchange sheet.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/ferrun/Ferrun_Sheet.h"

namespace ferrun {

std::string CsvField(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        // A CR would end the line: it is kept in the field like the others.
        if (c == '\\' || c == '"' || c == ',' || c == '\r') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::vector<std::string> SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if ((c == ',' || c == ';') && !quoted) {
            fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\\') {
            if (i + 1 < line.size()) field += line[++i];
        } else if (c == '"') {
            quoted = !quoted;
        } else {
            field += c;
        }
    }
    fields.push_back(std::move(field));
    return fields;
}

namespace {

class CsvWriter : public SheetWriter {
public:
    explicit CsvWriter(std::FILE* file) : file_(file) {}
    ~CsvWriter() override {
        if (file_) std::fclose(file_);
    }
    void WriteHeader(const std::vector<std::string>& headers) override {
        line_.clear();
        for (const std::string& h : headers) line_ += h + ",";
        Put();
    }
    void WriteRow(const std::vector<Cell>& cells) override {
        line_.clear();
        for (const Cell& cell : cells) {
            if (cell) line_ += CsvField(*cell);
            line_ += ',';
        }
        Put();
    }
    bool Finish(std::string& error) override {
        bool ok = !failed_;
        if (std::fclose(file_) != 0) ok = false;
        file_ = nullptr;
        if (!ok) error = std::strerror(errno ? errno : EIO);
        return ok;
    }

private:
    void Put() {
        line_ += "\r\n";
        if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) failed_ = true;
    }
    std::FILE* file_;
    std::string line_;
    bool failed_ = false;
};

}  // namespace

std::unique_ptr<SheetWriter> OpenCsvWriter(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<CsvWriter>(file);
}

bool ReadCsvSheet(const std::string& path, SheetRows& rows, std::string& error, bool* utf8) {
    rows.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    if (utf8) *utf8 = CsvIsUtf8(text);
    if (text.starts_with(kUtf8Mark)) text.erase(0, kUtf8Mark.size());
    // A line ends at a carriage return, and a line feed after it belongs to
    // the line end; a lone line feed stays in the line. A file without any
    // carriage return (as editors on this system save one) has its lines end
    // at each line feed outside double quotes instead.
    const bool feedsEndLines = text.find('\r') == std::string::npos;
    bool quoted = false;
    std::string line;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            line += c;
            line += text[++i];
            pending = true;
        } else if (c == '\r' || (c == '\n' && feedsEndLines && !quoted)) {
            rows.AddRow(SplitCsvLine(line));
            line.clear();
            pending = false;
            quoted = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            if (c == '"') quoted = !quoted;
            line += c;
            pending = true;
        }
    }
    if (pending) rows.AddRow(SplitCsvLine(line));
    return true;
}

}  // namespace ferrun
