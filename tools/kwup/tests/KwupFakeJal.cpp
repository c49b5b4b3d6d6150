// A scripted import and export library for the wizard's tests: it unpacks
// nothing (the test writes the info document) and records each import.
#include <cstdint>
#include <string>

namespace {
// Each import function below appends one line here and only KwupFakeJal_Reset empties it, so the
// lines stand in call order across a whole scenario. KwupFakeJal_Calls hands out a pointer into
// this string, which a later import or reset can invalidate; copy the text before going on.
std::string g_calls;
// Shared by the four import functions, so one scenario gives the same answer to each of them; it
// stays 1 until a reset sets another.
int32_t g_answer = 1;
}  // namespace

extern "C" {
__attribute__((visibility("default"))) const char* KwupFakeJal_Calls() { return g_calls.c_str(); }
__attribute__((visibility("default"))) void KwupFakeJal_Reset(int32_t answer) {
    g_calls.clear();
    g_answer = answer;
}
// The size test comes first because size() - 4 would wrap on a shorter name and make substr throw.
// It also asks for a character before the extension: "a.pxf" gives 1, ".PXF" alone gives 0, and so
// does the mixed case "a.Pxf".
__attribute__((visibility("default"))) int32_t Jal_GetIsPXFImportFile(const char* file) {
    const std::string name = file;
    return name.size() > 4 && (name.substr(name.size() - 4) == ".PXF" || name.substr(name.size() - 4) == ".pxf");
}
// Answers 1 whatever g_answer holds and leaves no line in the log, so a scripted failure shows up
// only in the import calls.
__attribute__((visibility("default"))) int32_t Jal_GetXMLImportInfoFile(const char*, const char*, const char*, void*) {
    return 1;
}
__attribute__((visibility("default"))) int32_t Jal_ImportXMLPOU(const char* file, const char*, const char*, void*,
                                                                const char* configuration, const char* resource,
                                                                const char* name, long*, int32_t backup,
                                                                int32_t overwrite, intptr_t, const char*, void*, void*,
                                                                void*) {
    // The line is added before the answer is given, so an import scripted to fail is recorded as
    // well. The four texts must not be null, since they are appended as C strings.
    g_calls += std::string("pou ") + file + " " + configuration + " " + resource + " " + name + " backup=" +
               std::to_string(backup) + " overwrite=" + std::to_string(overwrite) + "\n";
    return g_answer;
}
__attribute__((visibility("default"))) int32_t Jal_ImportXMLConfig(const char* file, const char*, const char*, void*,
                                                                   const char* name, long*, int32_t backup,
                                                                   int32_t overwrite, intptr_t, const char*, void*,
                                                                   void*, void*) {
    g_calls += std::string("configuration ") + file + " " + name + " backup=" + std::to_string(backup) +
               " overwrite=" + std::to_string(overwrite) + "\n";
    return g_answer;
}
__attribute__((visibility("default"))) int32_t Jal_ImportResourceWithName(
    const char* file, const char*, const char* configuration, const char* name, int32_t number, int32_t,
    int32_t* configurationOut, int32_t* resource, int32_t*, void (*log)(const char*, int32_t), const char*) {
    g_calls += std::string("resource ") + file + " " + configuration + " " + name + " " + std::to_string(number) + "\n";
    // The callback may be null, but the two results after it are written without a test, and they
    // get 4 and 9 even when the answer is a failure.
    if (log) log("Creating resource", 0);
    *configurationOut = 4;
    *resource = 9;
    return g_answer;
}
__attribute__((visibility("default"))) int32_t Jal_ImportXMLProject(const char* file, const char*, const char*, void*,
                                                                    int32_t, int32_t, intptr_t, const char*) {
    g_calls += std::string("project ") + file + "\n";
    return g_answer;
}
}
