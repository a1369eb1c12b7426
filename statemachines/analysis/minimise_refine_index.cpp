// The refinement of a partition through an index of states by where their
// transitions lead, the equivalence classes of a machine's states, and the
// complete partition built from the two.
#include "statemachines/analysis/minimise.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Whether the machine's tables have their sizes and every transition leads
// to one of its states.
bool machine_is_sound(const FSM_INDEX_MACHINE& m) {
    if (m.state_count < 0 || m.event_count < 0 || m.kind.size() != at(m.state_count) ||
        m.target.size() != at(m.state_count) * at(m.event_count))
        return false;
    return std::all_of(m.target.begin(), m.target.end(), [&m](int t) { return t >= -1 && t < m.state_count; });
}

// Whether every state is in exactly one group and group_of says which.
bool partition_is_exact(const FSM_INDEX_MACHINE& m, const FSM_INDEX_PARTITION& p) {
    if (p.group_of.size() != at(m.state_count)) return false;
    std::vector<char> seen(at(m.state_count), 0);
    for (std::size_t g = 0; g < p.groups.size(); ++g) {
        for (int s : p.groups[g]) {
            if (s < 0 || s >= m.state_count || seen[at(s)]) return false;
            seen[at(s)] = 1;
            if (p.group_of[at(s)] != static_cast<int>(g) + 1) return false;
        }
    }
    return std::all_of(seen.begin(), seen.end(), [](char c) { return c != 0; });
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A state's part of its index key for one event: the block its transition
// leads to (-1: none).
std::uint64_t key_term(int event, int block) {
    return mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(event)) << 32) |
               static_cast<std::uint32_t>(block + 1));
}

// Bucket numbers by block and key: open addressing with linear probing and
// deletion by shifting back. It never holds more entries than the machine
// has states, so it is sized once.
class BUCKET_TABLE {
public:
    explicit BUCKET_TABLE(int states) {
        std::size_t capacity = 16;
        while (capacity < 2 * at(states) + 2) capacity *= 2;
        slots_.assign(capacity, SLOT{});
        mask_ = capacity - 1;
    }
    // The bucket of (block, key), -1 when there is none.
    int find(int block, std::uint64_t key) const {
        for (std::size_t i = home(block, key);; i = (i + 1) & mask_) {
            const SLOT& s = slots_[i];
            if (s.bucket < 0) return -1;
            if (s.key == key && s.block == block) return s.bucket;
        }
    }
    void insert(int block, std::uint64_t key, int bucket) {
        std::size_t i = home(block, key);
        while (slots_[i].bucket >= 0) i = (i + 1) & mask_;
        slots_[i] = SLOT{key, block, bucket};
    }
    void erase(int block, std::uint64_t key) {
        std::size_t i = home(block, key);
        while (!(slots_[i].key == key && slots_[i].block == block)) i = (i + 1) & mask_;
        // Entries after the gap that may not stay behind it move into it.
        for (std::size_t j = (i + 1) & mask_;; j = (j + 1) & mask_) {
            if (slots_[j].bucket < 0) break;
            const std::size_t h = home(slots_[j].block, slots_[j].key);
            if (((j - h) & mask_) >= ((j - i) & mask_)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = SLOT{};
    }

private:
    struct SLOT {
        std::uint64_t key = 0;
        int block = -1;
        int bucket = -1;
    };
    std::size_t home(int block, std::uint64_t key) const {
        return static_cast<std::size_t>(
                   mix(key ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(block)) << 17))) &
               mask_;
    }
    std::vector<SLOT> slots_;
    std::size_t mask_ = 0;
};

// The refinement on blocks of states. A block holds one group's states in
// a list kept in the groups' order (splits keep the order, so each list stays
// sorted by the states' first positions); group numbers map to blocks, so a
// split moves only its smaller part and renumbers the blocks. Within each
// block, states are bucketed by the sum of their key terms: states whose
// transitions lead, event by event, to the same blocks share a bucket
// (states of a bucket may still differ when sums collide). A block of one
// state never splits, so its state leaves the buckets and its key is no
// longer kept.
class INDEXED_REFINEMENT {
public:
    INDEXED_REFINEMENT(const FSM_INDEX_MACHINE& m, const FSM_INDEX_PARTITION& p)
        : m_(m), n_(m.state_count), k_(m.event_count), bucket_index_(m.state_count) {
        const std::size_t n = at(n_);
        order_.assign(n, 0);
        block_.assign(n, -1);
        next_.assign(n, -1);
        prev_.assign(n, -1);
        key_.assign(n, 0);
        bucket_of_.assign(n, -1);
        bucket_next_.assign(n, -1);
        bucket_prev_.assign(n, -1);
        kept_.assign(n, 0);
        int position = 0;
        for (const std::vector<int>& g : p.groups) {
            const int b = new_block();
            block_of_group_.push_back(b);
            for (int s : g) {
                order_[at(s)] = position++;
                block_[at(s)] = b;
                append(b, s);
            }
        }
        // Predecessors: for each state, the (state, event) slots that lead to it.
        predecessor_start_.assign(n + 1, 0);
        for (int t : m_.target)
            if (t >= 0) ++predecessor_start_[at(t) + 1];
        for (std::size_t s = 0; s < n; ++s) predecessor_start_[s + 1] += predecessor_start_[s];
        predecessors_.assign(at(predecessor_start_[n]), 0);
        std::vector<int> fill(predecessor_start_.begin(), predecessor_start_.end() - 1);
        for (std::size_t slot = 0; slot < m_.target.size(); ++slot)
            if (const int t = m_.target[slot]; t >= 0) predecessors_[at(fill[at(t)]++)] = static_cast<int>(slot);
        for (int s = 0; s < n_; ++s) {
            std::uint64_t key = 0;
            for (int e = 0; e < k_; ++e) {
                const int t = m_.target_of(s, e);
                key += key_term(e, t < 0 ? -1 : block_[at(t)]);
            }
            key_[at(s)] = key;
            if (size_[at(block_[at(s)])] > 1) bucket_insert(s);
        }
    }

    // The refinement's loop over the groups; true when some state moved.
    bool refine() {
        bool moved_any = false;
        for (std::size_t i = 0; i < block_of_group_.size(); ++i) {
            if (size_[at(block_of_group_[i])] == 0) continue;
            while (pass(i)) moved_any = true;
        }
        return moved_any;
    }

    void write(FSM_INDEX_PARTITION& p) const {
        p.groups.assign(block_of_group_.size(), {});
        for (std::size_t g = 0; g < block_of_group_.size(); ++g) {
            std::vector<int>& out = p.groups[g];
            out.reserve(at(size_[at(block_of_group_[g])]));
            for (int s = head_[at(block_of_group_[g])]; s >= 0; s = next_[at(s)]) {
                out.push_back(s);
                p.group_of[at(s)] = static_cast<int>(g) + 1;
            }
        }
    }

private:
    struct BUCKET {
        int block = -1;
        std::uint64_t key = 0;
        int first = -1;  // first state
        int count = 0;
        int prev = -1;  // neighbours among the block's buckets
        int next = -1;
    };

    int new_block() {
        head_.push_back(-1);
        tail_.push_back(-1);
        size_.push_back(0);
        first_bucket_.push_back(-1);
        return static_cast<int>(head_.size()) - 1;
    }

    void append(int b, int s) {
        prev_[at(s)] = tail_[at(b)];
        next_[at(s)] = -1;
        if (tail_[at(b)] >= 0)
            next_[at(tail_[at(b)])] = s;
        else
            head_[at(b)] = s;
        tail_[at(b)] = s;
        ++size_[at(b)];
    }

    void unlink(int b, int s) {
        const int before = prev_[at(s)];
        const int after = next_[at(s)];
        if (before >= 0)
            next_[at(before)] = after;
        else
            head_[at(b)] = after;
        if (after >= 0)
            prev_[at(after)] = before;
        else
            tail_[at(b)] = before;
        --size_[at(b)];
    }

    void bucket_insert(int s) {
        const int block = block_[at(s)];
        const std::uint64_t key = key_[at(s)];
        int b = bucket_index_.find(block, key);
        if (b < 0) {
            if (free_buckets_.empty()) {
                b = static_cast<int>(buckets_.size());
                buckets_.emplace_back();
            } else {
                b = free_buckets_.back();
                free_buckets_.pop_back();
            }
            BUCKET& nb = buckets_[at(b)];
            nb = BUCKET{block, key, -1, 0, -1, first_bucket_[at(block)]};
            if (nb.next >= 0) buckets_[at(nb.next)].prev = b;
            first_bucket_[at(block)] = b;
            bucket_index_.insert(block, key, b);
        }
        BUCKET& bucket = buckets_[at(b)];
        bucket_prev_[at(s)] = -1;
        bucket_next_[at(s)] = bucket.first;
        if (bucket.first >= 0) bucket_prev_[at(bucket.first)] = s;
        bucket.first = s;
        ++bucket.count;
        bucket_of_[at(s)] = b;
    }

    void bucket_remove(int s) {
        const int b = bucket_of_[at(s)];
        BUCKET& bucket = buckets_[at(b)];
        const int before = bucket_prev_[at(s)];
        const int after = bucket_next_[at(s)];
        if (before >= 0)
            bucket_next_[at(before)] = after;
        else
            bucket.first = after;
        if (after >= 0) bucket_prev_[at(after)] = before;
        bucket_of_[at(s)] = -1;
        if (--bucket.count > 0) return;
        if (bucket.prev >= 0)
            buckets_[at(bucket.prev)].next = bucket.next;
        else
            first_bucket_[at(bucket.block)] = bucket.next;
        if (bucket.next >= 0) buckets_[at(bucket.next)].prev = bucket.prev;
        bucket_index_.erase(bucket.block, bucket.key);
        free_buckets_.push_back(b);
    }

    // Moves the states (in list order) from block "from" to block "to" and
    // brings the keys of their predecessors up to date.
    void move_states(const std::vector<int>& states, int from, int to) {
        const bool single = states.size() == 1;
        for (int s : states) {
            unlink(from, s);
            bucket_remove(s);
            block_[at(s)] = to;
            append(to, s);
            if (!single) bucket_insert(s);
        }
        if (size_[at(from)] == 1) bucket_remove(head_[at(from)]);
        for (int s : states) {
            for (int q = predecessor_start_[at(s)]; q < predecessor_start_[at(s) + 1]; ++q) {
                const int slot = predecessors_[at(q)];
                const int p = slot / k_;
                const int e = slot % k_;
                if (bucket_of_[at(p)] < 0) continue;  // alone in its block
                bucket_remove(p);
                key_[at(p)] += key_term(e, to) - key_term(e, from);
                bucket_insert(p);
            }
        }
    }

    // Whether state t of the passed block, at the moment s is compared, has
    // already been moved to the pass's new group: it comes before s and was
    // not kept.
    bool moved_before(int t, int s) const { return order_[at(t)] < order_[at(s)] && kept_[at(t)] != pass_; }

    // Whether s agrees with the block's first state at the moment of its
    // comparison in the pass.
    bool agrees(int s, int first, int b) const {
        for (int e = 0; e < k_; ++e) {
            const int x = m_.target_of(s, e);
            const int y = m_.target_of(first, e);
            if ((x < 0) != (y < 0)) return false;
            if (x < 0) continue;
            if (block_[at(x)] != block_[at(y)]) return false;
            if (block_[at(x)] == b && moved_before(x, s) != moved_before(y, s)) return false;
        }
        return true;
    }

    // One pass over group i; true when some state moved. Only the states of
    // the first state's bucket can agree with it: a state with another key
    // has, for some event, a transition where the first has none or the
    // reverse, or one into another block, and a block other than the passed
    // one never takes the number of the passed group or of its new group.
    bool pass(std::size_t i) {
        const int b = block_of_group_[i];
        if (size_[at(b)] == 1) return false;
        const int first = head_[at(b)];
        ++pass_;
        kept_[at(first)] = pass_;
        const int own = bucket_of_[at(first)];
        candidates_.clear();
        for (int s = buckets_[at(own)].first; s >= 0; s = bucket_next_[at(s)])
            if (s != first) candidates_.push_back(s);
        std::sort(candidates_.begin(), candidates_.end(),
                  [this](int x, int y) { return order_[at(x)] < order_[at(y)]; });
        kept_list_.assign(1, first);
        rejected_.clear();
        for (int s : candidates_) {
            if (agrees(s, first, b)) {
                kept_[at(s)] = pass_;
                kept_list_.push_back(s);
            } else {
                rejected_.push_back(s);
            }
        }
        const int total = size_[at(b)];
        const int kept = static_cast<int>(kept_list_.size());
        if (kept == total) return false;
        const int fresh = new_block();
        if (kept <= total - kept) {
            // The kept states take the group's number in a block of their own.
            move_states(kept_list_, b, fresh);
            block_of_group_[i] = fresh;
            block_of_group_.push_back(b);
        } else {
            // The others: the rejected candidates and every other bucket.
            std::vector<int>& moved = rejected_;
            for (int q = first_bucket_[at(b)]; q >= 0; q = buckets_[at(q)].next)
                if (q != own)
                    for (int s = buckets_[at(q)].first; s >= 0; s = bucket_next_[at(s)]) moved.push_back(s);
            std::sort(moved.begin(), moved.end(), [this](int x, int y) { return order_[at(x)] < order_[at(y)]; });
            move_states(moved, b, fresh);
            block_of_group_.push_back(fresh);
        }
        return true;
    }

    const FSM_INDEX_MACHINE& m_;
    int n_;
    int k_;
    std::vector<int> order_;  // per state: position in the groups' order
    std::vector<int> block_;
    std::vector<int> next_;
    std::vector<int> prev_;
    std::vector<int> head_;  // per block
    std::vector<int> tail_;
    std::vector<int> size_;
    std::vector<int> first_bucket_;
    std::vector<int> block_of_group_;  // per group number - 1
    std::vector<int> predecessor_start_;
    std::vector<int> predecessors_;  // state * event_count + event
    std::vector<std::uint64_t> key_;
    std::vector<int> bucket_of_;
    std::vector<int> bucket_next_;
    std::vector<int> bucket_prev_;
    std::vector<BUCKET> buckets_;
    std::vector<int> free_buckets_;
    BUCKET_TABLE bucket_index_;
    std::vector<int> kept_;  // pass in which the state was last kept
    int pass_ = 0;
    std::vector<int> candidates_;
    std::vector<int> kept_list_;
    std::vector<int> rejected_;
};

// Whether the groups are exactly the classes (empty groups aside).
bool same_groups(const FSM_INDEX_MACHINE& m, const FSM_INDEX_PARTITION& p,
                 const std::vector<std::vector<int>>& classes) {
    std::vector<int> class_of(at(m.state_count), -1);
    for (std::size_t c = 0; c < classes.size(); ++c)
        for (int s : classes[c]) class_of[at(s)] = static_cast<int>(c);
    std::vector<char> used(classes.size(), 0);
    std::size_t groups = 0;
    for (const std::vector<int>& g : p.groups) {
        if (g.empty()) continue;
        ++groups;
        const int c = class_of[at(g.front())];
        if (used[at(c)]) return false;
        used[at(c)] = 1;
        for (int s : g)
            if (class_of[at(s)] != c) return false;
    }
    return groups == classes.size();
}

bool ranks_are_distinct(const FSM_INDEX_MACHINE& m, const std::vector<int>& rank) {
    if (rank.size() != at(m.state_count)) return false;
    if (rank.empty()) return true;
    const auto [low, high] = std::minmax_element(rank.begin(), rank.end());
    // Ranks are positions: usually a range not much wider than their number.
    if (static_cast<long long>(*high) - *low < 4 * static_cast<long long>(rank.size())) {
        std::vector<char> seen(at(*high - *low) + 1, 0);
        for (int r : rank) {
            char& c = seen[at(r - *low)];
            if (c) return false;
            c = 1;
        }
        return true;
    }
    std::vector<int> sorted = rank;
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

bool groups_are_of_one_kind(const FSM_INDEX_MACHINE& m, const FSM_INDEX_PARTITION& p) {
    for (const std::vector<int>& g : p.groups)
        for (int s : g)
            if (m.kind[at(s)] != m.kind[at(g.front())]) return false;
    return true;
}

}  // namespace

namespace {

// The indexed refinement of a sound machine and an exact partition.
bool refine_checked_partition(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p) {
    INDEXED_REFINEMENT r(m, p);
    const bool moved = r.refine();
    r.write(p);
    return moved;
}

}  // namespace

bool fsm_refine_partition_indexed(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p) {
    if (!machine_is_sound(m) || !partition_is_exact(m, p)) return fsm_refine_partition(m, p);
    return refine_checked_partition(m, p);
}

std::vector<std::vector<int>> fsm_equivalence_classes(const FSM_INDEX_MACHINE& m) {
    const int n = m.state_count;
    const int k = m.event_count;
    // A missing transition leads to an extra state of its own (index n).
    const bool sink = std::any_of(m.target.begin(), m.target.end(), [](int t) { return t < 0; });
    const int total = n + (sink ? 1 : 0);
    auto step = [&](int s, int e) {
        if (s == n) return n;
        const int t = m.target_of(s, e);
        return t < 0 ? n : t;
    };
    // Predecessors by event: pre[start[e * total + t] .. start[e * total + t + 1]).
    std::vector<int> start(at(k) * at(total) + 1, 0);
    for (int s = 0; s < total; ++s)
        for (int e = 0; e < k; ++e) ++start[at(e) * at(total) + at(step(s, e)) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<int> pre(at(start.back()), 0);
    {
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (int s = 0; s < total; ++s)
            for (int e = 0; e < k; ++e) pre[at(fill[at(e) * at(total) + at(step(s, e))]++)] = s;
    }

    // The blocks as ranges of one array of states.
    std::vector<int> elems(at(total));
    std::vector<int> where(at(total));
    std::vector<int> block(at(total));
    std::vector<int> begin;
    std::vector<int> end;
    std::vector<int> marked;
    {
        std::map<int, std::vector<int>> by_kind;
        for (int s = 0; s < n; ++s) by_kind[m.kind[at(s)]].push_back(s);
        std::vector<std::vector<int>> initial;
        for (auto& [kind, states] : by_kind) initial.push_back(std::move(states));
        if (sink) initial.push_back({n});
        int next = 0;
        for (const std::vector<int>& states : initial) {
            begin.push_back(next);
            for (int s : states) {
                elems[at(next)] = s;
                where[at(s)] = next++;
                block[at(s)] = static_cast<int>(begin.size()) - 1;
            }
            end.push_back(next);
            marked.push_back(0);
        }
    }
    std::vector<int> waiting;
    std::vector<char> is_waiting(begin.size(), 1);
    for (std::size_t b = 0; b < begin.size(); ++b) waiting.push_back(static_cast<int>(b));
    std::vector<int> splitter;
    std::vector<int> touched;
    while (!waiting.empty()) {
        const int a = waiting.back();
        waiting.pop_back();
        is_waiting[at(a)] = 0;
        splitter.assign(elems.begin() + begin[at(a)], elems.begin() + end[at(a)]);
        for (int e = 0; e < k; ++e) {
            touched.clear();
            for (int t : splitter) {
                const std::size_t slot = at(e) * at(total) + at(t);
                for (int q = start[slot]; q < start[slot + 1]; ++q) {
                    const int s = pre[at(q)];
                    const int b = block[at(s)];
                    if (marked[at(b)] == 0) touched.push_back(b);
                    // Marked states gather at the front of their block.
                    const int to = begin[at(b)] + marked[at(b)]++;
                    const int other = elems[at(to)];
                    const int from = where[at(s)];
                    elems[at(to)] = s;
                    where[at(s)] = to;
                    elems[at(from)] = other;
                    where[at(other)] = from;
                }
            }
            for (int b : touched) {
                const int count = marked[at(b)];
                marked[at(b)] = 0;
                if (count == end[at(b)] - begin[at(b)]) continue;
                const int nb = static_cast<int>(begin.size());
                begin.push_back(begin[at(b)]);
                end.push_back(begin[at(b)] + count);
                marked.push_back(0);
                begin[at(b)] += count;
                for (int i = begin[at(nb)]; i < end[at(nb)]; ++i) block[at(elems[at(i)])] = nb;
                if (is_waiting[at(b)]) {
                    is_waiting.push_back(1);
                    waiting.push_back(nb);
                } else {
                    const bool new_smaller = count <= end[at(b)] - begin[at(b)];
                    is_waiting.push_back(new_smaller ? 1 : 0);
                    const int add = new_smaller ? nb : b;
                    is_waiting[at(add)] = 1;
                    waiting.push_back(add);
                }
            }
        }
    }

    std::vector<std::vector<int>> classes;
    for (std::size_t b = 0; b < begin.size(); ++b) {
        if (sink && block[at(n)] == static_cast<int>(b)) continue;
        if (begin[b] == end[b]) continue;
        classes.emplace_back(elems.begin() + begin[b], elems.begin() + end[b]);
    }
    return classes;
}

namespace {

enum class REFINEMENT_OUTCOME { classes, other, unknown };

// Runs the one refinement of p as fsm_refine_partition does, pass by pass,
// against the classes, and stops as soon as its end is known to differ from
// them: a group whose pass moves nothing is never changed again, so it must
// be a class, and a pass that moves a state of the class of the group's
// first state parts the class for good. `classes` when the refinement ran
// to its end with every group a class (p then holds it), `other` when it
// cannot end so, `unknown` when the passes compared more states than the
// budget allows (p then holds a part of the refinement).
REFINEMENT_OUTCOME refine_against_classes(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p,
                                          const std::vector<std::vector<int>>& classes,
                                          const std::vector<int>& class_of) {
    // The plain passes are cheap while they are few; a machine that needs
    // many of them is left to the indexed refinement.
    long long budget = 4 * static_cast<long long>(m.state_count) + 64;
    std::vector<int> kept;
    std::vector<int> moved;
    for (std::size_t i = 0; i < p.groups.size(); ++i) {
        if (p.groups[i].empty()) continue;
        for (;;) {
            const std::vector<int>& group = p.groups[i];
            const int first = group.front();
            const int own_class = class_of[at(first)];
            const int new_number = static_cast<int>(p.groups.size()) + 1;
            budget -= static_cast<long long>(group.size());
            if (budget < 0) return REFINEMENT_OUTCOME::unknown;
            kept.assign(1, first);
            moved.clear();
            for (std::size_t j = 1; j < group.size(); ++j) {
                const int s = group[j];
                if (m.agrees(p.group_of, s, first)) {
                    kept.push_back(s);
                } else {
                    if (class_of[at(s)] == own_class) return REFINEMENT_OUTCOME::other;
                    p.group_of[at(s)] = new_number;
                    moved.push_back(s);
                }
            }
            if (moved.empty()) {
                if (classes[at(own_class)].size() != group.size()) return REFINEMENT_OUTCOME::other;
                for (int s : group)
                    if (class_of[at(s)] != own_class) return REFINEMENT_OUTCOME::other;
                break;
            }
            p.groups[i] = kept;
            p.groups.push_back(moved);
        }
    }
    return REFINEMENT_OUTCOME::classes;
}

// The classes as groups numbered as fsm_number_by_rank numbers them, found
// in one walk over the states in rank order for each kind: a class takes the
// next number where its first state is met. The ranks must be distinct.
FSM_INDEX_PARTITION classes_by_rank(const FSM_INDEX_MACHINE& m, const std::vector<std::vector<int>>& classes,
                                    const std::vector<int>& class_of, const std::vector<int>& rank) {
    const std::size_t n = at(m.state_count);
    std::vector<int> in_rank_order;
    in_rank_order.reserve(n);
    if (n > 0) {
        const auto [low, high] = std::minmax_element(rank.begin(), rank.end());
        if (static_cast<long long>(*high) - *low < 4 * static_cast<long long>(n)) {
            std::vector<int> at_rank(at(*high - *low) + 1, -1);
            for (std::size_t s = 0; s < n; ++s) at_rank[at(rank[s] - *low)] = static_cast<int>(s);
            for (int s : at_rank)
                if (s >= 0) in_rank_order.push_back(s);
        } else {
            for (std::size_t s = 0; s < n; ++s) in_rank_order.push_back(static_cast<int>(s));
            std::sort(in_rank_order.begin(), in_rank_order.end(),
                      [&rank](int a, int b) { return rank[at(a)] < rank[at(b)]; });
        }
    }
    std::vector<int> kinds;  // the few there are, in increasing order
    for (int k : m.kind)
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
    std::sort(kinds.begin(), kinds.end());
    FSM_INDEX_PARTITION out;
    out.group_of.assign(n, 0);
    out.groups.reserve(classes.size());
    std::vector<int> number(classes.size(), 0);
    for (int kind : kinds)
        for (int s : in_rank_order) {
            if (m.kind[at(s)] != kind) continue;
            const int c = class_of[at(s)];
            if (number[at(c)] == 0) {
                out.groups.emplace_back();
                out.groups.back().reserve(classes[at(c)].size());
                number[at(c)] = static_cast<int>(out.groups.size());
            }
            out.groups[at(number[at(c)] - 1)].push_back(s);
            out.group_of[at(s)] = number[at(c)];
        }
    return out;
}

}  // namespace

void fsm_complete_partition(const FSM_INDEX_MACHINE& m, FSM_INDEX_PARTITION& p, const std::vector<int>& rank) {
    if (!machine_is_sound(m) || !partition_is_exact(m, p) || !groups_are_of_one_kind(m, p) ||
        !ranks_are_distinct(m, rank)) {
        fsm_complete_partition_by_passes(m, p, rank);
        return;
    }
    const std::vector<std::vector<int>> classes = fsm_equivalence_classes(m);
    std::vector<int> class_of(at(m.state_count), -1);
    for (std::size_t c = 0; c < classes.size(); ++c)
        for (int s : classes[c]) class_of[at(s)] = static_cast<int>(c);
    FSM_INDEX_PARTITION passed = p;
    switch (refine_against_classes(m, passed, classes, class_of)) {
        case REFINEMENT_OUTCOME::classes: p = std::move(passed); return;
        case REFINEMENT_OUTCOME::unknown:
            refine_checked_partition(m, p);
            if (same_groups(m, p, classes)) return;
            break;
        case REFINEMENT_OUTCOME::other: break;
    }
    p = classes_by_rank(m, classes, class_of, rank);
}
