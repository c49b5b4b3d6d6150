/*
 * Cuts or escapes text at its CR LF pairs and hands the result to Put in one piece, and reads
 * memory text back line by line from a moving position.
 */
#include "editors/fc/model/Orkfc_Streams.h"

void Orkfc_CTextOut::WriteEscaped(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    out += '\n';
    Put(out);
}

void Orkfc_CTextOut::WriteLines(const std::string& text, bool withColon) {
    std::string out;
    if (withColon) out += '\n';
    size_t pos = 0;
    // A CR LF at the very end adds no empty line. With colons "a\r\nb" becomes "\n:a\n:b\n", and
    // empty text becomes a single line end.
    while (pos < text.size()) {
        size_t p = text.find("\r\n", pos);
        size_t end = p == std::string::npos ? text.size() : p;
        if (withColon) out += ':';
        out.append(text, pos, end - pos);
        out += '\n';
        pos = p == std::string::npos ? text.size() : p + 2;
    }
    Put(out);
}

int Orkfc_CMemFile::ReadLine(std::string& line) {
    line.clear();
    while (pos_ < data_.size()) {
        char c = data_[pos_++];
        if (c == '\n' || c == '\r') return 1;
        line += c;
    }
    return 0;
}
