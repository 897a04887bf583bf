#pragma once
// CMap: the class library's associative container, keyed by value. The component uses it as
// CMap<int, int, int, int>. Iteration order is not part of its contract.

#include <unordered_map>

#include "platform/win/wintypes.h"

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap {
public:
    bool Lookup(ARG_KEY key, VALUE& value) const {
        const auto it = m_map.find(key);
        if (it == m_map.end()) {
            return false;
        }
        value = it->second;
        return true;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[key] = value; }
    // Answers the value of key, adding a value-initialised one when the key is absent.
    VALUE& operator[](ARG_KEY key) { return m_map[key]; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) > 0 ? TRUE : FALSE; }
    void RemoveAll() { m_map.clear(); }
    int GetCount() const { return static_cast<int>(m_map.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_map.empty(); }

private:
    std::unordered_map<KEY, VALUE> m_map;
};
