#pragma once
// Hash: the ordered map through which option values travel as text. The VisOptions rows are
// read into it, the options codec moves record fields in and out of it by key, and its entries
// are written back in ascending key order. Despite its name it is a balanced binary search tree:
// top-down red-black insertion, where Find splits every node with two red children on its way
// down and repairs a red node under a red parent at once with one or two rotations, using the
// trail of the last three nodes it passed. Positional access (KeyAt, ValueAt) goes through a
// position index, an array of the entries in ascending key order that is built on the first
// positional access after an insertion and then reused.
//
// Keys are ordered by their Compare (ordinal for CString: case-sensitive, upper case before
// lower case). Nodes are owned by the tree: each node owns its two children. There is no
// removal; entries marked removed (nothing sets the mark here) are hidden from Lookup and from
// the position index. A position outside 0 to GetCount() - 1 raises CInvalidArgException.

#include <memory>

#include "platform/afx/cstring.h"
#include "platform/afx/exceptions.h"

template <typename KEY, typename VALUE>
class Hash {
public:
    // One entry of the map and one node of the tree. A new node is black (the tree colours it
    // red when it links it under a parent), has an empty value and no children.
    struct h_tree final {
        explicit h_tree(const KEY& k) : key(k) {}
        // Frees the left subtree, then the right one. The tree is balanced, so the recursion
        // is only as deep as the tree is high.
        ~h_tree() {
            left.reset();
            right.reset();
        }
        h_tree(const h_tree&) = delete;
        h_tree& operator=(const h_tree&) = delete;

        // Makes the node fresh again: no children (the subtrees it owned are freed), both
        // flags false, the value empty. The key stays.
        virtual void Reset() {
            left.reset();
            right.reset();
            removed = false;
            red = false;
            value = VALUE();
        }

        bool removed = false;  // hidden from lookups and from the position index
        bool red = false;      // colour in the tree; the root is always black
        const KEY key;         // fixed when the node is created
        VALUE value{};
        std::unique_ptr<h_tree> left;   // smaller keys
        std::unique_ptr<h_tree> right;  // larger keys
    };

    Hash() = default;
    // Frees every node and the position index. Not virtual: maps are used by value.
    ~Hash() = default;
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    // The value of key, to read or to change. A missing key is inserted with an empty value;
    // an entry marked removed becomes visible again.
    VALUE& GetOrInsert(const KEY& key) {
        if (h_tree* node = Find(key)) {
            if (node->removed) {
                node->removed = false;
                ++m_count;
                m_index_valid = false;
            }
            return node->value;
        }
        return Insert(key, nullptr)->value;
    }

    // Copies the value of key into out and answers true when the key is present and not
    // removed; otherwise answers false and leaves out as it was. Never changes the map.
    bool Lookup(const KEY& key, VALUE& out) const {
        const h_tree* t = m_root.get();
        while (t != nullptr) {
            const int c = t->key.Compare(key);
            if (c > 0) {
                t = t->left.get();
            } else if (c < 0) {
                t = t->right.get();
            } else {
                if (t->removed) {
                    return false;
                }
                out = t->value;
                return true;
            }
        }
        return false;
    }

    // The number of entries that are not marked removed.
    int GetCount() const { return m_count; }

    // The key and the value of the entry at position i (0 to GetCount() - 1) in ascending key
    // order. The first call after an insertion builds the position index; a position outside
    // the index raises CInvalidArgException.
    const KEY& KeyAt(int i) { return NodeAt(i)->key; }
    VALUE& ValueAt(int i) { return NodeAt(i)->value; }

protected:
    // Called with each node that Insert creates; the string map does nothing with it.
    virtual void OnNodeCreated(h_tree* node) { (void)node; }

    // Links a node for key under the trail's parent and rebalances; creates the node when none
    // is given. It relies on a Find of the same key just before it that answered null, as
    // GetOrInsert does. Answers the linked node.
    virtual h_tree* Insert(const KEY& key, std::unique_ptr<h_tree> node) {
        if (!node) {
            node = std::make_unique<h_tree>(key);
            OnNodeCreated(node.get());
        }
        h_tree* x = node.get();
        ++m_count;
        m_index_valid = false;
        if (!m_root) {
            x->red = false;
            m_root = std::move(node);
            return x;
        }
        if (m_parent->key.Compare(key) > 0) {
            m_parent->left = std::move(node);
        } else {
            m_parent->right = std::move(node);
        }
        x->red = true;
        if (m_parent->red) {
            Repair(x);
        }
        return x;
    }

    // Walks from the root towards key, splitting on the way every node whose two children are
    // red (the children turn black, the node red unless it is the root) and repairing a red
    // node under a red parent. Answers the node of key, or null; the trail then ends at the
    // node under which key belongs.
    virtual h_tree* Find(const KEY& key) {
        m_great = m_grand = m_parent = nullptr;
        h_tree* t = m_root.get();
        while (t != nullptr) {
            if (t->left && t->right && t->left->red && t->right->red) {
                t->left->red = false;
                t->right->red = false;
                if (m_parent != nullptr) {
                    t->red = true;
                    if (m_parent->red) {
                        Repair(t);
                    }
                }
            }
            m_great = m_grand;
            m_grand = m_parent;
            m_parent = t;
            const int c = t->key.Compare(key);
            if (c > 0) {
                t = t->left.get();
            } else if (c < 0) {
                t = t->right.get();
            } else {
                return t;
            }
        }
        return nullptr;
    }

    int m_count = 0;                   // entries not marked removed
    int m_fill_position = 0;           // next free slot while the index is filled; then its size
    bool m_index_valid = false;        // the position index matches the tree
    bool m_index_removed_too = false;  // the index also lists removed entries (never, here)
    std::unique_ptr<h_tree> m_root;
    h_tree* m_great = nullptr;           // the trail of the last Find: great-grandparent,
    h_tree* m_grand = nullptr;           // grandparent
    h_tree* m_parent = nullptr;          // and parent (the last node it visited)
    std::unique_ptr<h_tree*[]> m_index;  // the entries in ascending key order

private:
    // The link that points at node: its parent's child field, or the root without a parent.
    std::unique_ptr<h_tree>& LinkTo(h_tree* parent, h_tree* node) {
        if (parent == nullptr) {
            return m_root;
        }
        return parent->left.get() == node ? parent->left : parent->right;
    }

    // Left rotation of the node that link points at: its right child c takes its place, c's
    // left subtree becomes the node's right one, the node becomes c's left child, and the two
    // swap colours.
    static void RotateLeft(std::unique_ptr<h_tree>& link) {
        std::unique_ptr<h_tree> node = std::move(link);
        std::unique_ptr<h_tree> c = std::move(node->right);
        node->right = std::move(c->left);
        std::swap(node->red, c->red);
        c->left = std::move(node);
        link = std::move(c);
    }

    // The mirror of RotateLeft.
    static void RotateRight(std::unique_ptr<h_tree>& link) {
        std::unique_ptr<h_tree> node = std::move(link);
        std::unique_ptr<h_tree> c = std::move(node->left);
        node->left = std::move(c->right);
        std::swap(node->red, c->red);
        c->right = std::move(node);
        link = std::move(c);
    }

    // Repairs the red node x under the trail's red parent p, with the grandparent g and the
    // great-grandparent from the trail: when x is the inner grandchild, p first rotates away
    // from it; then g rotates towards the other side.
    void Repair(h_tree* x) {
        h_tree* p = m_parent;
        h_tree* g = m_grand;
        std::unique_ptr<h_tree>& g_link = LinkTo(m_great, g);
        if (g->right.get() == p) {
            if (p->left.get() == x) {
                RotateRight(g->right);
            }
            RotateLeft(g_link);
        } else {
            if (p->right.get() == x) {
                RotateLeft(g->left);
            }
            RotateRight(g_link);
        }
    }

    h_tree* NodeAt(int i) {
        if (!m_index_valid) {
            BuildIndex();
        }
        if (i < 0 || i >= m_fill_position) {
            throw CInvalidArgException(CString(u"Map position out of range"));
        }
        return m_index[i];
    }

    // Replaces the index with the entries in ascending key order.
    void BuildIndex() {
        m_index.reset();
        const int slots = m_index_removed_too ? CountNodes(m_root.get()) : m_count;
        m_index = std::make_unique<h_tree*[]>(slots);
        m_fill_position = 0;
        Fill(m_root.get(), slots);
        m_index_valid = true;
    }

    // In order: the left subtree, the node, then on down the right spine.
    void Fill(h_tree* t, int slots) {
        while (t != nullptr) {
            Fill(t->left.get(), slots);
            if ((m_index_removed_too || !t->removed) && m_fill_position < slots) {
                m_index[m_fill_position++] = t;
            }
            t = t->right.get();
        }
    }

    static int CountNodes(const h_tree* t) {
        int n = 0;
        while (t != nullptr) {
            n += 1 + CountNodes(t->left.get());
            t = t->right.get();
        }
        return n;
    }
};

// The string map of the component: CString keys in ordinal order, CString values.
using StringHash = Hash<CString, CString>;

extern template class Hash<CString, CString>;
