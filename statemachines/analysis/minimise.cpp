#include "editing/bulk_commands.h"
#include "editing/command.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "editing/element_marks.h"
#include "editing/main_evh.h"
#include "model/ac_creators.h"
#include "model/mm_element_sets.h"
#include "statemachines/analysis/check_fsm_evh.h"
#include "statemachines/analysis/state_kinds.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace {

// The kinds of states as is_initial_state and is_final_state tell them; a
// plain state answers by its class alone, without a cast.
bool fsm_min_initial(const MM_STATE* s) { return s && typeid(*s) != typeid(MM_STATE) && is_initial_state(s); }

bool fsm_min_final(const MM_STATE* s) { return s && typeid(*s) != typeid(MM_STATE) && is_final_state(s); }

MM_EVENT* event_of(const MM_METHOD* method) { return method ? method->for_event() : nullptr; }

struct METHOD_GROUP_HASH {
    std::size_t operator()(const std::pair<const MM_METHOD*, int>& key) const {
        return std::hash<const MM_METHOD*>()(key.first) ^ (static_cast<std::size_t>(key.second) * 0x9e3779b97f4a7c15u);
    }
};

// The step of a command group that puts a machine back exactly on Undo:
// the order of its states and transitions in every list that holds them
// (elements that come back are appended to their lists), and its figures.
// It does nothing when run: its moment is the group's undo, after which the
// machine's old elements are back.
class FSM_LAYOUT_MEMORY : public COMMAND {
public:
    // Without save_lists, the machine's lists are left for a later step of
    // the group to put back exactly.
    FSM_LAYOUT_MEMORY(MAIN_EVH* evh, FSM_LAYOUT_PORT* port, MM_ROLE_FSM* fsm, MM_OBJECT_TYPE* o_type, QString caption,
                      bool save_lists)
        : COMMAND(evh, true), port_(port), fsm_(fsm), caption_(std::move(caption)) {
        if (o_type) {
            machines_.save(o_type->fsm_list);
            machines_.save(mm_db->role_fsm_list);
        }
        if (!fsm_) return;
        if (save_lists) this->save_lists();
        if (port_) memo_ = port_->save_layout(fsm_);
    }
    // The order of the machine's states and transitions as they are now.
    void save_lists() {
        if (!fsm_) return;
        states_.save(fsm_->state_list);
        BULK_FIRST_MET<MM_METHOD> met;
        std::size_t items = 0;
        for (MM_STATE* s : fsm_->state_list) {
            items += static_cast<std::size_t>(s->transition_list.count());
            for (MM_TRANSITION* t : s->transition_list)
                if (t) met.meet(t->method);
        }
        const std::vector<MM_METHOD*>& methods = met.order();
        for (MM_METHOD* m : methods) items += static_cast<std::size_t>(m->transition_list.count());
        transitions_.reserve(static_cast<std::size_t>(fsm_->state_list.count()) + methods.size(), items);
        for (MM_STATE* s : fsm_->state_list) transitions_.save(s->transition_list);
        for (MM_METHOD* m : methods) transitions_.save(m->transition_list);
    }
    void do_undo() override {
        machines_.restore_order();
        states_.restore_order();
        transitions_.restore_order();
        if (port_ && fsm_ && memo_) port_->restore_layout(fsm_, *memo_);
    }
    QString description() const override { return caption_; }

private:
    FSM_LAYOUT_PORT* port_;
    MM_ROLE_FSM* fsm_;
    QString caption_;
    BULK_SAVED_LISTS<MM_ROLE_FSM> machines_;
    BULK_SAVED_LISTS<MM_STATE> states_;
    BULK_SAVED_LISTS<MM_TRANSITION> transitions_;
    std::shared_ptr<FSM_LAYOUT_MEMO> memo_;
};

// The step that places a minimised machine's states on the grid, first time
// and on Redo.
class FSM_GRID_LAYOUT : public COMMAND {
public:
    FSM_GRID_LAYOUT(MAIN_EVH* evh, FSM_LAYOUT_PORT* port, MM_ROLE_FSM* fsm)
        : COMMAND(evh, true), port_(port), fsm_(fsm) {}
    void do_execute() override {
        if (port_ && fsm_) port_->place_states(fsm_, CHECK_FSM_EVH::grid_places(fsm_));
    }
    QString description() const override { return QStringLiteral("Layout FSM ") + (fsm_ ? fsm_->name() : QString()); }
    bool is_consequence() const override { return true; }

private:
    FSM_LAYOUT_PORT* port_;
    MM_ROLE_FSM* fsm_;
};

}  // namespace

QString CHECK_FSM_EVH::group_state_name(int groupid) {
    // "S" and the number in decimal, made in one piece.
    char16_t text[16];
    int n = 0;
    text[n++] = u'S';
    unsigned magnitude = static_cast<unsigned>(groupid);
    if (groupid < 0) {
        text[n++] = u'-';
        magnitude = 0u - magnitude;
    }
    char16_t digits[12];
    int d = 0;
    do {
        digits[d++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (d > 0) text[n++] = digits[--d];
    return QString(reinterpret_cast<const QChar*>(text), n);
}

void CHECK_FSM_EVH::remember_machine(MM_ROLE_FSM* m, MM_OBJECT_TYPE* o, const QString& caption) {
    COMMAND::make<FSM_LAYOUT_MEMORY>(main_evh, layout_port, m, o, caption, true)->execute();
}

// ---------------------------------------------------------------------------
// Deletion passes.

namespace {

// Deletes the states in this order, each with its transitions: in one step
// when the deletion handler would take every one of them, else one by one
// through it (which says why not).
bool fsm_min_delete_in_order(MAIN_EVH* main_evh, MM_ERROR* error, MM_ROLE_FSM* m, const std::vector<MM_STATE*>& order) {
    if (order.empty()) return true;
    auto* bulk = COMMAND::make<BULK_DELETE_STATES>(main_evh, m, order);
    if (bulk->prepare()) {
        bulk->execute();
        return error->no_error();
    }
    for (MM_STATE* s : order) {
        main_evh->delete_evh->delete_element(s, true, true);
        if (!error->no_error()) return false;
    }
    return true;
}

}  // namespace

bool CHECK_FSM_EVH::delete_states(MM_ROLE_FSM* m, bool forward) {
    if (!m) return true;
    const std::vector<MM_STATE*>& states = m->state_list.items();
    std::vector<MM_STATE*> order;
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if (!(forward ? (*it)->forward_accessible : (*it)->backward_accessible)) order.push_back(*it);
    return fsm_min_delete_in_order(main_evh, error, m, order);
}

void CHECK_FSM_EVH::delete_forward_unreachable(MM_ROLE_FSM* m) { delete_states(m, true); }

void CHECK_FSM_EVH::delete_backward_unreachable(MM_ROLE_FSM* m) { delete_states(m, false); }

CHECK_FSM_EVH::NON_DETERMINISM CHECK_FSM_EVH::find_non_determinism(const MM_ROLE_FSM* m) {
    if (!m) return {};
    auto live = [](const MM_STATE* s) { return s && s->forward_accessible && s->backward_accessible; };
    // Per state: the first target of each event (a state has few events).
    std::vector<std::pair<const MM_EVENT*, const MM_STATE*>> target;
    for (MM_STATE* s : m->state_list) {
        if (!live(s)) continue;
        target.clear();
        for (MM_TRANSITION* t : s->transition_list) {
            if (!t || t->from_state != s || !live(t->to_state)) continue;
            const MM_EVENT* e = event_of(t->method);
            auto it = std::find_if(target.begin(), target.end(), [e](const auto& x) { return x.first == e; });
            if (it == target.end())
                target.emplace_back(e, t->to_state);
            else if (it->second != t->to_state)
                return {s, event_of(t->method)};
        }
    }
    return {};
}

// ---------------------------------------------------------------------------
// Partitioning.

FSM_PARTITION CHECK_FSM_EVH::initial_partition(MM_ROLE_FSM* m) {
    FSM_PARTITION p(3);
    if (!m) return p;
    for (MM_STATE* s : m->state_list) {
        const int g = fsm_min_initial(s) ? 1 : fsm_min_final(s) ? 2 : 3;
        p[static_cast<std::size_t>(g - 1)].push_back(s);
        s->set_groupid(g);
    }
    return p;
}

std::vector<MM_METHOD*> CHECK_FSM_EVH::group_methods(const FSM_GROUP& g) {
    std::vector<MM_METHOD*> out;
    for (MM_STATE* s : g)
        for (MM_TRANSITION* t : s->transition_list)
            if (t && t->from_state == s && std::find(out.begin(), out.end(), t->method) == out.end())
                out.push_back(t->method);
    return out;
}

FSM_PARTITION& CHECK_FSM_EVH::refine_partition(FSM_PARTITION& p) {
    // The index form of the partitioned states: states numbered group by
    // group, events in order of first appearance.
    std::size_t total = 0;
    for (const FSM_GROUP& g : p) total += g.size();
    std::vector<MM_STATE*> states;
    states.reserve(total);
    FSM_INDEX_PARTITION ip;
    ip.group_of.reserve(total);
    for (std::size_t g = 0; g < p.size(); ++g) {
        ip.groups.emplace_back();
        ip.groups.back().reserve(p[g].size());
        for (MM_STATE* s : p[g]) {
            ip.groups.back().push_back(static_cast<int>(states.size()));
            ip.group_of.push_back(static_cast<int>(g) + 1);
            states.push_back(s);
        }
    }
    ELEMENT_MARKS<MM_STATE> index(states);  // each state's first number + 1
    for (std::size_t i = 0; i < states.size(); ++i)
        if (index.get(states[i]) == 0) index.set(states[i], static_cast<int>(i) + 1);
    FSM_INDEX_MACHINE im;
    im.state_count = static_cast<int>(states.size());
    // One walk over the outgoing transitions: each one's state, event and
    // target, the events numbered in order of first appearance (the missing
    // event, of a transition without a method or of a method without an
    // event, counts as one of its own). A method's event is asked once.
    struct ARC {
        int from;
        int event;
        int to;
    };
    std::vector<ARC> arcs;
    arcs.reserve(total * 2);
    MM_POINTER_MAP<MM_METHOD, int> event_of_method;  // event number + 1
    MM_POINTER_MAP<MM_EVENT, int> events;  // event number + 1
    int no_event = -1;
    std::vector<std::pair<const MM_METHOD*, int>> first_methods;  // with their event numbers
    auto number_of = [&](const MM_METHOD* method) {
        auto numbered = [&](const MM_EVENT* e) {
            if (!e) {
                if (no_event < 0) no_event = im.event_count++;
                return no_event;
            }
            auto [number, made] = events.emplace(e);
            if (made) *number = ++im.event_count;
            return *number - 1;
        };
        if (!method) return numbered(nullptr);
        // A machine's transitions carry few methods: those met first are
        // found in a short list.
        for (const auto& [known, number] : first_methods)
            if (known == method) return number;
        auto [number, made] = event_of_method.emplace(method);
        if (made) *number = numbered(method->for_event()) + 1;
        if (first_methods.size() < 16) first_methods.emplace_back(method, *number - 1);
        return *number - 1;
    };
    im.kind.reserve(states.size());
    for (int i = 0; i < im.state_count; ++i) {
        MM_STATE* s = states[static_cast<std::size_t>(i)];
        im.kind.push_back(fsm_min_initial(s) ? FSM_INDEX_MACHINE::initial
                          : fsm_min_final(s) ? FSM_INDEX_MACHINE::final_state
                                             : FSM_INDEX_MACHINE::ordinary);
        for (MM_TRANSITION* t : s->transition_list) {
            if (!t || t->from_state != s) continue;
            const int event = number_of(t->method);
            const int to = index.get(t->to_state) - 1;
            if (to >= 0) arcs.push_back({i, event, to});
        }
    }
    im.target.assign(static_cast<std::size_t>(im.state_count) * static_cast<std::size_t>(im.event_count), -1);
    for (const ARC& a : arcs) {
        int& slot = im.target[static_cast<std::size_t>(a.from) * static_cast<std::size_t>(im.event_count) +
                              static_cast<std::size_t>(a.event)];
        if (slot < 0) slot = a.to;
    }

    // Ranks: positions in the machine's state list.
    std::vector<int> rank(states.size(), 0);
    if (!states.empty() && states.front()->role_fsm) {
        const LINKED_LIST_MM<MM_STATE>& list = states.front()->role_fsm->state_list;
        ELEMENT_MARKS<MM_STATE> position(list);  // first position + 1
        int listed = 0;
        for (MM_STATE* s : list)
            if (position.get(s) == 0) position.set(s, ++listed);
        for (std::size_t i = 0; i < states.size(); ++i) {
            const int at = position.get(states[i]);
            rank[i] = at > 0 ? at - 1 : static_cast<int>(static_cast<std::size_t>(listed) + i);
        }
    }
    fsm_complete_partition(im, ip, rank);

    p.assign(ip.groups.size(), FSM_GROUP());
    for (std::size_t g = 0; g < ip.groups.size(); ++g) {
        p[g].reserve(ip.groups[g].size());
        for (int i : ip.groups[g]) {
            MM_STATE* s = states[static_cast<std::size_t>(i)];
            s->set_groupid(static_cast<int>(g) + 1);
            p[g].push_back(s);
        }
    }
    return p;
}

std::vector<FSM_TRANSITION_COPY> CHECK_FSM_EVH::representative_transitions(const FSM_PARTITION& p) {
    return representative_transitions(p, nullptr);
}

std::vector<FSM_TRANSITION_COPY> CHECK_FSM_EVH::representative_transitions(const FSM_PARTITION& p,
                                                                           const ELEMENT_MARKS<MM_STATE>* going) {
    std::vector<FSM_TRANSITION_COPY> out;
    representative_transitions(p, going, out);
    return out;
}

void CHECK_FSM_EVH::representative_transitions(const FSM_PARTITION& p, const ELEMENT_MARKS<MM_STATE>* going,
                                               std::vector<FSM_TRANSITION_COPY>& out) {
    out.clear();
    // Methods carried from the group so far, with the group they lead to:
    // looked up in a short list, or in a set once the list grows long.
    std::vector<std::pair<const MM_METHOD*, int>> carried;
    std::unordered_set<std::pair<const MM_METHOD*, int>, METHOD_GROUP_HASH> many;
    constexpr std::size_t short_list = 32;
    auto carry = [&](const MM_METHOD* method, int group) {
        const std::pair<const MM_METHOD*, int> key(method, group);
        if (!many.empty()) return many.insert(key).second;
        if (std::find(carried.begin(), carried.end(), key) != carried.end()) return false;
        carried.push_back(key);
        if (carried.size() > short_list) many.insert(carried.begin(), carried.end());
        return true;
    };
    for (const FSM_GROUP& g : p) {
        if (g.empty()) continue;
        carried.clear();
        if (!many.empty()) many.clear();
        for (MM_STATE* s : g)
            for (MM_TRANSITION* t : s->transition_list) {
                if (!t || t->from_state != s) continue;
                if (going && going->get(t->to_state) != 0) continue;  // goes with its target
                const bool first = s == g.front();
                const bool added = carry(t->method, t->to_state ? t->to_state->groupid : 0);
                if (first || added) out.push_back({t->from_state, t->to_state, t->method});
            }
    }
}

std::vector<MM_STATE*> CHECK_FSM_EVH::representatives(const FSM_PARTITION& p) {
    std::vector<MM_STATE*> out;
    for (const FSM_GROUP& g : p)
        if (!g.empty()) out.push_back(g.front());
    return out;
}

// ---------------------------------------------------------------------------
// The new machine.

namespace {

// Whether the representatives stand for different groups, so that the new
// states' names differ.
bool fsm_min_distinct_groups(const std::vector<MM_STATE*>& reps) {
    std::vector<int> ids;
    ids.reserve(reps.size());
    for (const MM_STATE* r : reps) {
        if (!r) return false;
        ids.push_back(r->groupid);
    }
    if (ids.empty()) return true;
    // Group numbers usually run from 1 to their count: a table of those met.
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    if (static_cast<long long>(*high) - *low < 4 * static_cast<long long>(ids.size())) {
        std::vector<char> met(static_cast<std::size_t>(*high - *low) + 1, 0);
        for (int id : ids) {
            char& c = met[static_cast<std::size_t>(id - *low)];
            if (c) return false;
            c = 1;
        }
        return true;
    }
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

// The new states of the groups, made as the single additions would make
// them and added in one step.
bool fsm_min_add_group_states(MAIN_EVH* main_evh, MM_ERROR* error, MM_ROLE_FSM* m, const std::vector<MM_STATE*>& reps) {
    // The states are made one after the other as the single additions make
    // them, so they take the same ids, and then enter the machine in one step.
    CREATE_EVH* create = main_evh->create_evh;
    std::vector<MM_STATE*> made;
    made.reserve(reps.size());
    MM_ERROR failure(QString(), nullptr, QString());
    bool failed = false;
    for (MM_STATE* r : reps) {
        const QString name = CHECK_FSM_EVH::group_state_name(r->groupid);
        MM_STATE* s = nullptr;
        if (fsm_min_initial(r))
            s = AC_INITIAL_STATE(create->mm_db, create->error).create_initial_state(0, m, name);
        else if (fsm_min_final(r))
            s = AC_FINAL_STATE(create->mm_db, create->error).create_final_state(0, m, name);
        else
            s = AC_STATE(create->mm_db, create->error).create_state(0, m, name);
        create->last_object = s;
        if (!s) {
            failed = true;
            failure.set_error(error->error_type, error->mm_element, error->message);
            break;
        }
        made.push_back(s);
    }
    if (!made.empty()) COMMAND::make<BULK_ADD_STATES>(main_evh, m, std::move(made))->execute();
    if (failed) {
        error->set_error(failure.error_type, failure.mm_element, failure.message);
        return false;
    }
    return error->no_error();
}

}  // namespace

bool CHECK_FSM_EVH::create_minimized_states(MM_ROLE_FSM* m, const std::vector<MM_STATE*>& reps) {
    if (!m) return true;
    // The initial state may only go as the machine's last state.
    const std::vector<MM_STATE*>& states = m->state_list.items();
    std::vector<MM_STATE*> order;
    order.reserve(states.size());
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if (!fsm_min_initial(*it)) order.push_back(*it);
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if (fsm_min_initial(*it)) order.push_back(*it);
    if (!fsm_min_delete_in_order(main_evh, error, m, order)) return false;
    return add_group_states(m, reps);
}

bool CHECK_FSM_EVH::add_group_states(MM_ROLE_FSM* m, const std::vector<MM_STATE*>& reps) {
    if (fsm_min_distinct_groups(reps) && BULK_ADD_STATES::allowed(m, reps))
        return fsm_min_add_group_states(main_evh, error, m, reps);
    CREATE_EVH* create = main_evh->create_evh;
    for (MM_STATE* r : reps) {
        const QString name = group_state_name(r->groupid);
        if (fsm_min_initial(r))
            create->add_initial_state(0, m, name);
        else if (fsm_min_final(r))
            create->add_final_state(0, m, name);
        else
            create->add_state(0, m, name);
        if (!error->no_error()) return false;
    }
    return true;
}

std::vector<FSM_STATE_PLACE> CHECK_FSM_EVH::grid_places(const MM_ROLE_FSM* m) {
    std::vector<FSM_STATE_PLACE> out;
    if (!m || m->state_list.is_empty()) return out;
    auto plain = [](const MM_STATE* s) { return !fsm_min_initial(s) && !fsm_min_final(s); };
    int k = 0;
    for (MM_STATE* s : m->state_list)
        if (plain(s)) ++k;
    const int n = (k + 1) / 2;  // half of k, halves rounded up
    std::vector<int> rows(static_cast<std::size_t>(n) + 3, 0);
    auto place = [&](MM_STATE* s, int column) {
        const int row = ++rows[static_cast<std::size_t>(column)];
        out.push_back({s, 100 + 200 * (column - 1), 100 + 200 * (row - 1)});
    };
    const std::vector<MM_STATE*>& states = m->state_list.items();
    place(states.front(), 1);
    int next_column = 2;
    for (std::size_t i = 1; i < states.size(); ++i) {
        MM_STATE* s = states[i];
        if (plain(s)) {
            place(s, next_column);
            next_column = next_column == n + 1 ? 2 : next_column + 1;
        } else if (fsm_min_final(s)) {
            place(s, n + 2);
        }
    }
    return out;
}

void CHECK_FSM_EVH::layout_minimized_states(MM_ROLE_FSM* m) {
    COMMAND::make<FSM_GRID_LAYOUT>(main_evh, layout_port, m)->execute();
}

namespace {

// The states named as those made for a group ("S" and the group number in
// decimal), by group number; the first of a name counts.
class FSM_STATES_BY_GROUP {
public:
    explicit FSM_STATES_BY_GROUP(const MM_ROLE_FSM* m) {
        const std::vector<MM_STATE*>& states = m->state_list.items();
        dense_.assign(states.size() * 2 + 16, nullptr);
        for (MM_STATE* s : states) {
            int g = 0;
            if (!group_of_name(s->name(), g)) continue;
            if (g >= 0 && static_cast<std::size_t>(g) < dense_.size()) {
                if (!dense_[static_cast<std::size_t>(g)]) dense_[static_cast<std::size_t>(g)] = s;
            } else {
                sparse_.emplace(g, s);
            }
        }
    }
    MM_STATE* state(int group) const {
        if (group >= 0 && static_cast<std::size_t>(group) < dense_.size())
            return dense_[static_cast<std::size_t>(group)];
        auto it = sparse_.find(group);
        return it == sparse_.end() ? nullptr : it->second;
    }

private:
    // Whether the name is exactly CHECK_FSM_EVH::group_state_name(g) for
    // some g, and which.
    static bool group_of_name(const QString& name, int& g) {
        const qsizetype n = name.size();
        if (n < 2 || name[0] != QLatin1Char('S')) return false;
        qsizetype i = 1;
        const bool negative = name[1] == QLatin1Char('-');
        if (negative) ++i;
        if (i >= n || n - i > 10) return false;
        if (name[i] == QLatin1Char('0') && (n - i > 1 || negative)) return false;
        long long value = 0;
        for (; i < n; ++i) {
            const char16_t c = name[i].unicode();
            if (c < u'0' || c > u'9') return false;
            value = value * 10 + (c - u'0');
        }
        if (negative) value = -value;
        if (value < INT_MIN || value > INT_MAX) return false;
        g = static_cast<int>(value);
        return true;
    }
    std::vector<MM_STATE*> dense_;
    std::unordered_map<int, MM_STATE*> sparse_;
};

// add_minimized_transitions through the single additions, which report the
// first refusal.
bool fsm_min_add_transitions_one_by_one(MAIN_EVH* main_evh, MM_ERROR* error, MM_ROLE_FSM* m,
                                        const std::vector<FSM_TRANSITION_COPY>& copies) {
    QHash<QString, MM_STATE*> by_name;
    for (MM_STATE* s : m->state_list)
        if (!by_name.contains(s->name())) by_name.insert(s->name(), s);
    for (const FSM_TRANSITION_COPY& t : copies) {
        if (!t.from_state || !t.to_state) continue;
        MM_STATE* from = by_name.value(CHECK_FSM_EVH::group_state_name(t.from_state->groupid));
        MM_STATE* to = by_name.value(CHECK_FSM_EVH::group_state_name(t.to_state->groupid));
        if (!from || !to) continue;
        bool present = false;
        for (MM_TRANSITION* q : from->transition_list)
            if (q && q->from_state == from && q->to_state == to && q->method == t.method) present = true;
        if (present) continue;
        main_evh->create_evh->add_transition(0, from, to, t.method);
        if (!error->no_error()) return false;
    }
    return true;
}

}  // namespace

bool CHECK_FSM_EVH::add_minimized_transitions(MM_ROLE_FSM* m, const std::vector<FSM_TRANSITION_COPY>& copies) {
    if (!m) return true;
    const FSM_STATES_BY_GROUP by_group(m);
    // What each state already has leaving it (the new states: nothing), and
    // what the copies add: per from-state one chain of (to, method) through
    // each. The additions' chain runs through the plan itself.
    struct LEAVING {
        const MM_STATE* to;
        const MM_METHOD* method;
        int next;
    };
    std::vector<LEAVING> leaving;
    ELEMENT_MARKS<MM_STATE> first_leaving(m->state_list);  // 0: none, else index + 1
    std::vector<BULK_ADD_TRANSITIONS::PLANNED> planned = std::move(plan_room_);
    planned.clear();
    planned.reserve(copies.size());
    std::vector<int>& planned_next = plan_next_;  // per planned addition: the one before of its from-state, -1: none
    planned_next.clear();
    planned_next.reserve(copies.size());
    ELEMENT_MARKS<MM_STATE> last_planned(m->state_list);  // 0: none, else index + 1
    auto holds = [&](MM_STATE* from, const MM_STATE* to, const MM_METHOD* method) {
        for (int i = last_planned.get(from) - 1; i >= 0; i = planned_next[static_cast<std::size_t>(i)])
            if (planned[static_cast<std::size_t>(i)].to_state == to &&
                planned[static_cast<std::size_t>(i)].method == method)
                return true;
        for (int i = first_leaving.get(from) - 1; i >= 0; i = leaving[static_cast<std::size_t>(i)].next)
            if (leaving[static_cast<std::size_t>(i)].to == to && leaving[static_cast<std::size_t>(i)].method == method)
                return true;
        return false;
    };
    for (MM_STATE* s : m->state_list)
        for (MM_TRANSITION* q : s->transition_list)
            if (q && q->from_state == s) {
                leaving.push_back({q->to_state, q->method, first_leaving.get(s) - 1});
                first_leaving.set(s, static_cast<int>(leaving.size()));
            }

    // Copies come state by state: the last from-state's new state is kept.
    const MM_STATE* last_from = nullptr;
    MM_STATE* last_new_from = nullptr;
    for (const FSM_TRANSITION_COPY& t : copies) {
        if (!t.from_state || !t.to_state || !t.method) continue;
        if (t.from_state != last_from) {
            last_from = t.from_state;
            last_new_from = by_group.state(t.from_state->groupid);
        }
        MM_STATE* from = last_new_from;
        MM_STATE* to = by_group.state(t.to_state->groupid);
        if (!from || !to || holds(from, to, t.method)) continue;
        planned_next.push_back(last_planned.get(from) - 1);
        planned.push_back({from, to, t.method});
        last_planned.set(from, static_cast<int>(planned.size()));
    }
    if (planned.empty()) {
        plan_room_ = std::move(planned);
        return true;
    }
    // Made one after the other as the single additions make them (the same
    // ids), then entered in one step.
    auto* bulk = COMMAND::make<BULK_ADD_TRANSITIONS>(main_evh, m, std::move(planned));
    const bool prepared = bulk->prepare();
    plan_room_ = bulk->take_plan_room();
    if (!prepared) return fsm_min_add_transitions_one_by_one(main_evh, error, m, copies);
    if (!bulk->transitions().empty()) {
        main_evh->create_evh->last_object = bulk->transitions().back();
        bulk->execute();
    }
    if (bulk->failed()) {
        error->set_error(bulk->failure().error_type, bulk->failure().mm_element, bulk->failure().message);
        return false;
    }
    return error->no_error();
}

bool CHECK_FSM_EVH::minimize_reachable(MM_ROLE_FSM* m, const QString& caption, bool& taken) {
    taken = false;
    // The one deletion keeps every list it changes and puts each back
    // exactly, before the memory's Undo: only the figures are remembered
    // then, unless the deletions run one after the other.
    auto* memory = COMMAND::make<FSM_LAYOUT_MEMORY>(main_evh, layout_port, m, nullptr, caption, false);
    memory->execute();
    if (!m) return true;
    // The order of the three deletions: the states not reached from the
    // initial state, then those of the others that reach no final state
    // (each last state first), then the rest, the initial state last.
    const std::vector<MM_STATE*>& states = m->state_list.items();
    for (const MM_STATE* s : states)
        if (!s) {
            memory->save_lists();
            return true;
        }
    auto live = [](const MM_STATE* s) { return s->forward_accessible && s->backward_accessible; };
    std::vector<MM_STATE*> order;
    order.reserve(states.size());
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if (!(*it)->forward_accessible) order.push_back(*it);
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if ((*it)->forward_accessible && !(*it)->backward_accessible) order.push_back(*it);
    const std::size_t unreachable = order.size();
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if (live(*it) && !fsm_min_initial(*it)) order.push_back(*it);
    for (auto it = states.rbegin(); it != states.rend(); ++it)
        if (live(*it) && fsm_min_initial(*it)) order.push_back(*it);
    auto* bulk = COMMAND::make<BULK_DELETE_STATES>(main_evh, m, order);
    if (!bulk->prepare()) {
        memory->save_lists();
        return true;
    }
    taken = true;

    // The machine as the first two deletions would leave it: the states
    // that stay, and their transitions but those into a state that goes.
    ELEMENT_MARKS<MM_STATE> going(states);
    for (std::size_t i = 0; i < unreachable; ++i) going.set(order[i], 1);
    FSM_PARTITION p(3);
    for (MM_STATE* s : states) {
        if (!live(s)) continue;
        const int g = fsm_min_initial(s) ? 1 : fsm_min_final(s) ? 2 : 3;
        p[static_cast<std::size_t>(g - 1)].push_back(s);
        s->set_groupid(g);
    }
    refine_partition(p);
    representative_transitions(p, &going, copies_);
    const std::vector<MM_STATE*> reps = representatives(p);

    bulk->execute();
    if (!error->no_error() || !add_group_states(m, reps)) return false;
    layout_minimized_states(m);
    return add_minimized_transitions(m, copies_);
}

bool CHECK_FSM_EVH::minimize(MM_ROLE_FSM* m) {
    if (!m) return true;
    FSM_PARTITION p = initial_partition(m);
    refine_partition(p);
    const std::vector<FSM_TRANSITION_COPY> copies = representative_transitions(p);
    const std::vector<MM_STATE*> reps = representatives(p);
    if (!create_minimized_states(m, reps)) return false;
    layout_minimized_states(m);
    return add_minimized_transitions(m, copies);
}
