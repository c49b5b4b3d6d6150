#pragma once
// The records of the HMI data server (subscribers' links, variables,
// recorders, resource slots) come from one process-wide block pool
// (platform/Zgx) once the program names it; before that, and in tests that
// name none, from the heap. A record keeps where it came from, so one taken
// before the pool was named goes back to the heap.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "platform/Zgx/ZgxPool.h"

namespace qordts {

// The process-wide pool (null: the heap).
void UsePool(zgxPool* pool);
zgxPool* Pool();

// Raw record memory of `size` bytes, zeroed; null when memory is out.
void* PoolTake(size_t size);
void PoolGive(void* memory);

struct PoolDelete {
    template <typename T>
    void operator()(T* record) const {
        record->~T();
        PoolGive(record);
    }
};
template <typename T>
using PoolPtr = std::unique_ptr<T, PoolDelete>;

// A new record, or null when memory is out.
template <typename T, typename... Args>
PoolPtr<T> PoolNew(Args&&... args) {
    void* memory = PoolTake(sizeof(T));
    return PoolPtr<T>(memory ? new (memory) T(std::forward<Args>(args)...) : nullptr);
}

}  // namespace qordts
