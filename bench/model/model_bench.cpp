// Costs of the meta-model's relation walks, loop tests and look-ups.

#include "model/ac_creators.h"
#include "model/mm_db.h"
#include "model/mm_error.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

namespace {

// Builds models with the creators and keeps the lists in step like the add
// commands do.
struct BENCH_MODEL {
    MM_DB db;
    MM_ERROR error{QString(), nullptr, QString()};

    MM_OBJECT_TYPE* o_type(const QString& name) {
        MM_OBJECT_TYPE* o = AC_O_TYPE(&db, &error).create_o_type(0, name);
        db.o_type_list.extend(o);
        db.datatype_list.extend(o);
        return o;
    }
    // Made but in no list: a relation that a rule test is about to add.
    MM_DEPENDENCY* new_dependency(MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent) {
        return AC_DEPENDENCY(&db, &error).create_dependency(0, master, dependent, 3, QStringLiteral("d"));
    }
    MM_INHERITANCE* new_inheritance(MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type) {
        return AC_INHERITANCE(&db, &error).create_inheritance(0, super_type, sub_type, QStringLiteral("isa"));
    }
    MM_DEPENDENCY* dependency(MM_OBJECT_TYPE* master, MM_OBJECT_TYPE* dependent) {
        MM_DEPENDENCY* d = new_dependency(master, dependent);
        db.dependency_list.extend(d);
        master->add_dependent_dependency(d);
        dependent->add_master_dependency(d);
        return d;
    }
};

// Layers of two object types; each object type of a layer is the dependent of
// both object types of the layer above.
struct LATTICE : BENCH_MODEL {
    MM_OBJECT_TYPE* top = nullptr;
    MM_OBJECT_TYPE* bottom = nullptr;

    explicit LATTICE(int layers) {
        std::vector<MM_OBJECT_TYPE*> above;
        for (int k = 0; k < layers; ++k) {
            std::vector<MM_OBJECT_TYPE*> layer{o_type(QStringLiteral("L%1a").arg(k)),
                                               o_type(QStringLiteral("L%1b").arg(k))};
            for (MM_OBJECT_TYPE* dependent : layer)
                for (MM_OBJECT_TYPE* master : above) dependency(master, dependent);
            above = layer;
        }
        top = db.o_type_list.first();
        bottom = db.o_type_list.last();
    }
};

// Layers of two object types; each object type of a layer is a sub type of
// both object types of the layer above and the master of a part of its own.
struct INHERITANCE_LATTICE : BENCH_MODEL {
    MM_OBJECT_TYPE* bottom = nullptr;

    explicit INHERITANCE_LATTICE(int layers) {
        std::vector<MM_OBJECT_TYPE*> above;
        for (int k = 0; k < layers; ++k) {
            std::vector<MM_OBJECT_TYPE*> layer{o_type(QStringLiteral("L%1a").arg(k)),
                                               o_type(QStringLiteral("L%1b").arg(k))};
            for (MM_OBJECT_TYPE* sub_type : layer) {
                for (MM_OBJECT_TYPE* super_type : above) inheritance(super_type, sub_type);
                dependency(sub_type, o_type(sub_type->name() + QStringLiteral("_part")));
            }
            above = layer;
        }
        bottom = above.back();
    }

    MM_INHERITANCE* inheritance(MM_OBJECT_TYPE* super_type, MM_OBJECT_TYPE* sub_type) {
        MM_INHERITANCE* i = new_inheritance(super_type, sub_type);
        db.inheritance_list.extend(i);
        super_type->add_sub_inheritance(i);
        sub_type->add_super_inheritance(i);
        return i;
    }
};

void set_layers(benchmark::State& state) { state.SetComplexityN(state.range(0)); }

void BM_DependencyLoopTest(benchmark::State& state) {
    LATTICE m(static_cast<int>(state.range(0)));
    MM_DEPENDENCY* p = m.new_dependency(m.bottom, m.o_type(QStringLiteral("Fresh")));
    for (auto _ : state) benchmark::DoNotOptimize(p->is_loop_free());
    set_layers(state);
}

void BM_InheritanceLoopTest(benchmark::State& state) {
    LATTICE m(static_cast<int>(state.range(0)));
    MM_INHERITANCE* x = m.new_inheritance(m.bottom, m.o_type(QStringLiteral("Sub")));
    for (auto _ : state) benchmark::DoNotOptimize(x->is_loop_free(nullptr, nullptr, &m.db));
    set_layers(state);
}

void BM_InheritanceLatticeLoopTest(benchmark::State& state) {
    INHERITANCE_LATTICE m(static_cast<int>(state.range(0)));
    MM_INHERITANCE* x = m.new_inheritance(m.bottom, m.o_type(QStringLiteral("Sub")));
    for (auto _ : state) benchmark::DoNotOptimize(x->is_loop_free(nullptr, nullptr, &m.db));
    set_layers(state);
}

// A 20-layer lattice beside n unrelated pairs of master and dependent: the
// dependency test at the foot of the lattice does not walk them.
void BM_DependencyLoopTestBesideUnrelated(benchmark::State& state) {
    LATTICE m(20);
    for (int k = 0; k < state.range(0); ++k)
        m.dependency(m.o_type(QStringLiteral("M%1").arg(k)), m.o_type(QStringLiteral("D%1").arg(k)));
    MM_DEPENDENCY* p = m.new_dependency(m.bottom, m.o_type(QStringLiteral("Fresh")));
    for (auto _ : state) benchmark::DoNotOptimize(p->is_loop_free());
    state.SetComplexityN(state.range(0));
}

void BM_DependentsClosure(benchmark::State& state) {
    LATTICE m(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.top->dependents_closure(nullptr));
    set_layers(state);
}

void BM_AllMasterDependencies(benchmark::State& state) {
    LATTICE m(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.bottom->all_master_dependencies());
    set_layers(state);
}

// The floor under the two walks above: each dependency's master and that
// master's list of master dependencies read once, in the order the model
// made them, with no walk. Its cost per layer grows with the lattice as the
// walks' does once the lattice no longer fits the first-level cache.
void BM_ReadEveryMaster(benchmark::State& state) {
    LATTICE m(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t seen = 0;
        for (const MM_DEPENDENCY* d : m.db.dependency_list) seen += d->master->master_list.items().size();
        benchmark::DoNotOptimize(seen);
    }
    set_layers(state);
}

// What the constraint dialogs list for the deepest object type of the
// lattice: its masters (2^n routes lead up to the top, each master is walked
// once), and the paths to it from the master two layers up.
void BM_ConstraintMastersAndPaths(benchmark::State& state) {
    LATTICE m(static_cast<int>(state.range(0)));
    MM_OBJECT_TYPE* source = m.db.o_type_list.i_th(m.db.o_type_list.count() - 5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PATH::collect_masters(m.bottom));
        benchmark::DoNotOptimize(PATH::all_paths(source, m.bottom));
    }
    set_layers(state);
}

// A model of n object types named O1 .. On; the look-ups ask for the last one.
struct FLAT : BENCH_MODEL {
    QString last_name;
    int last_id = 0;
    explicit FLAT(int n) {
        for (int i = 1; i <= n; ++i) o_type(QStringLiteral("O%1").arg(i));
        last_name = db.o_type_list.last()->name();
        last_id = db.o_type_list.last()->id;
    }
};

void BM_FirstNamed(benchmark::State& state) {
    FLAT m(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.db.o_type_list.first_named(m.last_name));
    state.SetComplexityN(state.range(0));
}

void BM_FirstWithId(benchmark::State& state) {
    FLAT m(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.db.o_type_list.first_with_id(m.last_id));
    state.SetComplexityN(state.range(0));
}

void BM_SearchObjectTypeByName(benchmark::State& state) {
    FLAT m(static_cast<int>(state.range(0)));
    const AS_SEARCH_O_TYPE_BY_NAME search(&m.db);
    for (auto _ : state) benchmark::DoNotOptimize(search.search(m.last_name));
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_DependencyLoopTest)->Arg(20)->Arg(40)->Arg(80)->Complexity();
BENCHMARK(BM_InheritanceLoopTest)->Arg(20)->Arg(40)->Arg(80)->Complexity();
BENCHMARK(BM_InheritanceLatticeLoopTest)->Arg(20)->Arg(40)->Arg(80)->Complexity();
BENCHMARK(BM_DependencyLoopTestBesideUnrelated)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_DependentsClosure)->Arg(20)->Arg(40)->Arg(80)->Complexity();
BENCHMARK(BM_AllMasterDependencies)->Arg(20)->Arg(40)->Arg(80)->Complexity();
BENCHMARK(BM_ReadEveryMaster)->Arg(20)->Arg(40)->Arg(80)->Complexity();
BENCHMARK(BM_ConstraintMastersAndPaths)->Arg(20)->Arg(40)->Arg(80)->Complexity();
BENCHMARK(BM_FirstNamed)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_FirstWithId)->Arg(1000)->Arg(10000)->Complexity();
BENCHMARK(BM_SearchObjectTypeByName)->Arg(1000)->Arg(10000)->Complexity();
