#include "toolchain/image/Dxi_KeptSymbols.h"

#include <mutex>
#include <unordered_map>
#include <utility>

namespace dxi_kept_symbols {

namespace {

struct SymbolsStore {
    std::mutex mutex;
    std::unordered_map<std::string, Ranks> ranks;
    std::unordered_map<std::string, std::vector<Line>> lines;
    std::unordered_map<std::string, std::vector<PouText>> pouLines;
    std::unordered_map<std::string, PouList> pouLists;
};

SymbolsStore& TheSymbolsStore() {
    static SymbolsStore store;
    return store;
}

template <class Map>
typename Map::mapped_type TakeOut(Map& map, const std::string& key) {
    std::lock_guard<std::mutex> lock(TheSymbolsStore().mutex);
    const auto it = map.find(key);
    if (it == map.end()) return {};
    typename Map::mapped_type taken = std::move(it->second);
    map.erase(it);
    return taken;
}

template <class Map>
void PutBack(Map& map, const std::string& key, typename Map::mapped_type entry) {
    std::lock_guard<std::mutex> lock(TheSymbolsStore().mutex);
    if (map.size() >= kMaxKeys && map.find(key) == map.end()) map.clear();
    map[key] = std::move(entry);
}

}  // namespace

Ranks TakeRanks(const std::string& key) { return TakeOut(TheSymbolsStore().ranks, key); }

void PutRanks(const std::string& key, Ranks ranks) {
    PutBack(TheSymbolsStore().ranks, key, std::move(ranks));
}

std::vector<Line> TakeLines(const std::string& key) {
    return TakeOut(TheSymbolsStore().lines, key);
}

void PutLines(const std::string& key, std::vector<Line> lines) {
    PutBack(TheSymbolsStore().lines, key, std::move(lines));
}

std::vector<PouText> TakePouLines(const std::string& key) {
    return TakeOut(TheSymbolsStore().pouLines, key);
}

void PutPouLines(const std::string& key, std::vector<PouText> lines) {
    PutBack(TheSymbolsStore().pouLines, key, std::move(lines));
}

PouList TakePouList(const std::string& key) { return TakeOut(TheSymbolsStore().pouLists, key); }

void PutPouList(const std::string& key, PouList list) {
    PutBack(TheSymbolsStore().pouLists, key, std::move(list));
}

void Forget() {
    SymbolsStore& store = TheSymbolsStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.ranks.clear();
    store.lines.clear();
    store.pouLines.clear();
    store.pouLists.clear();
}

}  // namespace dxi_kept_symbols
