// Checks of an EDG figure database against its model: the figure relations
// it must have, a comparison with one rebuilt from scratch, and a printable
// record of its whole layout.
#pragma once

#include "diagrams/figures/edg_db.h"
#include "model/mm_db.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace edg_checks {

inline QString pt(QPoint p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); }

inline QString points(const QVector<QPoint>& ps) {
    QStringList out;
    for (const QPoint& p : ps) out << pt(p);
    return out.join(QLatin1Char(' '));
}

// Returns a count and not a yes or no, so that the callers can tell an end held nowhere (0) or on
// two sides (2) from the one place it should have.
inline int sides_holding(const EDG_O_TYPE* box, const EDG_SORTABLE_LINE* end) {
    return int(box->upper_raster.has(end)) + int(box->lower_raster.has(end)) + int(box->left_raster.has(end)) +
           int(box->right_raster.has(end));
}

// The order is fixed as top, bottom, left, right, which keeps printed layouts comparable. A
// cluster that exists but holds no lines is included, so callers test its raster themselves.
inline std::vector<EDG_CLUSTER*> clusters_of(const EDG_O_TYPE* box) {
    std::vector<EDG_CLUSTER*> out;
    for (EDG_CLUSTER* c :
         {box->top_cluster.get(), box->bottom_cluster.get(), box->left_cluster.get(), box->right_cluster.get()})
        if (c) out.push_back(c);
    return out;
}

// The figures and how they hang together, in terms of model elements; the
// same for two databases of one model whatever their geometry.
inline QString relations(const EDG_DB& db) {
    QStringList out;
    for (EDG_O_TYPE* box : db.o_type_list) {
        QStringList deps, inhs;
        for (EDG_DEPENDENCY* d : box->dependencies) deps << QString::number(d->mm_element->id);
        for (EDG_INHERITANCE* i : box->inheritances) inhs << QString::number(i->mm_element->id);
        // The ids are sorted as text, so 10 comes before 9. That is enough here, because both
        // sides of a comparison are sorted the same way.
        deps.sort();
        inhs.sort();
        out << QStringLiteral("box %1 deps [%2] inhs [%3] cards %4")
                   .arg(box->mm_element->id)
                   .arg(deps.join(','), inhs.join(','))
                   .arg(box->card_box_list.size());
    }
    for (EDG_DEPENDENCY* d : db.dependency_list)
        out << QStringLiteral("dep %1 %2->%3")
                   .arg(d->mm_element->id)
                   .arg(d->master->mm_element->id)
                   .arg(d->dependent->mm_element->id);
    for (EDG_INHERITANCE* i : db.inheritance_list)
        out << QStringLiteral("inh %1 %2<-%3")
                   .arg(i->mm_element->id)
                   .arg(i->super_type->mm_element->id)
                   .arg(i->sub_type->mm_element->id);
    for (EDG_COMMENT* c : db.comment_list) out << QStringLiteral("comment %1").arg(c->mm_element->id);
    // Sorting removes the list order from the result, so a figure that came back at another place
    // in its list does not count as a difference. The layout text below does keep that order.
    out.sort();
    return out.join(QLatin1Char('\n'));
}

// The faults in the figures' own bookkeeping; empty when there is none.
inline std::string bookkeeping_faults(const EDG_DB& db) {
    std::string out;
    auto fault = [&](const QString& s) { out += s.toStdString() + "\n"; };
    std::set<const EDG_SORTABLE_LINE*> live_ends;
    for (EDG_DEPENDENCY* d : db.dependency_list) {
        if (!db.o_type_list.has(d->master) || !db.o_type_list.has(d->dependent))
            fault(QStringLiteral("dependency %1 on a box not in the list").arg(d->mm_element->id));
        if (d->master->mm_element != d->mm_element->master || d->dependent->mm_element != d->mm_element->dependent)
            fault(QStringLiteral("dependency %1 between the wrong boxes").arg(d->mm_element->id));
        if (sides_holding(d->master, &d->master_line) != 1 || sides_holding(d->dependent, &d->dependent_line) != 1)
            fault(QStringLiteral("dependency %1 end not on exactly one side").arg(d->mm_element->id));
        // Both ends of a dependency share its one polyline, as its first and its last point.
        if (d->master_line.polyline != &d->master_polyline() || d->dependent_line.polyline != &d->master_polyline())
            fault(QStringLiteral("dependency %1 ends off its line").arg(d->mm_element->id));
        live_ends.insert(&d->master_line);
        live_ends.insert(&d->dependent_line);
    }
    for (EDG_INHERITANCE* i : db.inheritance_list) {
        if (!db.o_type_list.has(i->super_type) || !db.o_type_list.has(i->sub_type))
            fault(QStringLiteral("inheritance %1 on a box not in the list").arg(i->mm_element->id));
        // The super end does not sit on a side of the box. It sits in one of the box's clusters,
        // and the cluster holds a place on the side through its own line end.
        int in_clusters = 0;
        EDG_CLUSTER* holder = nullptr;
        for (EDG_CLUSTER* c : clusters_of(i->super_type))
            if (c->raster.has(&i->super_line)) {
                ++in_clusters;
                holder = c;
            }
        if (in_clusters != 1)
            fault(QStringLiteral("inheritance %1 in %2 clusters").arg(i->mm_element->id).arg(in_clusters));
        // Without a cluster there is nothing to face, and the count above has already reported
        // that case.
        if (holder && i->sub_line.edg_object != holder)
            fault(QStringLiteral("inheritance %1 does not face its cluster").arg(i->mm_element->id));
        if (sides_holding(i->sub_type, &i->sub_line) != 1)
            fault(QStringLiteral("inheritance %1 sub end not on exactly one side").arg(i->mm_element->id));
        // Only the sub end is entered. A super end found directly on a side would therefore be
        // reported below as a dropped one.
        live_ends.insert(&i->sub_line);
    }
    for (EDG_O_TYPE* box : db.o_type_list) {
        for (EDG_CLUSTER* c : clusters_of(box)) {
            const int on = sides_holding(box, &c->sortable_line);
            // A cluster takes up a place on one side while it holds lines and on none once it is
            // empty, so an emptied cluster leaves no gap between the other ends.
            if (on != (c->raster.is_empty() ? 0 : 1))
                fault(QStringLiteral("cluster of box %1 with %2 lines on %3 sides")
                          .arg(box->mm_element->id)
                          .arg(c->raster.count())
                          .arg(on));
            if (!c->raster.is_empty()) live_ends.insert(&c->sortable_line);
            for (EDG_SORTABLE_LINE* l : c->raster) {
                // The search walks all inheritances for each line of each cluster, which is fine
                // for the small models of these tests.
                bool known = false;
                for (EDG_INHERITANCE* i : db.inheritance_list) known = known || &i->super_line == l;
                if (!known) fault(QStringLiteral("cluster of box %1 holds a dropped line").arg(box->mm_element->id));
            }
        }
        // What remains on a side must belong to a current line or to a cluster in use. Only the
        // address of an end is looked up, so an end left behind by a destroyed line is reported
        // without being read.
        for (const EDG_SORTED_LINE_LIST* side :
             {&box->upper_raster, &box->lower_raster, &box->left_raster, &box->right_raster})
            for (EDG_SORTABLE_LINE* l : *side)
                if (!live_ends.count(l))
                    fault(QStringLiteral("box %1 holds a dropped line end").arg(box->mm_element->id));
        // A box needs one label for each dependency end that touches it. The master of two lines
        // and dependent of a third needs 3, and a line with both ends on one box would count
        // twice.
        std::size_t ends = 0;
        for (EDG_DEPENDENCY* d : box->dependencies)
            ends += std::size_t(d->master == box) + std::size_t(d->dependent == box);
        if (box->card_box_list.size() != ends)
            fault(QStringLiteral("box %1 has %2 labels for %3 line ends")
                      .arg(box->mm_element->id)
                      .arg(box->card_box_list.size())
                      .arg(ends));
    }
    return out;
}

// One figure per element of each shown kind, and relations equal to those of
// a database rebuilt from scratch for the model.
inline std::string differences_from_rebuilt(const EDG_DB& db, const MM_DB& model) {
    EDG_DB rebuilt;
    // The boxes go in first, because the lines added below are attached to them.
    for (MM_OBJECT_TYPE* o : model.o_type_list) rebuilt.add_o_type(o);
    for (MM_COMMENT* c : model.comment_list) rebuilt.add_comment(c);
    for (MM_DEPENDENCY* d : model.dependency_list) rebuilt.add_dependency(d);
    for (MM_INHERITANCE* i : model.inheritance_list) rebuilt.add_inheritance(i);
    std::string out = bookkeeping_faults(db);
    const QString mine = relations(db), theirs = relations(rebuilt);
    if (mine != theirs) {
        // A "missing" line stands only in the rebuilt database and an "extra" one only in the one
        // under test.
        const QStringList a = theirs.split('\n'), b = mine.split('\n');
        for (const QString& l : a)
            if (!b.contains(l)) out += "missing: " + l.toStdString() + "\n";
        for (const QString& l : b)
            if (!a.contains(l)) out += "extra:   " + l.toStdString() + "\n";
    }
    return out;
}

// Every position, size, side order, bend and label place, in list order.
inline QString layout(const EDG_DB& db) {
    QStringList out;
    // An end is named by its place alone, which leaves the text free of pointers.
    auto end_name = [](const EDG_SORTABLE_LINE* l) { return pt(l->raster); };
    for (EDG_O_TYPE* box : db.o_type_list) {
        QStringList sides;
        for (const EDG_SORTED_LINE_LIST* side :
             {&box->upper_raster, &box->lower_raster, &box->left_raster, &box->right_raster}) {
            QStringList ends;
            for (EDG_SORTABLE_LINE* l : *side) ends << end_name(l);
            sides << QLatin1Char('[') + ends.join(' ') + QLatin1Char(']');
        }
        QString clusters;
        for (EDG_CLUSTER* c : clusters_of(box))
            // An empty cluster is not drawn and holds no place on its side.
            if (!c->raster.is_empty())
                clusters += QStringLiteral(" c%1:%2 %3 %4 n%5")
                                .arg(c->position)
                                .arg(pt(c->coordinates[0]), pt(c->coordinates[1]), pt(c->coordinates[2]))
                                .arg(c->raster.count());
        out << QStringLiteral("box %1 %2%3 %4%5")
                   .arg(box->mm_element->id)
                   .arg(pt(box->center()), box->is_contract ? QStringLiteral(" contract") : QString(), sides.join(' '),
                        clusters);
    }
    for (EDG_DEPENDENCY* d : db.dependency_list)
        out << QStringLiteral("dep %1 %2 name %3 cards %4 %5")
                   .arg(d->mm_element->id)
                   .arg(points(d->master_polyline().points()), pt(d->name_box.coord), pt(d->master_card.coord),
                        pt(d->dep_card.coord));
    for (EDG_INHERITANCE* i : db.inheritance_list)
        out << QStringLiteral("inh %1 %2").arg(i->mm_element->id).arg(points(i->super_polyline().points()));
    for (EDG_COMMENT* c : db.comment_list)
        out << QStringLiteral("comment %1 %2").arg(c->mm_element->id).arg(pt(c->center()));
    return out.join(QLatin1Char('\n'));
}

// The layout that the user and the placement decide and that the figure
// models keep for a figure that comes back: box centres and contract state,
// comment centres, bends and cardinality label places. Line ends, clusters
// and name labels follow from it at every layout.
inline QString kept_layout(const EDG_DB& db) {
    QStringList out;
    for (EDG_O_TYPE* box : db.o_type_list)
        out << QStringLiteral("box %1 %2%3")
                   .arg(box->mm_element->id)
                   .arg(pt(box->center()), box->is_contract ? " contract" : "");
    for (EDG_DEPENDENCY* d : db.dependency_list) {
        // The first and last points are cut off because they follow from the box sides. Two points
        // leave no bend, since mid(1, 0) is empty, and four points leave two.
        const QVector<QPoint>& ps = d->master_polyline().points();
        out << QStringLiteral("dep %1 bends %2 cards %3 %4")
                   .arg(d->mm_element->id)
                   .arg(points(ps.mid(1, ps.size() - 2)), pt(d->master_card.coord), pt(d->dep_card.coord));
    }
    for (EDG_INHERITANCE* i : db.inheritance_list) {
        const QVector<QPoint>& ps = i->super_polyline().points();
        out << QStringLiteral("inh %1 bends %2").arg(i->mm_element->id).arg(points(ps.mid(1, ps.size() - 2)));
    }
    for (EDG_COMMENT* c : db.comment_list)
        out << QStringLiteral("comment %1 %2").arg(c->mm_element->id).arg(pt(c->center()));
    return out.join(QLatin1Char('\n'));
}

// Lines are matched by content wherever they stand, so two texts that differ only in line order
// give an empty result. Use it to explain a failed comparison, not to make one.
inline std::string line_difference(const QString& expected, const QString& actual) {
    const QStringList a = expected.split('\n'), b = actual.split('\n');
    std::string out;
    for (const QString& l : a)
        if (!b.contains(l)) out += "- " + l.toStdString() + "\n";
    for (const QString& l : b)
        if (!a.contains(l)) out += "+ " + l.toStdString() + "\n";
    return out;
}

}  // namespace edg_checks
