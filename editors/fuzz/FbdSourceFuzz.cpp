// Fuzz target of the FBD source's graphic records: the input's lines are
// read as the document reads them (both record forms), and the records are
// formatted again as a save writes them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editors/graphic/fbd/EDFB_SourceText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<std::string> lines(1);
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == '\n') lines.emplace_back();
        else lines.back().push_back(static_cast<char>(data[i]));
    }
    EDFB_SReadResult read = EDFB_ReadRecords(lines, (data[0] & 1) != 0);
    EDFB_SSource source;
    source.pouName = "P";
    source.records = std::move(read.records);
    source.nextId = read.hasNextId ? read.nextId : 0;
    (void)EDFB_FormatSource(source);
    int32_t counter = 1;
    (void)EDFB_FormatDiagramText(source.records, counter);
    return 0;
}
