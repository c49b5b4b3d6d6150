// ruk_mkdb: build step that turns the installation content (SQL text) into
// database files, and writes the registry values of an installation.
//
//   ruk_mkdb database <file> [-D NAME=VALUE]... <sql file>...
//       Creates <file> with every table of the schema, then runs the SQL
//       files in the order given, all in one transaction. "${NAME}" in the
//       SQL is replaced by the value given with -D (an unknown name is an
//       error). The file is built under a temporary name and replaces any
//       previous <file> only when complete.
//
//   ruk_mkdb registry <folder> (<key> <value name> <text>)...
//       Writes string values into the machine-wide hive of the registry store
//       kept in <folder> (the hive is written anew).
//
// Errors go to standard error; the exit code is 1 on any failure.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/registry/Registry.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read '" + path + "'");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces every "${NAME}" by its definition.
std::string Substitute(const std::string& text, const std::map<std::string, std::string>& defs,
                       const std::string& origin) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t start = text.find("${", pos);
        if (start == std::string::npos) break;
        size_t end = text.find('}', start + 2);
        if (end == std::string::npos) throw std::runtime_error(origin + ": unclosed '${'");
        std::string name = text.substr(start + 2, end - start - 2);
        auto it = defs.find(name);
        if (it == defs.end()) throw std::runtime_error(origin + ": '${" + name + "}' is not defined");
        out.append(text, pos, start - pos);
        out += it->second;
        pos = end + 1;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

void RemoveDatabaseFiles(const std::string& path) {
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
}

int BuildDatabase(const std::vector<std::string>& args) {
    if (args.empty()) throw std::runtime_error("database: no file given");
    const std::string target = args[0];
    std::map<std::string, std::string> defs;
    std::vector<std::string> scripts;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-D") {
            if (++i >= args.size()) throw std::runtime_error("-D needs NAME=VALUE");
            const std::string& def = args[i];
            size_t eq = def.find('=');
            if (eq == std::string::npos || eq == 0) throw std::runtime_error("-D needs NAME=VALUE, not '" + def + "'");
            defs[def.substr(0, eq)] = def.substr(eq + 1);
        } else {
            scripts.push_back(args[i]);
        }
    }

    const std::string folder = plat::paths::DirName(target);
    if (!folder.empty() && !plat::paths::CreateDirectories(folder))
        throw std::runtime_error("cannot create the folder '" + folder + "'");
    const std::string temp = target + ".building";
    RemoveDatabaseFiles(temp);
    try {
        dao::Database db;
        db.Create(temp);
        dao::Transaction transaction(db);
        for (const auto& script : dao::BuiltinTableScripts()) {
            try {
                db.Execute(script.sql);
            } catch (const dao::Exception& e) {
                throw std::runtime_error("schema '" + script.family + "': " + e.Description());
            }
        }
        for (const auto& path : scripts) {
            std::string sql = Substitute(ReadText(path), defs, path);
            try {
                db.Execute(sql);
            } catch (const dao::Exception& e) {
                throw std::runtime_error(path + ": " + e.Description());
            }
        }
        transaction.Commit();
        db.Close();
    } catch (...) {
        RemoveDatabaseFiles(temp);
        throw;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        RemoveDatabaseFiles(temp);
        throw std::runtime_error("cannot replace '" + target + "'");
    }
    return 0;
}

int WriteRegistry(const std::vector<std::string>& args) {
    if (args.empty() || (args.size() - 1) % 3 != 0)
        throw std::runtime_error("registry: expected <folder> followed by (key, value name, text) triples");
    const std::string& folder = args[0];
    if (!plat::paths::CreateDirectories(folder)) throw std::runtime_error("cannot create '" + folder + "'");
    ::setenv("VELMORA_REGISTRY_ROOT", folder.c_str(), 1);
    std::remove(plat::registry::HiveFile(plat::registry::Hive::LocalMachine).c_str());
    for (size_t i = 1; i < args.size(); i += 3) {
        if (!plat::registry::WriteString(plat::registry::Hive::LocalMachine, args[i], args[i + 1], args[i + 2]))
            throw std::runtime_error("cannot write '" + args[i] + "' '" + args[i + 1] + "'");
    }
    return 0;
}

}  // namespace

constexpr const char* kUsage =
    "usage: ruk_mkdb database <file> [-D NAME=VALUE]... <sql file>...\n"
    "       ruk_mkdb registry <folder> (<key> <value name> <text>)...\n"
    "\n"
    "  database  creates <file> with every table of the schema, then runs the SQL\n"
    "            files in order in one transaction (\"${NAME}\" is replaced by -D)\n"
    "  registry  writes string values into the machine-wide hive kept in <folder>\n";

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args.front() == "--help" || args.front() == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    try {
        if (args.empty()) throw std::runtime_error("usage: ruk_mkdb database|registry ...");
        const std::string command = args.front();
        args.erase(args.begin());
        if (command == "database") return BuildDatabase(args);
        if (command == "registry") return WriteRegistry(args);
        throw std::runtime_error("unknown command '" + command + "'");
    } catch (const std::exception& e) {
        std::cerr << "ruk_mkdb: " << e.what() << '\n';
        return 1;
    }
}
