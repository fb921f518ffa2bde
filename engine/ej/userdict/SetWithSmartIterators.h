#pragma once
// An ordered set of unique keys whose iterators survive erasure: every
// iterator the set hands out, and every copy of one, is registered with the
// set, and erasing an element moves each registered iterator standing on it
// to the element's successor. Inserting a key equal to a present one keeps
// the present one.
//
// When the set is destroyed, iterators still registered are detached: their
// destruction no longer touches the set, and Registered() answers false; no
// other operation may be called on a detached iterator.
//
// Changes of the set are serialised by the owner. Lookups may run on
// several threads at once: the registration list has a lock of its own, so
// iterators may be made, copied and destroyed concurrently.
#include <cstddef>
#include <iterator>
#include <mutex>
#include <set>
#include <utility>

namespace pennaro {

template <class Key, class Compare>
class SetWithSmartIterators {
    using Tree = std::set<Key, Compare>;

public:
    class SmartIterator {
    public:
        SmartIterator() = default;
        SmartIterator(const SmartIterator& other) : element_(other.element_) {
            Link(other.set_);
        }
        SmartIterator& operator=(const SmartIterator& other) {
            if (this == &other) return *this;
            if (set_ != other.set_) {
                Unlink();
                Link(other.set_);
            }
            element_ = other.element_;
            return *this;
        }
        ~SmartIterator() { Unlink(); }

        bool Registered() const { return set_ != nullptr; }
        bool AtEnd() const { return element_ == set_->tree_.end(); }
        bool AtBegin() const { return element_ == set_->tree_.begin(); }
        const Key& operator*() const { return *element_; }
        const Key* operator->() const { return &*element_; }
        // From the last element to the end; nothing at the end.
        void Next() {
            if (!AtEnd()) ++element_;
        }
        // From the end to the last element; nothing at the first.
        void Previous() {
            if (!AtBegin()) --element_;
        }
        // Steps from the first element.
        std::size_t Index() const {
            return static_cast<std::size_t>(std::distance(set_->tree_.begin(), element_));
        }
        const SetWithSmartIterators* Set() const { return set_; }
        friend bool operator==(const SmartIterator& a, const SmartIterator& b) {
            return a.set_ == b.set_ && (a.set_ == nullptr || a.element_ == b.element_);
        }

    private:
        friend class SetWithSmartIterators;
        SmartIterator(SetWithSmartIterators* set, typename Tree::const_iterator element)
            : element_(element) {
            Link(set);
        }
        // Out of line: inlined, GCC takes the registration of a local
        // iterator for a dangling pointer, though its destructor unlinks it.
        [[gnu::noinline]] void Link(SetWithSmartIterators* set) {
            set_ = set;
            if (set_ == nullptr) return;
            std::lock_guard hold(set_->listLock_);
            previous_ = nullptr;
            next_ = set_->head_;
            if (next_ != nullptr) next_->previous_ = this;
            set_->head_ = this;
        }
        void Unlink() {
            if (set_ == nullptr) return;
            std::lock_guard hold(set_->listLock_);
            if (previous_ != nullptr) previous_->next_ = next_;
            else set_->head_ = next_;
            if (next_ != nullptr) next_->previous_ = previous_;
            set_ = nullptr;
            previous_ = next_ = nullptr;
        }

        SetWithSmartIterators* set_ = nullptr;
        typename Tree::const_iterator element_{};
        SmartIterator* previous_ = nullptr;
        SmartIterator* next_ = nullptr;
    };

    explicit SetWithSmartIterators(Compare compare = Compare()) : tree_(std::move(compare)) {}
    SetWithSmartIterators(const SetWithSmartIterators&) = delete;
    SetWithSmartIterators& operator=(const SetWithSmartIterators&) = delete;
    ~SetWithSmartIterators() {
        std::lock_guard hold(listLock_);
        for (SmartIterator* it = head_; it != nullptr;) {
            SmartIterator* next = it->next_;
            it->set_ = nullptr;
            it->previous_ = it->next_ = nullptr;
            it = next;
        }
    }

    // On the new element, or on the present equal one.
    SmartIterator Insert(const Key& key) { return SmartIterator(this, tree_.insert(key).first); }
    // Whether the key was new, and where it stands.
    std::pair<SmartIterator, bool> InsertNew(const Key& key) {
        auto [element, inserted] = tree_.insert(key);
        return {SmartIterator(this, element), inserted};
    }
    SmartIterator Find(const Key& key) { return SmartIterator(this, tree_.find(key)); }
    SmartIterator LowerBound(const Key& key) { return SmartIterator(this, tree_.lower_bound(key)); }
    SmartIterator Begin() { return SmartIterator(this, tree_.begin()); }
    SmartIterator End() { return SmartIterator(this, tree_.end()); }
    std::size_t Size() const { return tree_.size(); }
    bool Contains(const Key& key) const { return tree_.find(key) != tree_.end(); }
    // The element equal to the key, null when none; no position is held.
    const Key* FindKey(const Key& key) const {
        const auto found = tree_.find(key);
        return found == tree_.end() ? nullptr : &*found;
    }

    // Removes the element under `at` (of this set, not at the end); every
    // registered iterator on it, `at` included, moves to its successor.
    void EraseAt(SmartIterator& at) {
        const auto element = at.element_;
        const auto successor = std::next(element);
        {
            std::lock_guard hold(listLock_);
            for (SmartIterator* it = head_; it != nullptr; it = it->next_) {
                if (it->element_ == element) it->element_ = successor;
            }
        }
        tree_.erase(element);
    }
    // On the successor of the removed element; at the end, removing
    // nothing, when no element equals the key.
    SmartIterator EraseKey(const Key& key) {
        SmartIterator at = Find(key);
        if (!at.AtEnd()) EraseAt(at);
        return at;
    }

    // The plain elements in order, for readers that hold no position.
    typename Tree::const_iterator begin() const { return tree_.begin(); }
    typename Tree::const_iterator end() const { return tree_.end(); }

private:
    Tree tree_;
    std::mutex listLock_;
    SmartIterator* head_ = nullptr;
};

}  // namespace pennaro
