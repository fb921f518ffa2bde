#pragma once
// The framework's collections: arrays that grow, lists walked by position,
// and maps (walked in the order their keys were added). A position is null
// past the end; a position of a removed element must not be used again.
#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

using INT_PTR = LONG_PTR;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(items_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return items_.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    void SetSize(INT_PTR size, INT_PTR = -1) { items_.resize(static_cast<std::size_t>(std::max<INT_PTR>(size, 0))); }
    void RemoveAll() { items_.clear(); }
    void FreeExtra() { items_.shrink_to_fit(); }
    // Out of range: CNotSupportedException (never memory past the end).
    const TYPE& GetAt(INT_PTR index) const { return items_[Checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return items_[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE value) { items_[Checked(index)] = value; }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    // Grows the array as needed.
    void SetAtGrow(INT_PTR index, ARG_TYPE value) {
        if (index < 0) AfxThrowNotSupportedException();
        if (index >= GetSize()) SetSize(index + 1);
        items_[static_cast<std::size_t>(index)] = value;
    }
    INT_PTR Add(ARG_TYPE value) {
        items_.push_back(value);
        return GetSize() - 1;
    }
    void InsertAt(INT_PTR index, ARG_TYPE value, INT_PTR count = 1) {
        if (index < 0) AfxThrowNotSupportedException();
        if (index > GetSize()) SetSize(index);
        items_.insert(items_.begin() + index, static_cast<std::size_t>(count), value);
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1) {
        if (index < 0 || count < 0 || index + count > GetSize()) AfxThrowNotSupportedException();
        items_.erase(items_.begin() + index, items_.begin() + index + count);
    }
    INT_PTR Append(const CArray& other) {
        const INT_PTR at = GetSize();
        items_.insert(items_.end(), other.items_.begin(), other.items_.end());
        return at;
    }
    void Copy(const CArray& other) { items_ = other.items_; }
    TYPE* GetData() { return items_.data(); }
    const TYPE* GetData() const { return items_.data(); }

private:
    std::size_t Checked(INT_PTR index) const {
        if (index < 0 || index >= GetSize()) AfxThrowNotSupportedException();
        return static_cast<std::size_t>(index);
    }
    std::vector<TYPE> items_;
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    struct Node {
        Node* next = nullptr;
        Node* previous = nullptr;
        TYPE value;
    };

public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return count_; }
    INT_PTR GetSize() const { return count_; }
    BOOL IsEmpty() const { return count_ == 0; }
    TYPE& GetHead() { return Need(head_)->value; }
    TYPE& GetTail() { return Need(tail_)->value; }
    POSITION AddHead(ARG_TYPE value) { return InsertBefore(Position(head_), value); }
    POSITION AddTail(ARG_TYPE value) { return InsertAfter(Position(tail_), value); }
    TYPE RemoveHead() {
        TYPE value = Need(head_)->value;
        RemoveAt(Position(head_));
        return value;
    }
    TYPE RemoveTail() {
        TYPE value = Need(tail_)->value;
        RemoveAt(Position(tail_));
        return value;
    }
    void RemoveAll() {
        while (head_) RemoveAt(Position(head_));
    }
    POSITION GetHeadPosition() const { return Position(head_); }
    POSITION GetTailPosition() const { return Position(tail_); }
    TYPE& GetNext(POSITION& position) {
        Node* node = Need(NodeOf(position));
        position = Position(node->next);
        return node->value;
    }
    TYPE& GetPrev(POSITION& position) {
        Node* node = Need(NodeOf(position));
        position = Position(node->previous);
        return node->value;
    }
    TYPE& GetAt(POSITION position) { return Need(NodeOf(position))->value; }
    void SetAt(POSITION position, ARG_TYPE value) { Need(NodeOf(position))->value = value; }
    POSITION InsertBefore(POSITION position, ARG_TYPE value) {
        Node* at = NodeOf(position);
        auto* node = new Node{at, at ? at->previous : tail_, value};
        if (!at) {
            node->previous = nullptr;
            node->next = head_;
            if (head_) head_->previous = node;
            head_ = node;
            if (!tail_) tail_ = node;
        } else {
            if (at->previous) at->previous->next = node;
            else head_ = node;
            at->previous = node;
        }
        ++count_;
        return Position(node);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE value) {
        Node* at = NodeOf(position);
        if (!at) at = tail_;
        if (!at) return InsertBefore(nullptr, value);
        auto* node = new Node{at->next, at, value};
        if (at->next) at->next->previous = node;
        else tail_ = node;
        at->next = node;
        ++count_;
        return Position(node);
    }
    void RemoveAt(POSITION position) {
        Node* node = Need(NodeOf(position));
        if (node->previous) node->previous->next = node->next;
        else head_ = node->next;
        if (node->next) node->next->previous = node->previous;
        else tail_ = node->previous;
        delete node;
        --count_;
    }
    POSITION Find(ARG_TYPE value, POSITION after = nullptr) const {
        for (Node* node = after ? NodeOf(after)->next : head_; node; node = node->next)
            if (node->value == value) return Position(node);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const {
        Node* node = head_;
        for (INT_PTR i = 0; node && i < index; ++i) node = node->next;
        return index < 0 ? nullptr : Position(node);
    }

private:
    static POSITION Position(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* NodeOf(POSITION position) { return reinterpret_cast<Node*>(position); }
    static Node* Need(Node* node) {
        if (!node) AfxThrowNotSupportedException();
        return node;
    }
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    INT_PTR count_ = 0;
};

// Keys are ordered by operator< for lookup; GetNextAssoc walks the entries
// in the order they were added.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(index_.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return index_.empty(); }
    BOOL Lookup(ARG_KEY key, VALUE& value) const {
        auto it = index_.find(KEY(key));
        if (it == index_.end()) return FALSE;
        value = const_cast<CList<Entry, const Entry&>&>(order_).GetAt(it->second).second;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key) {
        auto it = index_.find(KEY(key));
        if (it == index_.end()) it = index_.emplace(KEY(key), order_.AddTail(Entry(KEY(key), VALUE()))).first;
        return order_.GetAt(it->second).second;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key) {
        auto it = index_.find(KEY(key));
        if (it == index_.end()) return FALSE;
        order_.RemoveAt(it->second);
        index_.erase(it);
        return TRUE;
    }
    void RemoveAll() {
        order_.RemoveAll();
        index_.clear();
    }
    POSITION GetStartPosition() const { return order_.GetHeadPosition(); }
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
        Entry& entry = const_cast<CList<Entry, const Entry&>&>(order_).GetNext(position);
        key = entry.first;
        value = entry.second;
    }

private:
    using Entry = std::pair<KEY, VALUE>;
    CList<Entry, const Entry&> order_;
    std::map<KEY, POSITION> index_;
};

using CStringArray = CArray<CString, const CString&>;
using CPtrArray = CArray<void*, void*>;
using CObArray = CArray<CObject*, CObject*>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CWordArray = CArray<WORD, WORD>;
using CByteArray = CArray<BYTE, BYTE>;
using CStringList = CList<CString, const CString&>;
using CPtrList = CList<void*, void*>;
using CObList = CList<CObject*, CObject*>;
using CMapStringToPtr = CMap<CString, const char*, void*, void*>;
using CMapStringToString = CMap<CString, const char*, CString, const char*>;
using CMapStringToOb = CMap<CString, const char*, CObject*, CObject*>;
using CMapPtrToPtr = CMap<void*, void*, void*, void*>;
using CMapWordToPtr = CMap<WORD, WORD, void*, void*>;
using CMapPtrToWord = CMap<void*, void*, WORD, WORD>;

}  // namespace pennaro
