// Joins the threads of a server's finished workers (dialogs, connections):
// each worker record has an atomic `done` and its `thread`. With `all`,
// every worker is taken (the caller told them to end first). The list's
// lock is not held while joining.
#pragma once

#include <list>
#include <memory>
#include <mutex>

template <class Worker>
void Sim_ReapWorkers(std::mutex& lock, std::list<std::unique_ptr<Worker>>& workers, bool all) {
    std::list<std::unique_ptr<Worker>> ended;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = workers.begin(); it != workers.end();) {
            if (all || (*it)->done) {
                ended.push_back(std::move(*it));
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& w : ended)
        if (w->thread.joinable()) w->thread.join();
}
