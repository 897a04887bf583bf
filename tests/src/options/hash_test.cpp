#include "src/options/hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/afx/exceptions.h"

namespace {

// A string map whose tree a test can inspect: the root, the position index, and the nodes that
// Insert created.
class InspectableHash : public StringHash {
public:
    using Node = StringHash::h_tree;

    const Node* Root() const { return m_root.get(); }
    bool IndexValid() const { return m_index_valid; }
    Node* const* Index() const { return m_index.get(); }
    const std::vector<CString>& Created() const { return m_created; }

    // Marks the entry of key removed, as a removal would.
    void MarkRemoved(const CString& key) {
        Node* node = Find(key);
        ASSERT_NE(nullptr, node);
        node->removed = true;
        --m_count;
        m_index_valid = false;
    }

protected:
    void OnNodeCreated(Node* node) override { m_created.push_back(node->key); }

private:
    std::vector<CString> m_created;
};

using Reference = std::map<std::u16string, std::u16string>;

struct TreeShape {
    int nodes = 0;
    int height = 0;
    int black_height = 0;
};

// Checks the red-black rules below t (no red node with a red child, the same number of black
// nodes on every path down) and the search order; answers the shape of the subtree.
TreeShape CheckSubtree(const InspectableHash::Node* t, bool parent_red) {
    if (t == nullptr) {
        return {0, 0, 1};
    }
    EXPECT_FALSE(parent_red && t->red) << "red node under a red parent: " << t->key.ToUtf8();
    if (t->left) {
        EXPECT_LT(t->left->key.Compare(t->key), 0) << "order at " << t->key.ToUtf8();
    }
    if (t->right) {
        EXPECT_GT(t->right->key.Compare(t->key), 0) << "order at " << t->key.ToUtf8();
    }
    const TreeShape l = CheckSubtree(t->left.get(), t->red);
    const TreeShape r = CheckSubtree(t->right.get(), t->red);
    EXPECT_EQ(l.black_height, r.black_height) << "black heights differ at " << t->key.ToUtf8();
    return {l.nodes + r.nodes + 1, std::max(l.height, r.height) + 1,
            l.black_height + (t->red ? 0 : 1)};
}

// Checks the whole tree against the reference: the red-black rules, the height bound, the
// count, and the entries in order through KeyAt and ValueAt.
void CheckAgainst(InspectableHash& hash, const Reference& ref) {
    if (hash.Root() != nullptr) {
        EXPECT_FALSE(hash.Root()->red) << "red root";
    }
    const TreeShape shape = CheckSubtree(hash.Root(), false);
    const int n = static_cast<int>(ref.size());
    ASSERT_EQ(n, shape.nodes);
    ASSERT_EQ(n, hash.GetCount());
    EXPECT_LE(shape.height, 2.0 * std::log2(n + 1.0)) << "too high for " << n << " entries";
    int i = 0;
    for (const auto& [key, value] : ref) {
        ASSERT_EQ(CString(key), hash.KeyAt(i)) << "position " << i;
        ASSERT_EQ(CString(value), hash.ValueAt(i)) << "position " << i;
        ++i;
    }
}

enum class Order { Ascending, Descending, Random, Repeated };

struct Sequence {
    const char* name;
    Order order;
    int size;
};

// Keys of different lengths and shapes, so that comparisons run past common prefixes; some
// differ only in letter case, some hold code units above 0x7FFF.
std::u16string KeyOf(int n) {
    std::string digits = std::to_string(n);
    digits.insert(digits.begin(), 6 - std::min<size_t>(6, digits.size()), '0');
    std::u16string key(u"m_key_");
    for (char c : digits) {
        key += static_cast<char16_t>(c);
    }
    switch (n % 4) {
        case 1:
            key[0] = u'M';
            break;
        case 2:
            key += u'\uFF21';
            break;
        case 3:
            key += u"_suffix";
            break;
        default:
            break;
    }
    return key;
}

std::vector<int> KeyNumbers(const Sequence& s, std::mt19937& rng) {
    std::vector<int> numbers(s.size);
    std::iota(numbers.begin(), numbers.end(), 0);
    switch (s.order) {
        case Order::Ascending:
            break;
        case Order::Descending:
            std::reverse(numbers.begin(), numbers.end());
            break;
        case Order::Random:
            std::shuffle(numbers.begin(), numbers.end(), rng);
            break;
        case Order::Repeated: {
            // Few distinct keys, each used many times.
            std::uniform_int_distribution<int> pick(0, std::max(1, s.size / 8));
            for (int& k : numbers) {
                k = pick(rng);
            }
            break;
        }
    }
    return numbers;
}

// Runs one sequence against the map and the reference: every key is inserted (or found again)
// through GetOrInsert, sometimes given a value; lookups of present and absent keys follow; the
// tree is checked as it grows.
void RunSequence(const Sequence& s, unsigned seed) {
    SCOPED_TRACE(testing::Message() << s.name << " size " << s.size << " seed " << seed);
    std::mt19937 rng(seed);
    InspectableHash hash;
    Reference ref;
    const std::vector<int> numbers = KeyNumbers(s, rng);
    const int check_every = s.size <= 64 ? 1 : s.size / 16;
    for (std::size_t step = 0; step < numbers.size(); ++step) {
        const std::u16string key = KeyOf(numbers[step]);
        const bool is_new = ref.find(key) == ref.end();
        const int count_before = hash.GetCount();
        CString& value = hash.GetOrInsert(key);
        EXPECT_EQ(CString(ref[key]), value) << "value of a key just found or inserted";
        EXPECT_EQ(count_before + (is_new ? 1 : 0), hash.GetCount());
        if (rng() % 2 == 0) {
            const std::u16string text = u"v" + KeyOf(static_cast<int>(rng() % 1000));
            value = text;
            ref[key] = text;
        }
        if (is_new) {
            ASSERT_EQ(CString(ref.begin()->first), hash.KeyAt(0)) << "smallest key";
        }

        // A present key and an absent one.
        const std::u16string present = KeyOf(numbers[rng() % (step + 1)]);
        CString out(u"untouched");
        ASSERT_TRUE(hash.Lookup(present, out));
        EXPECT_EQ(CString(ref[present]), out);
        const std::u16string absent = KeyOf(s.size + 1 + static_cast<int>(rng() % 100));
        out = u"untouched";
        EXPECT_FALSE(hash.Lookup(absent, out));
        EXPECT_EQ(CString(u"untouched"), out);
        EXPECT_EQ(static_cast<int>(ref.size()), hash.GetCount()) << "Lookup inserted";

        if (step % check_every == 0) {
            CheckAgainst(hash, ref);
        }
    }
    CheckAgainst(hash, ref);
    EXPECT_EQ(ref.size(), hash.Created().size()) << "one node per distinct key";
}

TEST(Hash, MatchesOrderedMapOverManySequences) {
    const Sequence sequences[] = {
        {"ascending", Order::Ascending, 1},      {"ascending", Order::Ascending, 2},
        {"ascending", Order::Ascending, 3},      {"ascending", Order::Ascending, 119},
        {"ascending", Order::Ascending, 3000},   {"descending", Order::Descending, 2},
        {"descending", Order::Descending, 7},    {"descending", Order::Descending, 119},
        {"descending", Order::Descending, 3000}, {"random", Order::Random, 5},
        {"random", Order::Random, 31},           {"random", Order::Random, 119},
        {"random", Order::Random, 3000},         {"repeated", Order::Repeated, 16},
        {"repeated", Order::Repeated, 200},      {"repeated", Order::Repeated, 3000},
    };
    for (const Sequence& s : sequences) {
        RunSequence(s, 1);
    }
    // Many small random sequences reach every rotation case at every depth.
    for (unsigned seed = 2; seed < 202; ++seed) {
        RunSequence({"random", Order::Random, static_cast<int>(seed % 40) + 1}, seed);
        RunSequence({"repeated", Order::Repeated, static_cast<int>(seed % 40) + 1}, seed);
    }
}

TEST(Hash, LargeAscendingTreeStaysBalanced) {
    InspectableHash hash;
    Reference ref;
    for (int i = 0; i < 100000; ++i) {
        hash.GetOrInsert(KeyOf(i)) = u"x";
        ref[KeyOf(i)] = u"x";
    }
    CheckAgainst(hash, ref);
}

TEST(Hash, KeysOrderOrdinallyByCodeUnit) {
    InspectableHash hash;
    for (const char16_t* key : {u"b", u"\uFF21", u"a", u"B", u"A", u"ab", u"", u"a\u00e9"}) {
        hash.GetOrInsert(key) = key;
    }
    const char16_t* expected[] = {u"", u"A", u"B", u"a", u"ab", u"a\u00e9", u"b", u"\uFF21"};
    ASSERT_EQ(8, hash.GetCount());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(CString(expected[i]), hash.KeyAt(i));
        EXPECT_EQ(CString(expected[i]), hash.ValueAt(i));
    }
}

TEST(Hash, EmptyMap) {
    InspectableHash hash;
    EXPECT_EQ(0, hash.GetCount());
    EXPECT_EQ(nullptr, hash.Root());
    CString out(u"untouched");
    EXPECT_FALSE(hash.Lookup(u"m_show_launch", out));
    EXPECT_EQ(CString(u"untouched"), out);
    EXPECT_THROW(hash.KeyAt(0), CInvalidArgException);
}

TEST(Hash, GetOrInsertOfAnExistingKeyKeepsItsValue) {
    InspectableHash hash;
    hash.GetOrInsert(u"m_max_steps") = u"1";
    CString& again = hash.GetOrInsert(u"m_max_steps");
    EXPECT_EQ(CString(u"1"), again);
    EXPECT_EQ(1, hash.GetCount());
    again = u"2";
    CString out;
    ASSERT_TRUE(hash.Lookup(u"m_max_steps", out));
    EXPECT_EQ(CString(u"2"), out);
    EXPECT_EQ(CString(), hash.GetOrInsert(u"m_max_ups")) << "a new entry starts empty";
    EXPECT_EQ(2, hash.GetCount());
}

TEST(Hash, PositionsOutsideTheEntriesRaise) {
    InspectableHash hash;
    hash.GetOrInsert(u"a");
    hash.GetOrInsert(u"b");
    EXPECT_EQ(CString(u"b"), hash.KeyAt(1));
    EXPECT_THROW(hash.KeyAt(2), CInvalidArgException);
    EXPECT_THROW(hash.ValueAt(2), CInvalidArgException);
    EXPECT_THROW(hash.KeyAt(-1), CInvalidArgException);
    EXPECT_THROW(hash.ValueAt(-1), CInvalidArgException);
}

TEST(Hash, PositionIndexIsBuiltOnceAfterTheLastInsertion) {
    InspectableHash hash;
    auto key = [](int i) { return CString(std::u16string(u"k") + KeyOf(i)); };
    for (int i = 0; i < 50; ++i) {
        hash.GetOrInsert(key(i * 4));  // ascending positions: key(4 * i) is at position i
    }
    EXPECT_FALSE(hash.IndexValid());
    hash.KeyAt(0);
    ASSERT_TRUE(hash.IndexValid());
    InspectableHash::Node* const* built = hash.Index();
    for (int i = 0; i < hash.GetCount(); ++i) {
        hash.KeyAt(i);
        hash.ValueAt(i);
        EXPECT_EQ(built, hash.Index()) << "index rebuilt at " << i;
    }
    hash.GetOrInsert(key(28)) = u"changed";
    EXPECT_TRUE(hash.IndexValid()) << "finding an existing key keeps the index";
    EXPECT_EQ(CString(u"changed"), hash.ValueAt(7));
    hash.GetOrInsert(u"a new key");
    EXPECT_FALSE(hash.IndexValid()) << "an insertion invalidates the index";
    EXPECT_EQ(CString(u"a new key"), hash.KeyAt(0));
    EXPECT_EQ(51, hash.GetCount());
}

TEST(Hash, RemovedEntriesAreHiddenUntilInsertedAgain) {
    InspectableHash hash;
    for (const char16_t* key : {u"a", u"b", u"c"}) {
        hash.GetOrInsert(key) = key;
    }
    hash.MarkRemoved(u"b");
    EXPECT_EQ(2, hash.GetCount());
    CString out(u"untouched");
    EXPECT_FALSE(hash.Lookup(u"b", out));
    EXPECT_EQ(CString(u"untouched"), out);
    EXPECT_EQ(CString(u"c"), hash.KeyAt(1));
    EXPECT_THROW(hash.KeyAt(2), CInvalidArgException);

    EXPECT_EQ(CString(u"b"), hash.GetOrInsert(u"b")) << "the value survives the mark";
    EXPECT_EQ(3, hash.GetCount());
    EXPECT_EQ(CString(u"b"), hash.KeyAt(1));
    EXPECT_EQ(3u, hash.Created().size());
}

}  // namespace
