// Named sub-views: what they show, their rebuild on every model change with
// the layout kept, and their end with the project.
#include "diagrams/figures/edg_db.h"
#include "diagrams/figures/sub_view_evh.h"
#include "diagrams/figures/sub_view_model.h"
#include "editing/create_evh.h"
#include "editing/delete_evh.h"
#include "diagrams/figures/oet_steps.h"
#include "tests/diagrams/edg_checks.h"
#include "tests/diagrams/oet_test_fixture.h"
#include "tests/support/fake_ports.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A main event handler working on a project, with the diagram library's
// sub-view maker plugged in.
struct PROJECT_ENGINE {
    std::unique_ptr<TORVALE_DATABASE> project = std::make_unique<TORVALE_DATABASE>();
    FAKE_MAIN_W window;
    std::unique_ptr<MAIN_EVH> evh = std::make_unique<MAIN_EVH>(project->mm_db);
    DRAW_HOOKS steps = make_diagram_steps();
    SUB_VIEW_MAKER maker{evh.get(), steps};
    std::vector<SUB_VIEW_MODEL*> tree_items;

    PROJECT_ENGINE() {
        evh->set_main_window(&window);
        window.options->set_option_auto_propagation(true);
        window.options->set_option_default_cr_e_events(false);
        window.options->set_option_default_cr_e_methods(false);
        evh->sub_view_maker = &maker;
        maker.set_project(project.get());
        maker.add_tree_item = [this](SUB_VIEW_MODEL* v) { tree_items.push_back(v); };
    }
    ~PROJECT_ENGINE() {
        // The project goes before its handler, as on exit.
        project.reset();
    }
    CREATE_EVH& create() { return *evh->create_evh; }
    MM_DB& db() { return *evh->mm_db; }
    MM_ERROR& error() { return *evh->error; }
    MM_OBJECT_TYPE* o_type(const QString& name) {
        create().add_o_type(0, name);
        return mm_as<MM_OBJECT_TYPE>(create().last_object);
    }
    MM_EVENT* event(const QString& name) { return create().add_event(0, name, true); }
    MM_OWNED_METHOD* method(MM_OBJECT_TYPE* o, MM_EVENT* e, char type = 'M') {
        return create().create_owned_method(0, type, e, o);
    }
    SUB_VIEW_MODEL* view_of(const QString& title, const std::vector<MM_OBJECT_TYPE*>& o_types) {
        create().create_sub_view(title, o_types);
        return maker.last_view;
    }
};

QStringList names_of_boxes(const SUB_VIEW_MODEL* v) {
    QStringList out;
    for (const EDG_O_TYPE* f : v->edg_db->o_type_list) out << f->mm_element->name();
    return out;
}
QStringList names_of_columns(const SUB_VIEW_MODEL* v) {
    QStringList out;
    for (const OET_O_TYPE* c : v->oet->o_type_header.o_types) out << c->mm_element->name();
    return out;
}
QStringList names_of_rows(const SUB_VIEW_MODEL* v) {
    QStringList out;
    for (const OET_EVENT* r : v->oet->event_header.events) out << r->mm_element->name();
    return out;
}

// Everything a view shows and where: boxes, sides, bends, labels, columns,
// rows and cells, after the layout passes of two redraws.
QString view_picture(SUB_VIEW_MODEL* v) {
    for (int pass = 0; pass < 2; ++pass) v->edg_db->layout();
    v->oet->layout();
    return edg_checks::layout(*v->edg_db) + '\n' + v->oet->layout_dump();
}

}  // namespace

TEST(SubView, ShowsOnlyTheChosenObjectTypesAndWhatComesWithThem) {
    PROJECT_ENGINE p;
    MM_OBJECT_TYPE* a = p.o_type("A");
    MM_OBJECT_TYPE* b = p.o_type("B");
    MM_OBJECT_TYPE* c = p.o_type("C");
    MM_EVENT* ea = p.event("ea");
    MM_EVENT* eb = p.event("eb");
    MM_EVENT* ec = p.event("ec");
    p.create().create_dependency(0, a, b, 3, "");
    p.create().create_dependency(0, c, b, 3, "");
    MM_OWNED_METHOD* ma = p.method(a, ea);
    MM_OWNED_METHOD* mb = p.method(b, eb);
    p.method(c, ec);
    ASSERT_EQ(p.error().error_type, QString());
    p.window.modified = false;
    p.evh->history->modified = false;

    SUB_VIEW_MODEL* v = p.view_of("Part", {a, b});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->title, "Part");
    EXPECT_FALSE(v->main_view);
    EXPECT_EQ(p.project->sub_views, std::vector<SUB_VIEW_MODEL*>{v});
    EXPECT_EQ(p.tree_items, std::vector<SUB_VIEW_MODEL*>{v});
    EXPECT_EQ(p.evh->observers.back(), v->draw_evh);
    EXPECT_TRUE(p.window.modified);

    EXPECT_EQ(names_of_boxes(v), QStringList({"A", "B"}));
    ASSERT_EQ(v->edg_db->dependency_list.count(), 1);
    EXPECT_EQ((*v->edg_db->dependency_list.begin())->mm_element->master, a);
    EXPECT_EQ(names_of_columns(v), QStringList({"A", "B"}));
    // An event with no owned method of a shown object type has no row.
    EXPECT_EQ(names_of_rows(v), QStringList({"ea", "eb"}));
    EXPECT_NE(v->oet->cell_of(ma, true), nullptr);
    EXPECT_NE(v->oet->cell_of(mb, true), nullptr);
    // B's method reaches A through the dependency: a sub cell in A's column.
    const OET_METHOD* acquired = v->oet->cell_of(mb, true)->sub_methods.front();
    EXPECT_EQ(acquired->oet_o_type->mm_element, a);
    for (const OET_METHOD* cell : v->oet->methods.methods) EXPECT_NE(cell->mm_element->in_o_type(), c);
}

TEST(SubView, RebuildKeepsTheLayoutAndADeletedObjectTypeLeaves) {
    PROJECT_ENGINE p;
    MM_OBJECT_TYPE* a = p.o_type("A");
    MM_OBJECT_TYPE* b = p.o_type("B");
    MM_OBJECT_TYPE* c = p.o_type("C");
    MM_EVENT* e = p.event("e");
    MM_EVENT* f = p.event("f");
    p.create().create_dependency(0, a, b, 3, "");
    p.method(a, e);
    p.method(b, f);
    p.method(c, e);
    SUB_VIEW_MODEL* v = p.view_of("Part", {a, b, c});
    OET* table = v->oet;
    EDG_DB* edg = v->edg_db;

    // The user's layout: a moved box, a contracted one, swapped columns and rows.
    v->edg_db->o_type_figure_of(a)->set_center({500, 400});
    v->edg_db->o_type_figure_of(b)->set_is_contract(true);
    table->swap_columns(table->o_type_of(a), table->o_type_of(c));
    table->swap_rows(table->event_of(e), table->event_of(f));
    EDG_DEPENDENCY* line = *edg->dependency_list.begin();
    const QVector<QPoint> bends{{500, 400}, {300, 50}, {line->master_polyline().points().last()}};
    line->master_polyline().set_points(bends);
    ASSERT_EQ(names_of_columns(v), QStringList({"C", "B", "A"}));

    // Any change of the model rebuilds the view in place.
    MM_EVENT* g = p.event("g");
    MM_OWNED_METHOD* mg = p.method(a, g);
    EXPECT_EQ(v->oet, table);
    EXPECT_EQ(v->edg_db, edg);
    EXPECT_EQ(v->edg_db->o_type_figure_of(a)->center(), QPoint(500, 400));
    EXPECT_TRUE(v->edg_db->o_type_figure_of(b)->is_contract);
    // The bend stays; the ends stay attached to their boxes.
    const QVector<QPoint> kept = (*edg->dependency_list.begin())->master_polyline().points();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[1], QPoint(300, 50));
    EXPECT_EQ(names_of_columns(v), QStringList({"C", "B", "A"}));
    EXPECT_EQ(names_of_rows(v), QStringList({"f", "e", "g"}));
    EXPECT_NE(table->cell_of(mg, true), nullptr);

    // A deleted object type leaves the view; the others keep their places.
    p.evh->delete_evh->delete_element(c, true, true);
    ASSERT_EQ(p.error().error_type, QString());
    EXPECT_EQ(names_of_boxes(v), QStringList({"A", "B"}));
    EXPECT_EQ(names_of_columns(v), QStringList({"B", "A"}));
    EXPECT_EQ(v->edg_db->o_type_figure_of(a)->center(), QPoint(500, 400));
}

// A sub-view laid out by the user loses an element of each kind it shows
// through a deletion: Undo puts the element back in the view exactly where
// it was, as in the main view, and Redo takes it out again.
TEST(SubView, UndoOfADeletionRestoresTheElementInTheViewInItsPlace) {
    struct CASE {
        const char* deleted;
        std::function<MM_ELEMENT*(MM_DB&)> element;
    };
    auto o_type = [](const char* name) {
        return [name](MM_DB& db) -> MM_ELEMENT* {
            for (MM_OBJECT_TYPE* o : db.o_type_list)
                if (o->name() == QLatin1String(name)) return o;
            return nullptr;
        };
    };
    auto event = [](const char* name) {
        return [name](MM_DB& db) -> MM_ELEMENT* {
            for (MM_EVENT* e : db.event_list)
                if (e->name() == QLatin1String(name)) return e;
            return nullptr;
        };
    };
    const CASE cases[] = {
        {"the object type OrderLine (the last box)", o_type("OrderLine")},
        {"the object type Order (a box in the middle, its lines and cells)", o_type("Order")},
        {"the dependency Order-OrderLine",
         [](MM_DB& db) -> MM_ELEMENT* {
             for (MM_DEPENDENCY* d : db.dependency_list)
                 if (d->dependent->name() == QLatin1String("OrderLine")) return d;
             return nullptr;
         }},
        {"the inheritance Rush-Order", [](MM_DB& db) -> MM_ELEMENT* { return db.inheritance_list.first(); }},
        {"the event deliver (a row in the middle)", event("deliver")},
        {"the method of OrderLine for pick (a cell)",
         [](MM_DB& db) -> MM_ELEMENT* {
             for (MM_METHOD* m : db.method_list)
                 if (m->in_o_type()->name() == QLatin1String("OrderLine") && m->for_event()->name() == "pick") return m;
             return nullptr;
         }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.deleted);
        PROJECT_ENGINE p;
        MM_OBJECT_TYPE* customer = p.o_type("Customer");
        MM_OBJECT_TYPE* order = p.o_type("Order");
        MM_OBJECT_TYPE* line = p.o_type("OrderLine");
        MM_OBJECT_TYPE* rush = p.o_type("Rush");
        p.o_type("Product");
        p.create().create_dependency(0, customer, order, 3, "places");
        p.create().create_dependency(0, order, line, 4, "holds");
        p.create().create_inheritance(0, order, rush, "isa");
        MM_EVENT* open = p.event("open");
        MM_EVENT* deliver = p.event("deliver");
        MM_EVENT* pick = p.event("pick");
        MM_EVENT* close = p.event("close");
        p.method(customer, open, 'C');
        p.method(order, deliver);
        p.method(line, pick);
        p.method(line, close, 'E');
        ASSERT_EQ(p.error().error_type, QString()) << p.error().error_type.toStdString();
        SUB_VIEW_MODEL* sales = p.view_of("Sales", {customer, order, line, rush});
        ASSERT_NE(sales, nullptr);

        // The user's layout: boxes moved apart, a bent line, a moved label,
        // the table's columns and rows reordered.
        EDG_DB& edg = *sales->edg_db;
        edg.o_type_figure_of(customer)->set_center({120, 90});
        edg.o_type_figure_of(order)->set_center({420, 200});
        edg.o_type_figure_of(line)->set_center({200, 420});
        edg.o_type_figure_of(rush)->set_center({640, 380});
        edg.layout();
        EDG_DEPENDENCY* holds = nullptr;
        for (EDG_DEPENDENCY* f : edg.dependency_list)
            if (f->mm_element->dependent == line) holds = f;
        ASSERT_NE(holds, nullptr);
        QVector<QPoint> bent = holds->master_polyline().points();
        bent.insert(1, QPoint(460, 470));
        holds->master_polyline().set_points(bent);
        holds->dep_card.move_by(15, -8);
        OET& table = *sales->oet;
        table.swap_columns(table.o_type_of(customer), table.o_type_of(line));
        table.swap_rows(table.event_of(open), table.event_of(close));
        const QString laid_out = view_picture(sales);

        MM_ELEMENT* deleted = c.element(p.db());
        ASSERT_NE(deleted, nullptr);
        p.evh->delete_evh->delete_element(deleted, true, true);
        ASSERT_EQ(p.error().error_type, QString()) << p.error().error_type.toStdString();
        const QString without = view_picture(sales);
        ASSERT_NE(without, laid_out);

        p.window.undo(&p.db());
        EXPECT_EQ(view_picture(sales).toStdString(), laid_out.toStdString());
        auto* handler = static_cast<SUB_VIEW_EVH*>(sales->draw_evh);
        for (MM_OBJECT_TYPE* o : {customer, order, line, rush}) EXPECT_TRUE(handler->shows_o_type(o->id));
        p.window.redo(&p.db());
        EXPECT_EQ(view_picture(sales).toStdString(), without.toStdString());
        p.window.undo(&p.db());
        EXPECT_EQ(view_picture(sales).toStdString(), laid_out.toStdString());
    }
}

// The view's object types that are out of the model keep their places
// through a change of the view, and come back when they do.
TEST(SubView, AChangeOfTheViewKeepsTheObjectTypesOutOfTheModelForTheirReturn) {
    PROJECT_ENGINE p;
    MM_OBJECT_TYPE* a = p.o_type("A");
    MM_OBJECT_TYPE* b = p.o_type("B");
    MM_OBJECT_TYPE* c = p.o_type("C");
    MM_OBJECT_TYPE* d = p.o_type("D");
    SUB_VIEW_MODEL* v = p.view_of("Part", {a, b, c});
    auto* handler = static_cast<SUB_VIEW_EVH*>(v->draw_evh);
    v->edg_db->o_type_figure_of(b)->set_center({345, 234});
    p.evh->delete_evh->delete_element(b, true, true);
    ASSERT_EQ(names_of_boxes(v), QStringList({"A", "C"}));
    // The user takes C out and puts D in; B, out of the model, stays the
    // view's.
    handler->change_o_types({a, d});
    EXPECT_EQ(names_of_boxes(v), QStringList({"A", "D"}));
    p.window.undo(&p.db());
    EXPECT_EQ(names_of_boxes(v), QStringList({"A", "B", "D"}));
    EXPECT_EQ(v->edg_db->o_type_figure_of(b)->center(), QPoint(345, 234));
    EXPECT_FALSE(handler->shows_o_type(c->id));
}

TEST(SubView, MethodsWithOriginsOutsideTheViewAndInheritanceToTheNearestShownAncestor) {
    PROJECT_ENGINE p;
    // Top is the master of Mid, Mid of Low: Low's method reaches Top through Mid.
    MM_OBJECT_TYPE* top = p.o_type("Top");
    MM_OBJECT_TYPE* mid = p.o_type("Mid");
    MM_OBJECT_TYPE* low = p.o_type("Low");
    p.create().create_dependency(0, top, mid, 3, "");
    p.create().create_dependency(0, mid, low, 3, "");
    MM_EVENT* e = p.event("e");
    MM_OWNED_METHOD* own = p.method(low, e);
    // Grand is the super type of Super, Super of Sub; Master is Super's master.
    MM_OBJECT_TYPE* master = p.o_type("Master");
    MM_OBJECT_TYPE* grand = p.o_type("Grand");
    MM_OBJECT_TYPE* super = p.o_type("Super");
    MM_OBJECT_TYPE* sub = p.o_type("Sub");
    p.create().create_inheritance(0, grand, super, "isa");
    p.create().create_inheritance(0, super, sub, "isa");
    p.create().create_dependency(0, master, super, 3, "");
    MM_EVENT* h = p.event("h");
    p.method(sub, h);
    ASSERT_EQ(p.error().error_type, QString()) << p.error().error_type.toStdString();

    SUB_VIEW_MODEL* v = p.view_of("Ends", {top, low, master, sub, grand});
    // Top's acquired method hangs under the cell of Low's own method.
    MM_METHOD* at_top = nullptr;
    for (MM_METHOD* m : top->method_list)
        if (m->for_event() == e) at_top = m;
    ASSERT_NE(at_top, nullptr);
    const OET_METHOD* cell = v->oet->cell_of(at_top, true);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->parent_cell(), v->oet->cell_of(own, true));
    EXPECT_EQ(cell->oet_o_type, v->oet->o_type_of(top));

    // One inheritance, from Sub to Grand, and none to Super's master.
    ASSERT_EQ(v->oet->o_type_header.inheritances.size(), 1u);
    const OET_INHERITANCE* mark = v->oet->o_type_header.inheritances.front();
    EXPECT_EQ(mark->sub_type->mm_element, sub);
    EXPECT_EQ(mark->super_type->mm_element, grand);
    EXPECT_FALSE(p.db().inheritance_list.has(mark->mm_element));
    ASSERT_EQ(v->edg_db->inheritance_list.count(), 1);
    EXPECT_EQ((*v->edg_db->inheritance_list.begin())->super_type->mm_element, grand);

    // A rebuild keeps the one mark.
    p.event("later");
    EXPECT_EQ(v->oet->o_type_header.inheritances.size(), 1u);
    EXPECT_EQ(v->edg_db->inheritance_list.count(), 1);
}

TEST(SubView, AnInheritedMethodHangsUnderItsNearestShownOrigin) {
    PROJECT_ENGINE p;
    // Grand is the super type of Super, Super of Sub; Grand's method reaches
    // Sub through Super, which the view leaves out.
    MM_OBJECT_TYPE* grand = p.o_type("Grand");
    MM_OBJECT_TYPE* super = p.o_type("Super");
    MM_OBJECT_TYPE* sub = p.o_type("Sub");
    p.create().create_inheritance(0, grand, super, "isa");
    p.create().create_inheritance(0, super, sub, "isa");
    MM_OWNED_METHOD* own = p.method(grand, p.event("g"));
    ASSERT_EQ(p.error().error_type, QString()) << p.error().error_type.toStdString();

    SUB_VIEW_MODEL* v = p.view_of("Ends", {grand, sub});
    MM_METHOD* at_sub = nullptr;
    for (MM_METHOD* m : sub->method_list)
        if (m->for_event() == own->for_event()) at_sub = m;
    ASSERT_NE(mm_as<MM_INHERITED_METHOD>(at_sub), nullptr);
    const OET_METHOD* cell = v->oet->cell_of(at_sub, true);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->parent_cell(), v->oet->cell_of(own, true));
    EXPECT_EQ(cell->oet_o_type, v->oet->o_type_of(sub));
}

// A new or opened project drops the sub-views of the old one; none of their
// observers outlives the model it points at.
TEST(SubView, ReplacedProjectTakesItsSubViewsAlong) {
    PROJECT_ENGINE p;
    MM_OBJECT_TYPE* a = p.o_type("A");
    p.method(a, p.event("e"));
    SUB_VIEW_MODEL* v = p.view_of("Part", {a});
    SUB_VIEW_EVH* handler = static_cast<SUB_VIEW_EVH*>(v->draw_evh);
    ASSERT_TRUE(p.evh->has_observer(handler));

    auto fresh = std::make_unique<TORVALE_DATABASE>();
    p.evh->set_mm_db(fresh->mm_db);
    EXPECT_FALSE(p.evh->has_observer(handler));
    p.project = std::move(fresh);
    p.maker.set_project(p.project.get());
    // Edits of the new model reach no dropped view.
    MM_OBJECT_TYPE* b = p.o_type("B");
    p.method(b, p.event("f"));
    p.window.undo(&p.db());
    EXPECT_EQ(p.error().error_type, QString());
    EXPECT_TRUE(p.project->sub_views.empty());
}
