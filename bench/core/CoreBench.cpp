// Timings of the core: the typical statement whole and render-only beside its hand-written floor,
// the cost per node of building, rendering and freeing trees of growing size, and how soon a
// text past the longest is refused.
#include <benchmark/benchmark.h>

#include "bench/core/HandWritten.h"
#include "bench/core/Shapes.h"

namespace {

using kestrel::SqlElement;
using kestrel::Text;

// Seconds per node (or per character), shown with its SI prefix: 120n is 120 ns.
void PerNode(benchmark::State& state, double nodes, const char* name = "per_node") {
    state.counters[name] = benchmark::Counter(
        nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TypicalWhole(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::bench::TypicalStatement()->ToSql());
    }
}
BENCHMARK(TypicalWhole);

void TypicalRender(benchmark::State& state) {
    const auto statement = kestrel::bench::TypicalStatement();
    for (auto _ : state) {
        benchmark::DoNotOptimize(statement->ToSql());
    }
}
BENCHMARK(TypicalRender);

// What rendering is measured against: copying the finished text once.
void TypicalCopyOutput(benchmark::State& state) {
    const Text text = kestrel::bench::TypicalStatement()->ToSql();
    for (auto _ : state) {
        Text copy = text;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(TypicalCopyOutput);

#ifdef KESTREL_BENCH_VOCABULARY
// The typical statement built, compiled (style 0, its values included) and freed: what a program
// that sends parameterised statements does.
void TypicalCompiled(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::bench::Compiled(kestrel::bench::TypicalStatement()));
    }
}
BENCHMARK(TypicalCompiled);

// The typical statement, and the same with GROUP BY and ORDER BY (the query vocabulary), each
// per node of the library it is built of: the new clauses must cost no more a node.
void TypicalPerNode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::bench::TypicalStatement()->ToSql());
    }
    PerNode(state, kestrel::bench::kTypicalNodes);
}
BENCHMARK(TypicalPerNode);

void OrderedPerNode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::bench::OrderedStatement()->ToSql());
    }
    PerNode(state, kestrel::bench::kOrderedNodes);
}
BENCHMARK(OrderedPerNode);
#endif

// The floor: the same text appended by hand from its parts, with no library at all.
void TypicalHandWritten(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::bench::HandWrittenTypical());
    }
}
BENCHMARK(TypicalHandWritten);

// The second floor: the same from names and values read at run time.
void TypicalHandWrittenAtRunTime(benchmark::State& state) {
    const kestrel::bench::TypicalParts parts = kestrel::bench::ReadTypicalParts();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestrel::bench::HandWrittenTypical(parts));
    }
}
BENCHMARK(TypicalHandWrittenAtRunTime);

// One ToSql of a tree whose text is past the limit: it must end in OutOfMemoryError as soon as
// its length is known, not once the limit's worth is written.
void Refused(benchmark::State& state, const kestrel::bench::Element& tree) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(tree->ToSql());
            state.SkipWithError("the text was written");
            break;
        } catch (const kestrel::KestrelError& error) {
            if (error.Number() != kestrel::OutOfMemoryError::kNumber) {
                state.SkipWithError(error.what());
                break;
            }
        }
    }
}

// A condition or'ed with itself 40 times would write 2^40 comparisons.
void TooLongRefused(benchmark::State& state) {
    Refused(state, kestrel::bench::SelfOred(40));
}
BENCHMARK(TooLongRefused)->Unit(benchmark::kMillisecond);

#if defined(KESTREL_BENCH_VOCABULARY)
// Text past 2^30 characters repeated with no part met again: a 1,000,000-character Unicode
// literal, or a client's text as long, listed 1,100 times.
void RepeatedLiteralRefused(benchmark::State& state) {
    Refused(state, kestrel::bench::UnicodeListed(1000000, 1100));
}
BENCHMARK(RepeatedLiteralRefused)->Unit(benchmark::kMillisecond);

void RepeatedClientTextRefused(benchmark::State& state) {
    Refused(state, kestrel::bench::ClientTextListed(1000000, 1100));
}
BENCHMARK(RepeatedClientTextRefused)->Unit(benchmark::kMillisecond);
#endif

// Build, render and free one tree of state.range(0) nodes.
template <kestrel::bench::Element (*Make)(int)>
void Whole(benchmark::State& state) {
    const auto nodes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Make(nodes)->ToSql());
    }
    PerNode(state, nodes);
}

// Render a prebuilt tree; the cost per character of its text.
template <kestrel::bench::Element (*Make)(int)>
void Render(benchmark::State& state) {
    const auto tree = Make(static_cast<int>(state.range(0)));
    const auto chars = static_cast<double>(tree->ToSql().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree->ToSql());
    }
    PerNode(state, chars, "per_char");
    state.counters["characters"] = chars;
}

using kestrel::bench::AndChain;
using kestrel::bench::FreshAndChain;
using kestrel::bench::InList;
using kestrel::bench::NestedDerivedTables;

BENCHMARK(Whole<AndChain>)->Name("AndChain")->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(Whole<FreshAndChain>)->Name("FreshAndChain")->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(Whole<NestedDerivedTables>)
    ->Name("NestedDerivedTables")
    ->RangeMultiplier(10)
    ->Range(1000, 1000000);
BENCHMARK(Whole<InList>)->Name("InList")->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK(Render<AndChain>)->Name("RenderAndChain")->RangeMultiplier(10)->Range(10, 1000000);

}  // namespace

BENCHMARK_MAIN();
