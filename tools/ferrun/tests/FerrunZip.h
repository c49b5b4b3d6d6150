#pragma once
// Zip files written member by member for the workbook tests: what a
// workbook holds is made here, far beyond what the tool's own writer
// would write.
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ferrun::testing {

// A zip file of the members given, each what its `body` writes piece by
// piece, deflated at the best compression.
using MemberBody = std::function<bool(std::string& piece)>;
inline void WriteZip(const std::string& path, const std::vector<std::pair<std::string, MemberBody>>& members) {
    zipFile zip = zipOpen64(path.c_str(), 0);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, body] : members) {
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, 9, 1),
                  ZIP_OK);
        for (std::string piece; body(piece); piece.clear())
            zipWriteInFileInZip(zip, piece.data(), unsigned(piece.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// A member written at once.
inline MemberBody Whole(std::string text) {
    return [text = std::move(text), done = false](std::string& piece) mutable {
        if (done) return false;
        piece = text;
        return done = true;
    };
}

}  // namespace ferrun::testing
