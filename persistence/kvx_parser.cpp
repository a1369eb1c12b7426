#include "persistence/kvx_parser.h"

#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/oet.h"
#include "diagrams/figures/sub_view_evh.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "editing/history.h"
#include "editing/main_evh.h"
#include "persistence/kvx_vocabulary.h"
#include "statemachines/figures/fsm_db.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>


namespace {

// Stands in for an observer while a file is read: a refused creation ends
// the reading with one message, so the observers are not told of it (and
// show no dialog of their own). Everything else passes through.
class REFUSAL_FILTER final : public EVENT_DISPATCHER_OBSERVER {
public:
    REFUSAL_FILTER(EVENT_DISPATCHER_OBSERVER* inner, const MM_ERROR* error) : inner(inner), error_(error) {}
    EVENT_DISPATCHER_OBSERVER* inner;

    void on_add(MM_ELEMENT* e) override {
        if (!refusal(e)) inner->on_add(e);
    }
    void on_delete(MM_ELEMENT* e) override {
        if (!refusal(e)) inner->on_delete(e);
    }
    void on_modify(MM_ELEMENT* e) override {
        if (!refusal(e)) inner->on_modify(e);
    }
    void on_mm_db_replaced(MM_DB* old_db, MM_DB* new_db) override { inner->on_mm_db_replaced(old_db, new_db); }

private:
    bool refusal(const MM_ELEMENT* e) const { return e != nullptr && e == error_; }
    const MM_ERROR* error_;
};

// Puts a filter in the place of every observer for its lifetime.
class REFUSAL_MUTE {
public:
    explicit REFUSAL_MUTE(MAIN_EVH& evh) : evh_(evh) {
        for (EVENT_DISPATCHER_OBSERVER*& slot : evh_.observers) {
            if (slot == nullptr) continue;
            filters_.push_back(std::make_unique<REFUSAL_FILTER>(slot, evh_.error));
            slot = filters_.back().get();
        }
    }
    ~REFUSAL_MUTE() {
        for (EVENT_DISPATCHER_OBSERVER*& slot : evh_.observers)
            for (const auto& filter : filters_)
                if (slot == filter.get()) {
                    slot = filter->inner;
                    break;
                }
    }
    REFUSAL_MUTE(const REFUSAL_MUTE&) = delete;
    REFUSAL_MUTE& operator=(const REFUSAL_MUTE&) = delete;

private:
    MAIN_EVH& evh_;
    std::vector<std::unique_ptr<REFUSAL_FILTER>> filters_;
};

// Holds back the history's refreshes of its Undo and Redo entries for its
// lifetime: each creation of a reading would renew them (and the main
// window's menu entries) for nothing, as the reading ends with an empty
// history.
class KVX_HISTORY_HOLD {
public:
    explicit KVX_HISTORY_HOLD(COMMAND_HISTORY* history) : history_(history) {
        if (history_ != nullptr) history_->hold_refresh();
    }
    ~KVX_HISTORY_HOLD() {
        if (history_ != nullptr) history_->release_refresh();
    }
    KVX_HISTORY_HOLD(const KVX_HISTORY_HOLD&) = delete;
    KVX_HISTORY_HOLD& operator=(const KVX_HISTORY_HOLD&) = delete;

private:
    COMMAND_HISTORY* history_;
};

// Keeps the reading's commands apart from the model while it lives, or
// until stop(): nothing a reading does can be undone, and a project of ten
// thousand object types makes commands by the hundred thousand, which the
// reading drops as it goes (KVX_HASH::before_creation).
class KVX_PASSING_COMMANDS {
public:
    explicit KVX_PASSING_COMMANDS(MM_DB* db) : db_(db) {
        if (db_ != nullptr) db_->keep_commands_apart();
    }
    ~KVX_PASSING_COMMANDS() { stop(); }
    KVX_PASSING_COMMANDS(const KVX_PASSING_COMMANDS&) = delete;
    KVX_PASSING_COMMANDS& operator=(const KVX_PASSING_COMMANDS&) = delete;

    void stop() {
        if (db_ != nullptr) db_->stop_keeping_commands_apart();
        db_ = nullptr;
    }

private:
    MM_DB* db_;
};

[[noreturn]] void invalid() { KVX_HASH::fail(); }

// Ends the reading saying what is wrong.
[[noreturn]] void invalid(const QString& detail) { KVX_HASH::fail(detail); }

QString element_text(const XML_ELEMENT& e) { return KVX_HASH::element_text(e); }

}  // namespace

KVX_PARSER::KVX_PARSER(const XML_ELEMENT* root, MAIN_EVH* main_evh, TORVALE_DATABASE* database,
                       SUB_VIEW_MODEL* main_view, XML_IO_REPORTER& status_bar)
    : IN_XML(root, status_bar, importing_status_text()), main_evh_(main_evh), database_(database),
      main_view_(main_view) {}

KVX_PARSER::~KVX_PARSER() = default;

// ---------------------------------------------------------------------------
// Frame

void KVX_PARSER::process_node() {
    if (main_evh_ == nullptr || database_ == nullptr) invalid();
    REFUSAL_MUTE mute(*main_evh_);
    const KVX_HISTORY_HOLD held(main_evh_->history);
    KVX_PASSING_COMMANDS passing(main_evh_->mm_db);
    // The sub-views of the file belong to the project being read.
    if (auto* maker = dynamic_cast<SUB_VIEW_MAKER*>(main_evh_->sub_view_maker)) maker->set_project(database_);
    ht_ = std::make_unique<KVX_HASH>(main_evh_, status_bar());
    ht_->release_read_parts = release_read_parts_;
    bool has_project = false;
    for (const XML_ELEMENT* e : node()->child_elements())
        if (e->name() == KVX_NAME::project) {
            has_project = true;
            process_project_node(*e);
        }
    if (!has_project)
        invalid(QStringLiteral("the root element %1 holds no project section").arg(node()->qualified_name()));
    if (metamodel_count_ == 0) invalid(QStringLiteral("the project holds no model section"));
    // Nothing the reading did can be undone; the project is as its file.
    passing.stop();
    if (main_evh_->history != nullptr) main_evh_->history->reset();
}

void KVX_PARSER::process_project_node(const XML_ELEMENT& project) {
    show_progress(QStringLiteral("processing project node"));
    // The labels of transition figures whose place the layouts do not give
    // are placed once the layouts are read, beside their curves as those
    // then run (see process_metamodel_node).
    const auto release_labels = qScopeGuard([this] { label_holds_.clear(); });
    for (const XML_ELEMENT* e : project.child_elements()) {
        if (e->name() == KVX_NAME::metamodel) {
            process_metamodel_node(*e);
        } else if (e->name() == KVX_NAME::drawmodel) {
            XML_DEFERRED_PART* part = nullptr;
            if (deferred_parts_ != nullptr)
                for (XML_DEFERRED_PART& each : *deferred_parts_)
                    if (each.element == e) part = &each;
            if (part != nullptr)
                process_deferred_drawmodel(*part);
            else
                process_drawmodel_node(*e);
        }
    }
}

const QString& KVX_PARSER::deferred_section_name() { return KVX_NAME::drawmodel; }

void KVX_PARSER::process_metamodel_node(const XML_ELEMENT& metamodel) {
    // A second model section would make every element a second time.
    if (++metamodel_count_ > 1) invalid(element_text(metamodel) + QStringLiteral(" is a second model section"));
    show_progress(QStringLiteral("processing metamodel node"));
    KVX_HASH& ht = *ht_;
    for (const XML_ELEMENT* e : metamodel.child_elements()) {
        const QString& name = e->name();
        if (name == KVX_NAME::object_types || name == KVX_NAME::o_types)
            process_o_types_node(*e);
        else if (name == KVX_NAME::events)
            register_children(*e, "processing events node", KVX_NAME::el_event, {}, ht.event);
        else if (name == KVX_NAME::dependencies)
            register_children(*e, "processing dependencies node", KVX_NAME::el_dependency, {}, ht.dependency);
        else if (name == KVX_NAME::inheritances)
            register_children(*e, "processing inheritances node", KVX_NAME::el_inheritance, {}, ht.inheritance);
        else if (name == KVX_NAME::datatypes)
            register_children(*e, "processing datatypes node", KVX_NAME::el_datatype, {}, ht.datatype);
        else if (name == KVX_NAME::methods)
            register_children(*e, "processing methods node", KVX_NAME::el_method, {}, ht.method);
        else if (name == KVX_NAME::fsms)
            process_fsms_node(*e);
        else if (name == KVX_NAME::comments)
            register_children(*e, "processing comments node", KVX_NAME::el_comment, {}, ht.comment);
    }
    // Each element made reaches the tables of the views; their rows are laid
    // out once the whole model is made instead of at each new row.
    // Labels of transition figures are placed once each, not again for
    // every transition that joins them, and not at all when the layouts
    // give their place: the hold lasts to the end of the layouts.
    std::vector<std::unique_ptr<OET_ROW_LAYOUT_HOLD>> holds;
    auto hold = [&](SUB_VIEW_MODEL* view) {
        if (view != nullptr && view->oet != nullptr)
            holds.push_back(std::make_unique<OET_ROW_LAYOUT_HOLD>(&view->oet->event_header));
        if (view != nullptr && view->fsm_db != nullptr)
            label_holds_.push_back(std::make_unique<FSM_LABEL_PLACEMENT_HOLD>(view->fsm_db));
    };
    hold(main_view_);
    for (SUB_VIEW_MODEL* view : database_->sub_views) hold(view);
    ht.make_objects();
    ht.release_model_section(metamodel);
}

void KVX_PARSER::register_children(const XML_ELEMENT& list, const char* progress, QStringView entry_name,
                                   QStringView other_name, KVX_TABLE& table) {
    show_progress(QString::fromLatin1(progress));
    table.add_list(&list);
    const XML_ELEMENT::CHILDREN& children = list.children();
    for (std::size_t slot = 0; slot < children.size(); ++slot) {
        if (!children[slot] || !children[slot]->is_element()) continue;
        const auto* e = static_cast<const XML_ELEMENT*>(children[slot].get());
        if (e->name() == entry_name || (!other_name.isEmpty() && e->name() == other_name))
            table.add(KVX_HASH::id_value(*e, KVX_NAME::id), e, 0, static_cast<int>(slot));
    }
}

void KVX_PARSER::process_o_types_node(const XML_ELEMENT& list) {
    show_progress(QStringLiteral("processing o_types node"));
    for (const XML_ELEMENT* e : list.child_elements()) {
        if (e->name() != KVX_NAME::el_object_type && e->name() != KVX_NAME::el_o_type) continue;
        ht_->o_type.add(KVX_HASH::id_value(*e, KVX_NAME::id), e);
        if (const XML_ELEMENT* c = e->first_child_element(KVX_NAME::multiple_propagation_constraints))
            process_constraints_node(*c);
    }
}

void KVX_PARSER::process_constraints_node(const XML_ELEMENT& list) {
    register_children(list, "processing constraints node", KVX_NAME::el_multiple_propagation_constraint, {},
                      ht_->constraint);
}

void KVX_PARSER::process_fsms_node(const XML_ELEMENT& list) {
    show_progress(QStringLiteral("processing fsms node"));
    const XML_ELEMENT::CHILDREN& children = list.children();
    for (std::size_t slot = 0; slot < children.size(); ++slot) {
        if (!children[slot] || !children[slot]->is_element()) continue;
        const auto* e = static_cast<const XML_ELEMENT*>(children[slot].get());
        if (e->name() != KVX_NAME::el_fsm) continue;
        const int id = KVX_HASH::id_value(*e, KVX_NAME::id);
        // A default machine is made anew with its object type; the file's
        // one is kept only to put its layout on the new one.
        const QString* is_default = e->attribute(KVX_NAME::is_default_fsm);
        const bool default_fsm = is_default != nullptr && *is_default == KVX_NAME::true_value;
        if (ht_->fsm.holds(id) || ht_->default_fsm.holds(id))
            invalid(QStringLiteral("the id %1 is given to two elements").arg(id));
        if (default_fsm)
            ht_->default_fsm.add(id, e, 0, KVX_HASH::kept_parts_of(*e, {KVX_NAME::o_type}, false));
        else
            ht_->fsm.add(id, e, 0, static_cast<int>(slot));
        ht_->fsm_order.push_back(id);
        const std::size_t states_before = ht_->default_state.entries().size();
        const std::size_t transitions_before = ht_->default_transition.entries().size();
        if (const XML_ELEMENT* states = e->first_child_element(KVX_NAME::state_list))
            process_states_node(*states, id, default_fsm);
        // What is read again of a default machine is kept apart from its
        // element (and nothing of its element is written back).
        if (default_fsm && release_read_parts_) {
            ht_->default_fsm.entries().back().xm_el = nullptr;
            for (std::size_t i = states_before; i < ht_->default_state.entries().size(); ++i)
                ht_->default_state.entries()[i].xm_el = nullptr;
            for (std::size_t i = transitions_before; i < ht_->default_transition.entries().size(); ++i)
                ht_->default_transition.entries()[i].xm_el = nullptr;
            // The tree is the reading's own (release_read_parts says so).
            const_cast<XML_ELEMENT&>(list).release_child_at(slot);
        }
    }
}

void KVX_PARSER::process_states_node(const XML_ELEMENT& list, int fsm_id, bool is_default) {
    show_progress(QStringLiteral("processing states node"));
    for (const XML_ELEMENT* e : list.child_elements()) {
        if (e->name() != KVX_NAME::el_state) continue;
        const int id = KVX_HASH::id_value(*e, KVX_NAME::id);
        if (ht_->state.holds(id) || ht_->default_state.holds(id))
            invalid(QStringLiteral("the id %1 is given to two elements").arg(id));
        // A default state is looked up by its name alone.
        if (is_default)
            ht_->default_state.add(id, e, fsm_id, KVX_HASH::kept_parts_of(*e, {}, true));
        else
            ht_->state.add(id, e, fsm_id);
        if (const XML_ELEMENT* t = e->first_child_element(KVX_NAME::outgoing_transitions))
            process_transitions_node(*t, id, is_default);
    }
}

void KVX_PARSER::process_transitions_node(const XML_ELEMENT& list, int state_id, bool is_default) {
    for (const XML_ELEMENT* e : list.child_elements()) {
        if (e->name() != KVX_NAME::el_transition) continue;
        const int id = KVX_HASH::id_value(*e, KVX_NAME::id);
        if (ht_->transition.holds(id) || ht_->default_transition.holds(id))
            invalid(QStringLiteral("the id %1 is given to two elements").arg(id));
        // A default transition is found by its ends and its method.
        if (is_default)
            ht_->default_transition.add(
                id, e, state_id,
                KVX_HASH::kept_parts_of(*e, {KVX_NAME::from_state, KVX_NAME::to_state, KVX_NAME::method}, false));
        else
            ht_->transition.add(id, e, state_id);
    }
}

// ---------------------------------------------------------------------------
// Layouts

void KVX_PARSER::process_drawmodel_node(const XML_ELEMENT& drawmodel) {
    // The layouts name the elements the model section made.
    if (metamodel_count_ == 0) invalid(element_text(drawmodel) + QStringLiteral(" comes before the model section"));
    show_progress(QStringLiteral("processing drawmodel node"));
    for (const XML_ELEMENT* view : drawmodel.child_elements()) {
        if (view->name() != KVX_NAME::view) continue;
        process_view_node(*view, view_target(*view, view->first_child_element(KVX_NAME::add_list)));
    }
}

SUB_VIEW_MODEL* KVX_PARSER::view_target(const XML_ELEMENT& view, const XML_ELEMENT* add_list) {
    const QString& title = KVX_HASH::required(view, KVX_NAME::title);
    const QString& flag = KVX_HASH::required(view, KVX_NAME::main_view);
    if (flag != KVX_NAME::false_value) return main_view_;
    if (add_list == nullptr)
        invalid(element_text(view) + QStringLiteral(" of a sub-view holds no ") + KVX_NAME::add_list);
    return process_add_list_node(*add_list, title);
}

// The points of the diagrams' lines of a layouts section, taken as each
// point is read whole: its element is dropped, its name, index and place
// kept in a few bytes, and the line is read from them as it would be from
// the elements (line_points). The first child of a line whose index or place
// is missing or no number stays in the tree, where the reading of the line
// fails on it; the children after it are only counted.
class KVX_STREAMED_POINTS {
public:
    struct POINT {
        int name;  // in names
        int index;
        int x;
        int y;
    };
    struct LINE {
        std::vector<POINT> points;
        const XML_ELEMENT* kept = nullptr;
        std::size_t count = 0;  // every child element
    };

    const LINE* find(const XML_ELEMENT& line) const {
        const auto at = lines_.find(&line);
        return at == lines_.end() ? nullptr : &at->second;
    }
    const QString& name(const POINT& point) const { return names_[std::size_t(point.name)]; }

    // Takes the point, a child of the line, read whole; false when it is to
    // stay in the tree.
    bool take(const XML_ELEMENT& line, const XML_ELEMENT& point) {
        LINE& taken = line_of(line);
        ++taken.count;
        if (taken.kept != nullptr) return true;
        const QString* index = point.attribute(KVX_NAME::index);
        const QString* x = point.attribute(KVX_NAME::x);
        const QString* y = point.attribute(KVX_NAME::y);
        POINT p{0, 0, 0, 0};
        if (index == nullptr || x == nullptr || y == nullptr ||
            !KVX_HASH::integer_of(*index, std::numeric_limits<int>::max(), p.index) ||
            !KVX_HASH::coordinate_of(*x, p.x) || !KVX_HASH::coordinate_of(*y, p.y)) {
            taken.kept = &point;
            return false;
        }
        p.name = name_of(point.qualified_name());
        taken.points.push_back(p);
        return true;
    }

    // Takes the point at its start tag, when its index and place are short
    // numbers in ASCII (or the line's reading ends before it); false when it
    // is to be read whole (take).
    bool take(const XML_ELEMENT& line, const XML_START_TAG& point) {
        LINE& taken = line_of(line);
        if (taken.kept != nullptr) {
            ++taken.count;
            return true;
        }
        // The first attribute of each name, as the element would give it.
        QByteArrayView index, x, y;
        bool has_index = false, has_x = false, has_y = false;
        const int count = point.attribute_count();
        for (int i = 0; i < count; ++i) {
            const QByteArrayView name = point.attribute_local_name(i);
            if (!has_index && XML_START_TAG::is_name(name, KVX_NAME::index)) {
                index = point.attribute_value(i);
                has_index = true;
            } else if (!has_x && XML_START_TAG::is_name(name, KVX_NAME::x)) {
                x = point.attribute_value(i);
                has_x = true;
            } else if (!has_y && XML_START_TAG::is_name(name, KVX_NAME::y)) {
                y = point.attribute_value(i);
                has_y = true;
            }
        }
        POINT p{0, 0, 0, 0};
        if (!has_index || !has_x || !has_y) return false;
        const auto plain = [&] {
            return plain_number(index, std::numeric_limits<int>::max(), p.index) &&
                   plain_number(x, KVX_HASH::max_coordinate, p.x) && plain_number(y, KVX_HASH::max_coordinate, p.y);
        };
        const auto read = [&] {
            return number(index,
                          [&](QStringView text) {
                              return KVX_HASH::integer_of(text, std::numeric_limits<int>::max(), p.index);
                          }) &&
                   number(x, [&](QStringView text) { return KVX_HASH::coordinate_of(text, p.x); }) &&
                   number(y, [&](QStringView text) { return KVX_HASH::coordinate_of(text, p.y); });
        };
        if (!plain() && !read()) return false;
        ++taken.count;
        p.name = name_of(point.qualified_name());
        taken.points.push_back(p);
        return true;
    }

    // Once the lines taken are read and their elements dropped.
    void clear() {
        lines_.clear();
        last_line_ = nullptr;
        last_ = nullptr;
    }

private:
    LINE& line_of(const XML_ELEMENT& line) {
        if (&line != last_line_) {
            last_line_ = &line;
            last_ = &lines_[&line];
        }
        return *last_;
    }

    // Sets value to the number when it is written plainly, an optional '-'
    // and one to nine digits, and is no larger than limit (read as
    // KVX_HASH reads an integer or a coordinate); false otherwise, when
    // it is to be read the longer way.
    static bool plain_number(QByteArrayView bytes, qint64 limit, int& value) {
        qsizetype at = 0;
        const bool negative = !bytes.isEmpty() && bytes[0] == '-';
        if (negative) at = 1;
        const qsizetype digits = bytes.size() - at;
        if (digits < 1 || digits > 9) return false;
        qint64 magnitude = 0;
        for (; at < bytes.size(); ++at) {
            const unsigned digit = unsigned(static_cast<unsigned char>(bytes[at])) - unsigned('0');
            if (digit > 9) return false;
            magnitude = magnitude * 10 + digit;
        }
        if (magnitude > limit) return false;
        value = int(negative ? -magnitude : magnitude);
        return true;
    }

    // Reads the value with read when it is short and in ASCII; false when
    // it is not or read fails.
    template <class READ>
    static bool number(QByteArrayView bytes, READ&& read) {
        constexpr qsizetype longest = 32;
        if (bytes.size() > longest) return false;
        char16_t text[longest];
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x80) return false;
            text[i] = char16_t(c);
        }
        return read(QStringView(text, bytes.size()));
    }

    int name_of(const QString& qualified_name) {
        if (!names_.empty() && names_[std::size_t(last_name_)] == qualified_name) return last_name_;
        // (A hostile file may give every point a name of its own.)
        auto at = name_places_.constFind(qualified_name);
        if (at == name_places_.constEnd()) {
            at = name_places_.insert(qualified_name, int(names_.size()));
            names_.push_back(qualified_name);
        }
        last_name_ = at.value();
        return last_name_;
    }

    std::unordered_map<const XML_ELEMENT*, LINE> lines_;
    const XML_ELEMENT* last_line_ = nullptr;
    LINE* last_ = nullptr;
    std::vector<QString> names_;
    QHash<QString, int> name_places_;
    int last_name_ = 0;
};

// Reads a layouts section as the parser gives it, element by element: each
// view's diagram and table when they are read whole, its machines' layouts
// one machine at a time, and drops each part once it is used. The order of
// everything done is that of the reading of the whole section. A view whose
// list of object types comes after its layouts is read whole at its end.
class KVX_PARSER::LAYOUT_STREAM final : public XML_CLOSE_WATCHER {
public:
    explicit LAYOUT_STREAM(KVX_PARSER& parser) : parser_(parser) {
        if (parser_.release_read_parts_) parser_.streamed_points_ = &points_;
    }
    ~LAYOUT_STREAM() override { parser_.streamed_points_ = nullptr; }
    LAYOUT_STREAM(const LAYOUT_STREAM&) = delete;
    LAYOUT_STREAM& operator=(const LAYOUT_STREAM&) = delete;

    void on_close(XML_ELEMENT& e, int depth) override {
        switch (depth) {
            case 1: close_view(e); break;
            case 2: close_view_part(e); break;
            case 3: close_machines_part(e); break;
            case 4: close_machine(e); break;
            case 5: close_point(e); break;
            default: break;
        }
    }

private:
    static bool named(const XML_ELEMENT* e, const QString& name) { return e != nullptr && e->name() == name; }

    // Drops the element, which is the last child of its parent.
    void drop(XML_ELEMENT& e) const {
        XML_ELEMENT* parent = e.parent();
        if (!parser_.release_read_parts_ || parent == nullptr || parent->children().empty()) return;
        if (parent->children().back().get() == &e) parent->release_child_at(parent->children().size() - 1);
    }

    // Finds the view's target once its kind allows: at its first part read
    // whole, which must be its list of object types for a sub-view. False
    // when the view is to be read whole at its end.
    bool begin_view(const XML_ELEMENT& view, const XML_ELEMENT* part) {
        if (begun_ || whole_) return begun_;
        const QString* flag = view.attribute(KVX_NAME::main_view);
        const bool add_list = named(part, KVX_NAME::add_list);
        if (flag != nullptr && *flag == KVX_NAME::false_value && !add_list) {
            whole_ = true;
            return false;
        }
        target_ = parser_.view_target(view, add_list ? part : nullptr);
        begun_ = true;
        parser_.show_progress(QStringLiteral("processing view node"));
        return true;
    }

    void close_view(XML_ELEMENT& view) {
        if (named(&view, KVX_NAME::view) && !begun_)
            parser_.process_view_node(view, parser_.view_target(view, view.first_child_element(KVX_NAME::add_list)));
        begun_ = whole_ = machines_begun_ = states_begun_ = false;
        target_ = nullptr;
        file_order_.clear();
        drop(view);
        points_.clear();
        last_line_ = nullptr;
    }

    void close_view_part(XML_ELEMENT& part) {
        const XML_ELEMENT* view = part.parent();
        if (!named(view, KVX_NAME::view) || !begin_view(*view, &part)) return;
        if (target_ != nullptr && !(named(&part, KVX_NAME::fsm) && machines_begun_))
            parser_.process_view_child(part, *target_);
        machines_begun_ = false;
        drop(part);
        points_.clear();
        last_line_ = nullptr;
    }

    // The machines' layouts of the view's "fsm" part are read one by one
    // when the view's target has a machine diagram.
    FSM_DB* machines_of(const XML_ELEMENT* fsm) {
        if (!named(fsm, KVX_NAME::fsm) || !named(fsm->parent(), KVX_NAME::view) ||
            !begin_view(*fsm->parent(), nullptr) || target_ == nullptr || target_->fsm_db == nullptr)
            return nullptr;
        if (!machines_begun_) {
            parser_.show_progress(QStringLiteral("processing fsm node"));
            machines_begun_ = true;
        }
        return target_->fsm_db;
    }

    void close_machines_part(XML_ELEMENT& part) {
        FSM_DB* fsm_db = machines_of(part.parent());
        if (fsm_db == nullptr) return;
        if (named(&part, KVX_NAME::states)) {
            if (states_begun_)
                finish_state_positions(*fsm_db, file_order_);
            else
                parser_.process_state_positions(part, *fsm_db);
        }
        states_begun_ = false;
        file_order_.clear();
        drop(part);
    }

    void close_machine(XML_ELEMENT& machine) {
        const XML_ELEMENT* states = machine.parent();
        if (!named(states, KVX_NAME::states)) return;
        FSM_DB* fsm_db = machines_of(states->parent());
        if (fsm_db == nullptr) return;
        if (!states_begun_) {
            parser_.begin_state_positions();
            states_begun_ = true;
        }
        if (named(&machine, KVX_NAME::role_fsm)) parser_.process_role_positions(machine, *fsm_db, file_order_);
        drop(machine);
    }

    // Whether the element is a diagram's line, whose children are its points
    // (see KVX_STREAMED_POINTS), and they are taken.
    bool streamed_line(const XML_ELEMENT* line) {
        if (line != nullptr && line == last_line_) return true;
        if (parser_.streamed_points_ == nullptr || !named(line, KVX_NAME::line) ||
            !line->has_attribute(KVX_NAME::point_count))
            return false;
        const XML_ELEMENT* list = line->parent();
        if (!named(list, KVX_NAME::dependencies) && !named(list, KVX_NAME::inheritances)) return false;
        if (!named(list->parent(), KVX_NAME::edg) || !named(list->parent()->parent(), KVX_NAME::view)) return false;
        last_line_ = line;
        return true;
    }

    void close_point(XML_ELEMENT& point) {
        if (streamed_line(point.parent()) && points_.take(*point.parent(), point)) drop(point);
    }

    bool take_start(XML_ELEMENT& parent, int depth, const XML_START_TAG& tag) override {
        return depth == 5 && streamed_line(&parent) && points_.take(parent, tag);
    }

    KVX_PARSER& parser_;
    KVX_STREAMED_POINTS points_;
    // The line streamed_line last found (until the lines are dropped).
    const XML_ELEMENT* last_line_ = nullptr;
    bool begun_ = false;
    bool whole_ = false;
    SUB_VIEW_MODEL* target_ = nullptr;
    bool machines_begun_ = false;
    bool states_begun_ = false;
    std::vector<FSM_ROLE*> file_order_;
};

void KVX_PARSER::process_deferred_drawmodel(XML_DEFERRED_PART& part) {
    // The layouts name the elements the model section made.
    if (metamodel_count_ == 0 && part.element != nullptr)
        invalid(element_text(*part.element) + QStringLiteral(" comes before the model section"));
    if (metamodel_count_ == 0) invalid();
    show_progress(QStringLiteral("processing drawmodel node"));
    LAYOUT_STREAM stream(*this);
    static const QByteArray no_input;
    if (!read_deferred_part(part, deferred_input_ != nullptr ? *deferred_input_ : no_input, stream))
        invalid(QStringLiteral("the layouts section cannot be read"));
}

SUB_VIEW_MODEL* KVX_PARSER::process_add_list_node(const XML_ELEMENT& add_list, const QString& title) {
    show_progress(QStringLiteral("processing add_list node"));
    std::vector<MM_OBJECT_TYPE*> o_types;
    for (const XML_ELEMENT* e : add_list.child_elements())
        if (e->name() == KVX_NAME::o_type)
            o_types.push_back(ht_->o_type_object(KVX_HASH::id_value(*e, KVX_NAME::idref)));
    const std::size_t before = database_->sub_views.size();
    main_evh_->create_evh->create_sub_view(title, o_types);
    if (database_->sub_views.size() == before && database_->main_view != nullptr) {
        // Without a maker of its own the handler still gets the view, made
        // with the main view's figure steps.
        SUB_VIEW_MAKER maker(main_evh_, *database_->main_view->hooks);
        maker.set_project(database_);
        maker.create_sub_view(title, o_types);
    }
    return database_->sub_views.size() > before ? database_->sub_views.back() : nullptr;
}

void KVX_PARSER::process_view_node(const XML_ELEMENT& view, SUB_VIEW_MODEL* target) {
    show_progress(QStringLiteral("processing view node"));
    for (const XML_ELEMENT* e : view.child_elements()) {
        if (target == nullptr) break;
        process_view_child(*e, *target);
    }
}

void KVX_PARSER::process_view_child(const XML_ELEMENT& e, SUB_VIEW_MODEL& target) {
    if (e.name() == KVX_NAME::edg && target.edg_db != nullptr)
        process_edg_node(e, *target.edg_db);
    else if (e.name() == KVX_NAME::oet && target.oet != nullptr)
        process_oet_node(e, *target.oet);
    else if (e.name() == KVX_NAME::fsm && target.fsm_db != nullptr)
        process_fsm_node(e, *target.fsm_db);
}

void KVX_PARSER::process_edg_node(const XML_ELEMENT& edg, EDG_DB& edg_db) {
    show_progress(QStringLiteral("processing edg node"));
    // Boxes and comments first; the lines, laid out for the boxes where they
    // now stand, then take the points the file gives them, so every line
    // runs exactly as it was saved.
    for (const XML_ELEMENT* e : edg.child_elements()) {
        const QString& name = e->name();
        if (name == KVX_NAME::object_types || name == KVX_NAME::o_types)
            process_o_type_positions(*e, edg_db);
        else if (name == KVX_NAME::comments)
            process_comment_positions(*e, edg_db);
    }
    edg_db.layout();
    for (const XML_ELEMENT* e : edg.child_elements()) {
        if (e->name() == KVX_NAME::dependencies)
            process_dependency_lines(*e, edg_db);
        else if (e->name() == KVX_NAME::inheritances)
            process_inheritance_lines(*e, edg_db);
    }
}

namespace {

// The entry's "index", which must be one of 1 to count.
int index_value(const XML_ELEMENT& entry, int count) {
    const int index = KVX_HASH::integer_value(entry, KVX_NAME::index, std::numeric_limits<int>::max());
    if (index < 1 || index > count)
        invalid(QStringLiteral("%1 has the index %2, outside 1 to %3").arg(element_text(entry)).arg(index).arg(count));
    return index;
}

// The points of a line as they are placed by their indexes, each once.
class LINE_PLACES {
public:
    explicit LINE_PLACES(int count) : points_(count), placed_(static_cast<std::size_t>(count), false) {}

    // The index, of the entry named so, must be one of 1 to count.
    int index_in_range(int index, const QString& entry_name) const {
        if (index < 1 || index > points_.size())
            invalid(QStringLiteral("%1 has the index %2, outside 1 to %3")
                        .arg(KVX_HASH::element_text(entry_name))
                        .arg(index)
                        .arg(points_.size()));
        return index;
    }
    // Takes the index, of the entry named so, once.
    void claim(int index, const QString& entry_name) {
        if (placed_[static_cast<std::size_t>(index - 1)])
            invalid(QStringLiteral("%1 gives the index %2 a second time")
                        .arg(KVX_HASH::element_text(entry_name))
                        .arg(index));
        placed_[static_cast<std::size_t>(index - 1)] = true;
    }
    void set(int index, const QPoint& point) { points_[index - 1] = point; }

    // The point the child element gives.
    void place(const XML_ELEMENT& p) {
        const int index = index_in_range(KVX_HASH::integer_value(p, KVX_NAME::index, std::numeric_limits<int>::max()),
                                         p.qualified_name());
        claim(index, p.qualified_name());
        set(index, QPoint(KVX_HASH::coordinate_value(p, KVX_NAME::x), KVX_HASH::coordinate_value(p, KVX_NAME::y)));
    }
    QVector<QPoint> take() { return std::move(points_); }

private:
    QVector<QPoint> points_;
    std::vector<bool> placed_;
};

// The points of a line, each child giving the point at its "index"; the
// indexes must be exactly 1 to point_count, each once. The children of a
// line the layouts stream took are read from what it kept of them.
QVector<QPoint> line_points(const XML_ELEMENT& line, const KVX_STREAMED_POINTS* streamed) {
    const KVX_STREAMED_POINTS::LINE* taken = streamed != nullptr ? streamed->find(line) : nullptr;
    const std::vector<const XML_ELEMENT*> children =
        taken != nullptr ? std::vector<const XML_ELEMENT*>() : line.child_elements();
    const std::size_t count = taken != nullptr ? taken->count : children.size();
    const int n = KVX_HASH::integer_value(line, KVX_NAME::point_count, std::numeric_limits<int>::max());
    if (n < 2 || static_cast<std::size_t>(n) != count)
        invalid(QStringLiteral("%1 has the point_count %2 and %3 points; a line has as many points as it counts, "
                               "and at least 2")
                    .arg(element_text(line))
                    .arg(n)
                    .arg(count));
    LINE_PLACES places(n);
    if (taken == nullptr) {
        for (const XML_ELEMENT* p : children) places.place(*p);
        return places.take();
    }
    for (const KVX_STREAMED_POINTS::POINT& p : taken->points) {
        places.claim(places.index_in_range(p.index, streamed->name(p)), streamed->name(p));
        places.set(p.index, QPoint(p.x, p.y));
    }
    if (taken->kept != nullptr) {
        // Its index or a coordinate is missing or no number: its reading fails.
        places.place(*taken->kept);
        invalid();
    }
    return places.take();
}

// What a diagram's layout list holds: boxes' places ("pos" entries with
// their centre) or lines' points ("line" entries with their point count).
enum class EDG_LAYOUT_KIND { place, line };

// The one walk over a diagram's layout list. Every entry names its model
// element by "idref"; figure_of finds the element's figure and take gives it
// the entry's layout (the entry and its centre or its points; the points of
// the lines streamed took are read from it). A place for
// an element without a figure makes the file invalid; a line without one is
// passed over (a sub-view need not show every line).
template <EDG_LAYOUT_KIND kind, class FIGURE_OF, class TAKE>
void read_edg_layouts(const XML_ELEMENT& list, const KVX_STREAMED_POINTS* streamed, FIGURE_OF&& figure_of,
                      TAKE&& take) {
    constexpr bool places = kind == EDG_LAYOUT_KIND::place;
    const QString& entry_name = places ? KVX_NAME::pos : KVX_NAME::line;
    for (const auto& node : list.children()) {
        if (!node || !node->is_element()) continue;
        const auto& e = static_cast<const XML_ELEMENT&>(*node);
        if (e.name() != entry_name || (!places && !e.has_attribute(KVX_NAME::point_count))) continue;
        const int id = KVX_HASH::id_value(e, KVX_NAME::idref);
        if constexpr (places) {
            const QPoint centre(KVX_HASH::coordinate_value(e, KVX_NAME::x), KVX_HASH::coordinate_value(e, KVX_NAME::y));
            auto* figure = figure_of(id);
            if (figure == nullptr)
                invalid(QStringLiteral("%1 places the id %2, which has no figure in the view")
                            .arg(element_text(e))
                            .arg(id));
            take(*figure, e, centre);
        } else {
            const QVector<QPoint> points = line_points(e, streamed);
            if (auto* figure = figure_of(id)) take(*figure, e, points);
        }
    }
}

}  // namespace

void KVX_PARSER::process_o_type_positions(const XML_ELEMENT& list, EDG_DB& edg_db) {
    show_progress(QStringLiteral("processing o_type node"));
    read_edg_layouts<EDG_LAYOUT_KIND::place>(
        list, nullptr, [&](int id) { return edg_db.o_type_figure_of(ht_->o_type_object(id)); },
        [](EDG_O_TYPE& figure, const XML_ELEMENT& e, const QPoint& centre) {
            const QString* contract = e.attribute(KVX_NAME::is_contract);
            figure.set_center(centre);
            figure.set_is_contract(contract != nullptr && *contract == KVX_NAME::true_value);
        });
}

void KVX_PARSER::process_comment_positions(const XML_ELEMENT& list, EDG_DB& edg_db) {
    show_progress(QStringLiteral("processing comment node"));
    read_edg_layouts<EDG_LAYOUT_KIND::place>(
        list, nullptr, [&](int id) { return edg_db.comment_figure_of(ht_->comment_object(id)); },
        [](EDG_COMMENT& figure, const XML_ELEMENT&, const QPoint& centre) { figure.set_center(centre); });
}

void KVX_PARSER::process_dependency_lines(const XML_ELEMENT& list, EDG_DB& edg_db) {
    show_progress(QStringLiteral("processing dependency node"));
    read_edg_layouts<EDG_LAYOUT_KIND::line>(
        list, streamed_points_, [&](int id) { return edg_db.dependency_figure_of(ht_->dependency_object(id)); },
        [](EDG_DEPENDENCY& figure, const XML_ELEMENT&, const QVector<QPoint>& points) {
            figure.master_polyline().set_points(points);
        });
}

void KVX_PARSER::process_inheritance_lines(const XML_ELEMENT& list, EDG_DB& edg_db) {
    show_progress(QStringLiteral("processing inheritance node"));
    // A sub-view's line to a shown ancestor has no inheritance of the model.
    read_edg_layouts<EDG_LAYOUT_KIND::line>(
        list, streamed_points_,
        [&](int id) -> EDG_INHERITANCE* {
            return ht_->inheritance.holds(id) ? edg_db.inheritance_figure_of(ht_->inheritance_object(id)) : nullptr;
        },
        [](EDG_INHERITANCE& figure, const XML_ELEMENT&, const QVector<QPoint>& points) {
            figure.super_polyline().set_points(points);
        });
}

namespace {

// Entries taken in file order, each exchanging the place of its item with the
// item at its position, put the items in the file's order when the positions
// are 1 to n. An index outside the list, a second entry for a position or an
// item without a place makes the file invalid.
template <class ITEM, class FIND>
void exchange_in_order(std::vector<ITEM*>& items, const XML_ELEMENT& sequence, FIND&& find) {
    std::unordered_map<const ITEM*, std::size_t> place;
    for (std::size_t i = 0; i < items.size(); ++i) place.emplace(items[i], i);
    std::vector<bool> taken(items.size(), false);
    for (const XML_ELEMENT* entry : sequence.child_elements()) {
        const int id = KVX_HASH::id_value(*entry, KVX_NAME::idref);
        const int index = index_value(*entry, static_cast<int>(items.size()));
        if (taken[static_cast<std::size_t>(index - 1)])
            invalid(QStringLiteral("%1 gives the index %2 a second time").arg(element_text(*entry)).arg(index));
        taken[static_cast<std::size_t>(index - 1)] = true;
        ITEM* item = find(id);
        const auto at = place.find(item);
        if (item == nullptr || at == place.end())
            invalid(QStringLiteral("%1 orders the id %2, which has no place in the table")
                        .arg(element_text(*entry))
                        .arg(id));
        const std::size_t from = at->second;
        const std::size_t to = static_cast<std::size_t>(index - 1);
        std::swap(items[from], items[to]);
        place[items[from]] = from;
        place[items[to]] = to;
    }
}

}  // namespace

void KVX_PARSER::process_oet_node(const XML_ELEMENT& oet_node, OET& oet) {
    show_progress(QStringLiteral("processing oet node"));
    for (const XML_ELEMENT* e : oet_node.child_elements()) {
        if (e->name() == KVX_NAME::event_sequence) {
            exchange_in_order(oet.event_header.events, *e, [&](int id) { return oet.event_of(ht_->event_object(id)); });
            oet.event_header.rows_changed();
        } else if (e->name() == KVX_NAME::class_sequence) {
            exchange_in_order(oet.o_type_header.o_types, *e,
                              [&](int id) { return oet.o_type_of(ht_->o_type_object(id)); });
        }
    }
    oet.layout();
}

void KVX_PARSER::process_fsm_node(const XML_ELEMENT& fsm_node, FSM_DB& fsm_db) {
    show_progress(QStringLiteral("processing fsm node"));
    for (const XML_ELEMENT* e : fsm_node.child_elements())
        if (e->name() == KVX_NAME::states) process_state_positions(*e, fsm_db);
}

void KVX_PARSER::process_state_positions(const XML_ELEMENT& states, FSM_DB& fsm_db) {
    begin_state_positions();
    std::vector<FSM_ROLE*> file_order;
    for (const XML_ELEMENT* r : states.child_elements())
        if (r->name() == KVX_NAME::role_fsm) process_role_positions(*r, fsm_db, file_order);
    finish_state_positions(fsm_db, file_order);
}

void KVX_PARSER::begin_state_positions() {
    show_progress(QStringLiteral("processing state node"));
    show_progress(QStringLiteral("processing transitions node"));
}

void KVX_PARSER::process_role_positions(const XML_ELEMENT& role_fsm, FSM_DB& fsm_db,
                                        std::vector<FSM_ROLE*>& file_order) {
    const XML_ELEMENT* r = &role_fsm;
    const int id = KVX_HASH::id_value(*r, KVX_NAME::idref);
    const bool is_default = ht_->default_fsm.holds(id);
    MM_ROLE_FSM* machine = nullptr;
    if (ht_->fsm.holds(id))
        machine = ht_->fsm_object(id);
    else if (is_default)
        machine = ht_->default_fsm_object(id);
    else
        return;
    FSM_ROLE* role = machine != nullptr ? fsm_db.fsm_role_by_mm_element(machine) : nullptr;
    if (role != nullptr) file_order.push_back(role);
    for (const XML_ELEMENT* s : r->child_elements()) {
        if (s->name() != KVX_NAME::state) continue;
        const int state_id = KVX_HASH::id_value(*s, KVX_NAME::idref);
        const int x = KVX_HASH::coordinate_value(*s, KVX_NAME::x);
        const int y = KVX_HASH::coordinate_value(*s, KVX_NAME::y);
        MM_STATE* mm_state = nullptr;
        if (is_default)
            mm_state = ht_->default_state_object(state_id);
        else if (ht_->state.holds(state_id))
            mm_state = ht_->state_object(state_id);
        else
            invalid(QStringLiteral("the id %1 names no element of the kind it must name").arg(state_id));
        FSM_STATE* figure =
            (role != nullptr && mm_state != nullptr) ? fsm_db.state_by_mm_element(mm_state, role) : nullptr;
        if (figure == nullptr) {
            // The default machine made anew may lack what the file had.
            if (is_default) continue;
            invalid(QStringLiteral("%1 places the id %2, which has no figure in the view")
                        .arg(element_text(*s))
                        .arg(state_id));
        }
        figure->set_center(QPoint(x, y));
        if (const XML_ELEMENT* t = s->first_child_element(KVX_NAME::outgoing_transitions))
            process_transition_layouts(*t, *figure, fsm_db, is_default);
    }
    FSM_DB::layout_role(role);
}

void KVX_PARSER::finish_state_positions(FSM_DB& fsm_db, const std::vector<FSM_ROLE*>& file_order) {
    // The machines in the file's order, those it does not name after them.
    std::vector<FSM_ROLE*> order;
    std::unordered_set<const FSM_ROLE*> ordered;
    for (FSM_ROLE* role : file_order)
        if (ordered.insert(role).second) order.push_back(role);
    for (FSM_ROLE* role : fsm_db.fsm_role_list)
        if (ordered.insert(role).second) order.push_back(role);
    fsm_db.fsm_role_list = order;
}

void KVX_PARSER::process_transition_layouts(const XML_ELEMENT& list, FSM_STATE& figure, FSM_DB& fsm_db,
                                            bool is_default) {
    for (const XML_ELEMENT* e : list.child_elements()) {
        if (e->name() != KVX_NAME::transition) continue;
        const int id = KVX_HASH::id_value(*e, KVX_NAME::idref);
        MM_TRANSITION* t = nullptr;
        if (is_default)
            t = ht_->default_transition_object(id);
        else if (ht_->transition.holds(id))
            t = ht_->transition_object(id);
        else
            invalid(QStringLiteral("the id %1 names no element of the kind it must name").arg(id));
        FSM_TRANSITION* curve = t != nullptr ? figure.transition_by_mm_element(t) : nullptr;
        if (curve == nullptr) {
            if (is_default) continue;
            invalid(QStringLiteral("%1 lays out the id %2, which has no figure at its state")
                        .arg(element_text(*e))
                        .arg(id));
        }
        if (const XML_ELEMENT* label = e->first_child_element(KVX_NAME::label)) {
            curve->fsm_name_box->set_position(KVX_HASH::coordinate_value(*label, KVX_NAME::x),
                                              KVX_HASH::coordinate_value(*label, KVX_NAME::y));
            fsm_db.label_put_in_place(curve);
        }
        if (const XML_ELEMENT* bezier = e->first_child_element(KVX_NAME::bezier)) {
            const QPoint p2(KVX_HASH::coordinate_value(*bezier, KVX_NAME::x1),
                            KVX_HASH::coordinate_value(*bezier, KVX_NAME::y1));
            const QPoint p3(KVX_HASH::coordinate_value(*bezier, KVX_NAME::x2),
                            KVX_HASH::coordinate_value(*bezier, KVX_NAME::y2));
            if (curve->polyline != nullptr && curve->polyline->count() >= 4) {
                curve->polyline->set_point(2, p2);
                curve->polyline->set_point(3, p3);
            }
        }
    }
}
