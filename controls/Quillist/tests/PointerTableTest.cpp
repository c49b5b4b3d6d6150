// The pointer table against a node-based map: every key held, found with
// its value, and gone after its erase, through growth and erases inside
// runs of keys that share a home slot.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "controls/Quillist/CPointerTable.h"

namespace {

TEST(PointerTable, FollowsAMapThroughInsertsErasesAndClears) {
    // Keys spaced as the heap spaces rows, and densely (neighbouring bytes
    // share their address bits above the alignment: same home slot).
    struct Case {
        size_t stride;
        size_t keys;
    };
    for (const Case& c : {Case{96, 5000}, Case{1, 300}, Case{4096, 2000}}) {
        SCOPED_TRACE(c.stride);
        std::vector<char> block(c.stride * c.keys + 1);
        std::vector<char*> keys;
        for (size_t i = 0; i < c.keys; ++i) keys.push_back(&block[i * c.stride]);
        CPointerTable<char, int> table;
        std::unordered_map<char*, int> model;
        std::mt19937 random(7);
        auto check = [&] {
            ASSERT_EQ(table.size(), model.size());
            for (char* key : keys) {
                const int* value = table.find(key);
                const auto it = model.find(key);
                ASSERT_EQ(value != nullptr, it != model.end()) << key - block.data();
                if (value) ASSERT_EQ(*value, it->second);
            }
            size_t seen = 0;
            table.ForEach([&](char* key, int value) {
                ++seen;
                EXPECT_EQ(model.at(key), value);
            });
            ASSERT_EQ(seen, model.size());
        };
        for (int round = 0; round < 3; ++round) {
            for (int step = 0; step < 20000; ++step) {
                char* key = keys[random() % keys.size()];
                const int value = static_cast<int>(random());
                switch (random() % 3) {
                    case 0:
                    case 1:
                        EXPECT_EQ(table.insert(key, value), model.emplace(key, value).second);
                        break;
                    default:
                        table.erase(key);
                        model.erase(key);
                }
            }
            check();
            table[keys[0]] = 41;
            model[keys[0]] = 41;
            check();
            table.clear();
            model.clear();
            check();
        }
        EXPECT_FALSE(table.insert(nullptr));
        EXPECT_EQ(table.count(nullptr), 0u);
    }
}

}  // namespace
