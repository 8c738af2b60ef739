#pragma once

#include "platform/core/Component.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace woolly {

// The live components of one kind that a system works on, kept by the system itself: the
// components join when they become live and leave when they stop being live, so a frame never
// looks through every component of the scene. The list keeps the order in which the
// components were attached (what the drawing order falls back on), whatever the order of
// their enabling.
//
// Walks (`forEach`, `first`) may run while components join or leave: one that leaves during a
// walk is skipped if not yet reached, one that joins during a walk waits for the next one.
template <class T> class LiveList {
  public:
    void add(T& item) {
        const std::uint64_t serial = item.serial();
        if (walking_ > 0) {
            if (std::find(joining_.begin(), joining_.end(), &item) == joining_.end())
                joining_.push_back(&item);
            return;
        }
        place(item, serial);
    }

    void remove(T& item) {
        if (!joining_.empty())
            joining_.erase(std::remove(joining_.begin(), joining_.end(), &item), joining_.end());
        auto it = find(item.serial());
        if (it == entries_.end() || it->item != &item) return;
        it->item = nullptr;
        ++holes_;
        --count_;
        if (walking_ == 0) compactIfSparse();
    }

    // Calls `f(T&)` for each live member, in attach order.
    template <class F> void forEach(F&& f) {
        ++walking_;
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (T* t = entries_[i].item) f(*t);
        endWalk();
    }

    // The first member in attach order for which `pred(T&)` holds, or nullptr.
    template <class P> T* first(P&& pred) const {
        for (const Entry& e : entries_)
            if (e.item && pred(*e.item)) return e.item;
        return nullptr;
    }
    T* first() const {
        return first([](const T&) { return true; });
    }

    std::size_t size() const { return count_ + joining_.size(); }
    bool empty() const { return size() == 0; }
    bool contains(const T& item) const {
        auto it = find(item.serial());
        return (it != entries_.end() && it->item == &item) ||
               std::find(joining_.begin(), joining_.end(), &item) != joining_.end();
    }

  private:
    struct Entry {
        std::uint64_t serial;
        T* item;
    };

    typename std::vector<Entry>::const_iterator find(std::uint64_t serial) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                                   [](const Entry& e, std::uint64_t s) { return e.serial < s; });
        return it != entries_.end() && it->serial == serial ? it : entries_.end();
    }
    typename std::vector<Entry>::iterator find(std::uint64_t serial) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                                   [](const Entry& e, std::uint64_t s) { return e.serial < s; });
        return it != entries_.end() && it->serial == serial ? it : entries_.end();
    }

    void place(T& item, std::uint64_t serial) {
        // Components mostly join in attach order (a scene being built): at the end.
        if (entries_.empty() || entries_.back().serial < serial) {
            entries_.push_back({serial, &item});
            ++count_;
            return;
        }
        auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                                   [](const Entry& e, std::uint64_t s) { return e.serial < s; });
        if (it != entries_.end() && it->serial == serial) {
            if (it->item) return;
            it->item = &item; // back in its old place
            --holes_;
        } else {
            entries_.insert(it, {serial, &item});
        }
        ++count_;
    }

    void endWalk() {
        if (--walking_ > 0) return;
        auto joining = std::move(joining_);
        joining_.clear();
        for (T* t : joining)
            place(*t, t->serial());
        compactIfSparse();
    }

    // Holes are left by leavers so that a walk never shifts under its feet; they go once they
    // are a quarter of the members (so n leaving costs a few steps each, not n).
    void compactIfSparse() {
        if (holes_ <= 16 || holes_ * 4 <= count_) return;
        std::erase_if(entries_, [](const Entry& e) { return e.item == nullptr; });
        holes_ = 0;
    }

    std::vector<Entry> entries_; // by serial; a null item is a component that left
    std::vector<T*> joining_;    // joined during a walk
    std::size_t count_ = 0;
    std::size_t holes_ = 0;
    int walking_ = 0;
};

} // namespace woolly
