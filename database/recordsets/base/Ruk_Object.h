#pragma once
// Common base of the objects the project database library hands around, and
// the list that carries them.
//
// Ownership rule of the whole library: a Ruk_CObList OWNS its objects. Row
// objects appended by a read belong to the list the caller passed in, and go
// with it (or when removed with RemoveAt/RemoveAll). Lists that only refer to
// objects owned elsewhere (the cells of a grid column) are plain
// std::vector<T*> and say so where they are declared.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// The CObject-like base: a virtual destructor and the class name at run time.
class Ruk_CObject {
public:
    virtual ~Ruk_CObject() = default;
    virtual const char* GetRuntimeClassName() const { return "Ruk_CObject"; }

protected:
    Ruk_CObject() = default;
    Ruk_CObject(const Ruk_CObject&) = default;
    Ruk_CObject& operator=(const Ruk_CObject&) = default;
};

// Declares GetRuntimeClassName for a class (use inside the class body).
#define RUK_DECLARE_RUNTIME_CLASS(name) \
    const char* GetRuntimeClassName() const override { return #name; }

// An owning list of heterogeneous objects, in insertion order.
//   list.AddTail(std::make_unique<Ruk_CTProject>());
//   for (auto* row : list.OfType<Ruk_CTProject>()) ...
//   auto* first = list.GetAt<Ruk_CTProject>(0);   // null when of another class
class Ruk_CObList {
public:
    using Item = std::unique_ptr<Ruk_CObject>;

    Ruk_CObList() = default;
    Ruk_CObList(Ruk_CObList&&) = default;
    Ruk_CObList& operator=(Ruk_CObList&&) = default;
    Ruk_CObList(const Ruk_CObList&) = delete;
    Ruk_CObList& operator=(const Ruk_CObList&) = delete;

    // Appends and takes ownership; returns the object.
    template <class T>
    T* AddTail(std::unique_ptr<T> object) {
        T* raw = object.get();
        items_.emplace_back(std::move(object));
        return raw;
    }
    // Moves every object of `other` to the end of this list.
    void AddTail(Ruk_CObList&& other) {
        for (auto& item : other.items_) items_.emplace_back(std::move(item));
        other.items_.clear();
    }

    size_t GetCount() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }

    // The object at `index` (null when out of range).
    Ruk_CObject* GetAt(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    // The object at `index` as a T (null when out of range or of another class).
    template <class T>
    T* GetAt(size_t index) const {
        return dynamic_cast<T*>(GetAt(index));
    }
    Ruk_CObject* GetHead() const { return GetAt(0); }
    Ruk_CObject* GetTail() const { return items_.empty() ? nullptr : items_.back().get(); }

    // The objects that are T, in list order (still owned by the list).
    template <class T>
    std::vector<T*> OfType() const {
        std::vector<T*> out;
        for (const auto& item : items_)
            if (auto* t = dynamic_cast<T*>(item.get())) out.push_back(t);
        return out;
    }

    // Takes an object out of the list and hands it to the caller.
    Item RemoveAt(size_t index) {
        if (index >= items_.size()) return nullptr;
        Item item = std::move(items_[index]);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }
    // Deletes every object.
    void RemoveAll() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<Item>& Items() { return items_; }

private:
    std::vector<Item> items_;
};
