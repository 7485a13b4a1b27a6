// A plain driver of the benchmark shapes, for figures that need no timing:
//   kestrel_core_count typical K        build, render and free the typical statement K times
//   kestrel_core_count render K         render the prebuilt typical statement K times
//   kestrel_core_count ordered K        build, render and free the typical statement with GROUP BY
//                                       and ORDER BY K times
//   kestrel_core_count compile K        compile the prebuilt typical statement K times (style 0,
//                                       its values included)
//   kestrel_core_count typical-compiled K  build, compile (style 0) and free it K times
//   kestrel_core_count compile-allocations  the allocations of one compile of the prebuilt
//                                       statement, its text's and its values' (steady state)
//   kestrel_core_count floor K          write the typical statement's text by hand K times, once
//                                       its text is checked against the library's
//   kestrel_core_count runtime-floor K  the same from names and values read at run time
//   kestrel_core_count <shape> N        build, render and free one tree of N nodes
//                                       (shape: and, fresh-and, nested, in)
//   kestrel_core_count memory <shape> N resident bytes per node held, and at the render peak
//   kestrel_core_count nodes            the number of library objects of each statement
// Run under callgrind at two counts, the difference divided by the difference of the counts is
// the cost of one more statement or node, free of start-up costs.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "bench/core/HandWritten.h"
#include "bench/core/Shapes.h"

// Every allocation the program makes through the global operator new, counted for
// compile-allocations.
namespace {
std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using kestrel::SqlElement;
using Shape = std::function<kestrel::bench::Element(int)>;

const std::map<std::string, Shape>& Shapes() {
    static const std::map<std::string, Shape> shapes{
        {"and", kestrel::bench::AndChain},
        {"fresh-and", kestrel::bench::FreshAndChain},
        {"nested", kestrel::bench::NestedDerivedTables},
        {"in", kestrel::bench::InList},
    };
    return shapes;
}

long ResidentBytes() {
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6)) * 1024;
        }
    }
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

int Memory(const Shape& shape, int nodes) {
    const long before = ResidentBytes();
    auto tree = shape(nodes);
    const long held = ResidentBytes();
    ResetPeak();
    const std::size_t length = tree->ToSql().size();
    const long peak = PeakResidentBytes();
    std::printf("held %.1f peak %.1f chars %.1f\n", double(held - before) / nodes,
                double(peak - before) / nodes, double(length) / nodes);
    return 0;
}

// A floor that wrote another text would be no floor: refuse to count it.
bool FloorWritesTheLibrarysText() {
    const kestrel::Text library = kestrel::bench::TypicalStatement()->ToSql();
    if (kestrel::bench::HandWrittenTypical() == library &&
        kestrel::bench::HandWrittenTypical(kestrel::bench::ReadTypicalParts()) == library) {
        return true;
    }
    std::fprintf(stderr, "the hand-written text differs from the library's\n");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef KESTREL_BENCH_VOCABULARY
    if (argc == 2 && std::string(argv[1]) == "nodes") {
        // What the report divides the statements' figures by, from the one place that counts.
        std::printf("typical-nodes %d\nordered-nodes %d\n", kestrel::bench::kTypicalNodes,
                    kestrel::bench::kOrderedNodes);
        return 0;
    }
#endif
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: %s typical|render|ordered|compile|typical-compiled|compile-allocations|"
            "floor|runtime-floor|and|fresh-and|nested|in|memory ...|nodes\n",
            argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    std::size_t total = 0;
    if (mode == "typical") {
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            total += kestrel::bench::TypicalStatement()->ToSql().size();
        }
    } else if (mode == "render") {
        auto statement = kestrel::bench::TypicalStatement();
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            total += statement->ToSql().size();
        }
#ifdef KESTREL_BENCH_VOCABULARY
    } else if (mode == "ordered") {
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            total += kestrel::bench::OrderedStatement()->ToSql().size();
        }
    } else if (mode == "compile") {
        auto statement = kestrel::bench::TypicalStatement();
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            total += kestrel::bench::Compiled(statement);
        }
    } else if (mode == "typical-compiled") {
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            total += kestrel::bench::Compiled(kestrel::bench::TypicalStatement());
        }
    } else if (mode == "compile-allocations") {
        auto statement = kestrel::bench::TypicalStatement();
        for (int i = 0; i < 10; ++i) {
            total += kestrel::bench::Compiled(statement);  // the node memory warm
        }
        const std::size_t before = allocations;
        total += kestrel::bench::Compiled(statement);
        std::printf("%zu\n", allocations - before);
#endif
    } else if (mode == "floor") {
        if (!FloorWritesTheLibrarysText()) {
            return 1;
        }
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            total += kestrel::bench::HandWrittenTypical().size();
        }
    } else if (mode == "runtime-floor") {
        if (!FloorWritesTheLibrarysText()) {
            return 1;
        }
        const kestrel::bench::TypicalParts parts = kestrel::bench::ReadTypicalParts();
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            total += kestrel::bench::HandWrittenTypical(parts).size();
        }
    } else if (mode == "memory" && argc == 4 && Shapes().count(argv[2])) {
        return Memory(Shapes().at(argv[2]), std::atoi(argv[3]));
    } else if (Shapes().count(mode)) {
        total = Shapes().at(mode)(std::atoi(argv[2]))->ToSql().size();
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    return total == 0 ? 1 : 0;
}
