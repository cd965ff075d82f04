// Start-up: the time from launching Pintavo to its main window on the screen,
// against a bare Qt program that shows one empty window, launched the same way in
// the same run. Both are started with PINTAVO_EXIT_ON_EXPOSE, so each writes
// "exposed" once its first window is painted and then ends; the time counted is
// from the launch to that line. Medians of five launches each, after one launch of
// each that is not counted (it fills the file cache).
//
// Run it under an X server (xvfb-run will do): without a display both programs run on
// Qt's offscreen platform, where the bare window costs almost nothing, so the ratio
// there is mostly Pintavo's own work and reads higher.
//
// Pintavo runs in its staged program folder with a home and settings folder of its
// own, so the user's settings stay untouched. It shows nothing when another copy runs
// on the same display; the benchmark then stops with an error.
#include "bench/ratioreporter.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

QTemporaryDir* g_home = nullptr;

// Seconds from the launch to the "exposed" line, or a negative number when the
// program ended or stalled without showing a window.
double LaunchToExpose(const QString& program, const QString& folder) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PINTAVO_EXIT_ON_EXPOSE"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), g_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), g_home->filePath(QStringLiteral("config")));
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());

    const auto start = std::chrono::steady_clock::now();
    p.start(program, {});
    double seconds = -1;
    while (p.waitForReadyRead(30000)) {
        if (!p.canReadLine()) continue;
        if (p.readLine().trimmed() == "exposed")
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        break;
    }
    // Ending is not part of the start-up.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    return seconds;
}

void Launch(benchmark::State& state, const char* program, const char* folder) {
    for (auto _ : state) {
        const double s = LaunchToExpose(QString::fromLocal8Bit(program), QString::fromLocal8Bit(folder));
        if (s < 0) {
            state.SkipWithError("the program did not show a window (another copy on this display?)");
            break;
        }
        state.SetIterationTime(s);
    }
}

void BM_LaunchBareQtWindow(benchmark::State& state) {
    Launch(state, BARE_WINDOW_PROGRAM, PINTAVO_RUN_FOLDER);
}
void BM_LaunchPintavo(benchmark::State& state) {
    Launch(state, PINTAVO_PROGRAM, PINTAVO_RUN_FOLDER);
}

BENCHMARK(BM_LaunchBareQtWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_LaunchPintavo)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    g_home = &home;
    benchmark::Initialize(&argc, argv);
    // One launch of each, not counted: the libraries and data come from the file cache after it.
    LaunchToExpose(QString::fromLocal8Bit(BARE_WINDOW_PROGRAM), QString::fromLocal8Bit(PINTAVO_RUN_FOLDER));
    LaunchToExpose(QString::fromLocal8Bit(PINTAVO_PROGRAM), QString::fromLocal8Bit(PINTAVO_RUN_FOLDER));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double bare = reporter.Seconds("BM_LaunchBareQtWindow_median");
    const double pintavo = reporter.Seconds("BM_LaunchPintavo_median");
    const QByteArray display = qgetenv("DISPLAY");
    if (bare > 0 && pintavo > 0)
        std::printf("\nLaunch to a visible main window: %.2fx a bare Qt window (medians of five: %.3f s "
                    "against %.3f s, %s)\n",
                    pintavo / bare, pintavo, bare,
                    display.isEmpty() ? "offscreen" : ("display " + display).constData());
    return 0;
}
