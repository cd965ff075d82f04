// ExtractZipFiles' unpacking of a 50 MB archive (four large files and 500 small ones in
// folders) beside a plain libzip loop that extracts the same archive elsewhere: open, read each
// entry in 64 KiB blocks, write it under its name. Both start from an empty folder each time.
#include "bench/ratioreporter.h"
#include "updater/zipextract.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

// Builds one archive in a temporary folder, then times two ways of unpacking it, each into its own
// subfolder. The archive must be complete before the benchmarks run, since both read it through
// the global path. Emptying the target happens with the clock paused, and the whole folder is
// removed at the end.
fs::path g_root;
fs::path g_archive;

// Bytes that deflate about as well as program files do: runs of random words and repeats.
std::string MakeBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
        // About one round in three copies 16 to 31 earlier bytes, the others add 16 random ones.
        // With more than 64 bytes present, size - 32 cannot wrap, and the copied range ends inside
        // the string.
        if (rng() % 3 == 0 && out.size() > 64) {
            const size_t from = rng() % (out.size() - 32);
            out.append(out, from, 16 + rng() % 16);
        } else {
            for (int i = 0; i < 16; ++i)
                out += char(rng());
        }
    }
    // The last round can overshoot, so the surplus is cut off here.
    out.resize(size);
    return out;
}

bool MakeArchive(const fs::path& path) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    std::vector<std::string> buffers;
    // 504 is the 4 large buffers plus the 500 small ones.
    buffers.reserve(504);
    for (int i = 0; i < 4; ++i)
        buffers.push_back(MakeBytes(11 << 20, unsigned(i)));
    for (int i = 0; i < 500; ++i)
        buffers.push_back(MakeBytes(12000 + 37 * i, unsigned(100 + i)));
    for (size_t i = 0; i < buffers.size(); ++i) {
        // The index runs on from the large files, so the first small one is small/4/f4.dat and the
        // last small/3/f503.dat, spread over ten folders.
        const std::string name = i < 4
                                     ? "large" + std::to_string(i) + ".bin"
                                     : "small/" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".dat";
        // The final 0 leaves ownership of the bytes here: libzip neither copies nor frees them. It
        // reads them in zip_close, so the buffers must stay alive and unmoved until then, which is
        // why all are filled before this loop.
        zip_source_t* src = zip_source_buffer(za, buffers[i].data(), buffers[i].size(), 0);
        if (zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) return false;
    }
    return zip_close(za) == 0;
}

// Reference: the plain loop.
bool PlainExtract(const fs::path& archive, const fs::path& target) {
    int err = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    if (!za) return false;
    std::vector<char> buffer(1 << 16);
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const std::string name = zip_get_name(za, zip_uint64_t(i), 0);
        const fs::path out = target / name;
        // A name ending in a slash stands for a folder and has no data to read.
        if (name.back() == '/') {
            fs::create_directories(out);
            continue;
        }
        fs::create_directories(out.parent_path());
        zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        FILE* f = std::fopen(out.c_str(), "wb");
        zip_int64_t r;
        while ((r = zip_fread(zf, buffer.data(), buffer.size())) > 0)
            std::fwrite(buffer.data(), 1, size_t(r), f);
        std::fclose(f);
        zip_fclose(zf);
    }
    // The archive was opened only for reading, so it is closed without writing anything back.
    zip_discard(za);
    return true;
}

void Reset(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

void BM_PlainLibzipLoop(benchmark::State& state) {
    const fs::path target = g_root / "plain";
    for (auto _ : state) {
        state.PauseTiming();
        Reset(target);
        state.ResumeTiming();
        if (!PlainExtract(g_archive, target)) state.SkipWithError("plain extraction failed");
    }
}

void BM_ExtractZipFiles(benchmark::State& state) {
    const fs::path target = g_root / "checked";
    for (auto _ : state) {
        state.PauseTiming();
        Reset(target);
        state.ResumeTiming();
        // The messages go to memory, so terminal output does not add to the time.
        std::ostringstream console;
        update::ExtractReport report;
        // The count must match the number of entries that MakeArchive adds.
        if (!update::ExtractZipArchive(g_archive, target, console, report) || report.written.size() != 504)
            state.SkipWithError("extraction failed");
    }
}

BENCHMARK(BM_PlainLibzipLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExtractZipFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/bench-extractzip-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    g_root = pattern;
    g_archive = g_root / "set.zip";
    if (!MakeArchive(g_archive)) {
        std::fprintf(stderr, "could not write %s\n", g_archive.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double plain = reporter.Seconds("BM_PlainLibzipLoop"),
                 ours = reporter.Seconds("BM_ExtractZipFiles");
    // This is the compressed size on disk, and it has to be read before the folder is removed
    // below.
    std::printf("archive of 4 x 11 MiB and 500 small files, %llu bytes\n",
                static_cast<unsigned long long>(fs::file_size(g_archive)));
    // The limit of 1.2 is only printed; the exit code does not depend on the ratio.
    if (plain > 0 && ours > 0)
        std::printf("ratio ExtractZipFiles / plain libzip loop: %.2f (at most 1.2)\n", ours / plain);
    fs::remove_all(g_root);
    return 0;
}
