// The import through the import library, element kind by element kind.
#include "tools/kwup/Kwup_ImportRun.h"

#include "tools/kwup/Kwup_Language.h"

#include <algorithm>

void Kwup_SplitResourceEntry(const std::string& entry, std::string* configuration, std::string* resource) {
    const size_t open = entry.rfind('(');
    std::string c = open == std::string::npos ? std::string() : entry.substr(open + 1);
    std::string r = open == std::string::npos ? entry : entry.substr(0, open);
    std::erase(c, ')');
    std::erase(r, ' ');
    if (configuration) *configuration = c;
    if (resource) *resource = r;
}

Kwup_CImportResult Kwup_RunImport(const Kwup_SJalEntries& jal, Kwup_SImportJob& job,
                                  const std::function<void(const std::string&)>& log, Kwup_SJalEntries::LogFn jalLog) {
    Kwup_CImportResult result;
    const char* folder = job.projectFolder.c_str();
    const char* settings = job.settingsFolder.c_str();
    std::string tree;
    long value = 0;
    const int32_t backup = job.backupFirst ? 1 : 0;
    if (!job.exchangeFile) {
        result.Add(jal.importResourceWithName
                       ? jal.importResourceWithName(job.file.c_str(), folder, job.connection.c_str(),
                                                    job.resourceName.c_str(), job.resourceNumber, backup,
                                                    &job.results[0], &job.results[1], &job.results[2], jalLog, nullptr)
                       : 0);
    } else {
        log(Kwup_Text(4485, "Starting import."));
        const std::string name = job.names.empty() ? std::string() : job.names.back();
        const std::string file = job.fileNames.empty() ? std::string() : job.fileNames.back();
        const int32_t overwrite = !job.overwrite.empty() && job.overwrite.front() == "TRUE" ? 1 : 0;
        std::string configuration, resource;
        Kwup_SplitResourceEntry(job.destination, &configuration, &resource);
        switch (job.elementKind) {
            case 0:
                result.Add(jal.importProject ? jal.importProject(file.c_str(), folder, settings, &tree, 0, backup,
                                                                 job.window, nullptr)
                                             : 0);
                break;
            case 1:
                result.Add(jal.importConfig ? jal.importConfig(file.c_str(), folder, settings, &tree, name.c_str(),
                                                               &value, backup, overwrite, job.window, nullptr,
                                                               job.configurations, job.resources, job.pous)
                                            : 0);
                break;
            case 2:
                result.Add(jal.importResource
                               ? jal.importResource(file.c_str(), folder, settings, &tree, job.destination.c_str(),
                                                    name.c_str(), &value, backup, overwrite, job.window, nullptr,
                                                    job.configurations, job.resources, job.pous)
                               : 0);
                break;
            case 3: {
                const size_t n = std::min({job.names.size(), job.fileNames.size(), job.overwrite.size()});
                for (size_t i = 0; i < n; ++i)
                    result.Add(jal.importPou ? jal.importPou(job.fileNames[i].c_str(), folder, settings, &tree,
                                                             configuration.c_str(), resource.c_str(),
                                                             job.names[i].c_str(), &value, backup,
                                                             job.overwrite[i] == "TRUE" ? 1 : 0, job.window, nullptr,
                                                             job.configurations, job.resources, job.pous)
                                             : 0);
                if (job.names.size() > 1)
                    log(result.Succeeded() ? Kwup_Text(4501, "Multiples POUs Import completed successfully.")
                                           : Kwup_Text(4502, "Multiples POUs Import failed, at least one POU have errors."));
                break;
            }
            case 4:
                result.Add(2);  // nothing to import
                break;
            default:
                result.Add(jal.importSubData ? jal.importSubData(job.elementKind & 0xFFFF, resource.c_str(),
                                                                 configuration.c_str(), file.c_str(), folder, &tree,
                                                                 job.window, nullptr)
                                             : 0);
                break;
        }
    }
    if (result.Result() == 0) log(Kwup_Text(4394, "Import failed."));
    if (result.Succeeded()) log(Kwup_Text(4393, "Import completed successfully."));
    return result;
}
