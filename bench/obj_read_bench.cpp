// obj-read-bench [--lines N] [--repeats R]
// How the OBJ/MTL reader's work grows with its input: each text of tests/obj_statement_runs.h
// (one kind of statement many times over) is read at N and at 4 N lines (N 25,000 by default),
// best of R reads (3) in the thread's processor time, one line per kind:
//   case <kind> lines <n> ms <a> lines <4n> ms <b> ratio <b/a>
// A reader linear in its input gives ratios of 4 to about 7 (larger tables fit the caches less
// well); one that walks a list per statement or reads a library again when it is named again
// gives 16 and more. SIGINT or SIGTERM ends a run at once, with status 4; the lines printed stay.
#include "app/run_faults.h"  // endOnQuitSignal
#include "app/tool_cli.h"
#include "tests/obj_statement_runs.h"
#include "tests/obj_test_support.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

static double threadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1.0e6;
}

// The least time of `repeats` reads of `run`, or -1 when the reader refuses it.
static double readMs(const ObjStatementRun& run, int repeats)
{
    double best = -1.0;
    for (int r = 0; r < repeats; ++r) {
        ObjFixture fixture;
        fixture.files["models/lib.mtl"] = run.mtl;
        fixture.files["models/other.mtl"] = "newmtl o\n";
        const double start = threadCpuMs();
        std::unique_ptr<ObjModel> model = fixture.read(run.obj);
        const double ms = threadCpuMs() - start;
        if (!model) {
            std::fprintf(stderr, "obj-read-bench: %s refused: %s", run.what, fixture.error.message.c_str());
            return -1.0;
        }
        best = best < 0.0 ? ms : std::min(best, ms);
    }
    return best;
}

int main(int argc, char** argv)
{
    CLI::App app{"How the OBJ/MTL reader's work grows with its input: each kind of statement read at\n"
                 "N and at 4 N lines; ratios of 4 to about 7 are linear, 16 quadratic.",
                 "obj-read-bench"};
    useToolRules(app);
    int lines = 25000;
    int repeats = 3;
    app.add_option("--lines", lines, "statements in the smaller text")
        ->type_name("N")
        ->check(wholeNumberFrom(10, 1000000))
        ->capture_default_str();
    app.add_option("--repeats", repeats, "reads of each text; the least time counts")
        ->type_name("R")
        ->check(wholeNumberFrom(1, 100))
        ->capture_default_str();
    if (int status = parseToolCommandLine(app, argc, argv); status >= 0)
        return status;
    endOnQuitSignal("obj-read-bench");
    const std::vector<ObjStatementRun> small = objStatementRuns(lines), large = objStatementRuns(4 * lines);
    int status = 0;
    for (size_t i = 0; i < small.size(); ++i) {
        readMs(large[i], 1);  // the heap's first growth faults its pages in: not the reader's work
        const double a = readMs(small[i], repeats), b = readMs(large[i], repeats);
        if (a < 0.0 || b < 0.0) {
            status = 1;
            continue;
        }
        std::string kind = small[i].what;
        std::replace(kind.begin(), kind.end(), ' ', '_');
        std::fprintf(resultStream(), "case %s lines %d ms %.2f lines %d ms %.2f ratio %.2f\n", kind.c_str(), lines, a,
                     4 * lines, b, a > 0.0 ? b / a : 0.0);
        std::fflush(resultStream());  // a run Ctrl-C ends keeps the lines it printed
    }
    return status;
}
