#pragma once
// Hostile inputs, each measured beside its reference in the same run: for case i a benchmark
// "hostile_<i>" and one "<reference>_<i>". Normally five repetitions of each (the median is
// used); with --quick as the first argument one run of each, for code that takes minutes over
// a hostile file.
#include "bench/ratioreporter.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

class HostilePairs {
public:
    // Takes --quick off the arguments.
    HostilePairs(int& argc, char**& argv, std::string reference) : m_reference(std::move(reference)) {
        m_quick = argc > 1 && std::string(argv[1]) == "--quick";
        if (m_quick) --argc, ++argv;
    }

    // `run(i, hostile)` runs case i's hostile input or its reference once.
    void Register(size_t count, const std::function<void(size_t i, bool hostile)>& run) {
        for (size_t i = 0; i < count; ++i) {
            for (bool hostile : {true, false}) {
                auto* b = benchmark::RegisterBenchmark(Name(i, hostile).c_str(),
                                                       [run, i, hostile](benchmark::State& state) {
                                                           for (auto _ : state)
                                                               run(i, hostile);
                                                       });
                b->UseRealTime()->Unit(benchmark::kMillisecond);
                if (m_quick)
                    b->Iterations(1);
                else
                    b->Repetitions(5)->ReportAggregatesOnly(true);
            }
        }
    }

    // Runs what the command line selects.
    void Run(int& argc, char** argv, RatioReporter& reporter) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        std::printf("\n");
    }

    // Seconds of one run; 0 when it was filtered out.
    double Seconds(const RatioReporter& reporter, size_t i, bool hostile) const {
        return reporter.Seconds(Name(i, hostile) + (m_quick ? "" : "_median"));
    }

private:
    std::string Name(size_t i, bool hostile) const {
        return (hostile ? std::string("hostile") : m_reference) + "_" + std::to_string(i);
    }

    std::string m_reference;
    bool m_quick = false;
};
