// Yonpath: run once by the installer, with the rights to write the machine's
// registry, before the product is installed. It takes no arguments; it says
// on standard error what it could not record and ends with a failure code.
#include <cstdio>
#include <string>

#include "install/preinstall/Yonpath.h"

int main() {
    std::string why;
    const yonpath::ExitCode code = yonpath::RecordSharedFolders(why);
    if (code != yonpath::kWritten) std::fprintf(stderr, "Yonpath: %s\n", why.c_str());
    return code;
}
