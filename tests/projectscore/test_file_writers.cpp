// Every file the program rewrites, under a full disk and killed at every step of its
// write. A full disk (a file size limit here) must leave the old file byte for byte, tell
// the user which file could not be written, and report nothing as saved. A run killed
// anywhere leaves either the old file or the new one, whole.
//
// The writers run in a child process. For the kills, this program stands in for the C
// library's write, sync, link and rename calls: while a writer runs, each call is a numbered
// point (a write also has the point where half of its bytes are on disk), and the child
// kills itself at the point it was given. Nothing here waits on the clock.
#include "app/core/maskedit.h"
#include "app/core/maskio.h"
#include "app/core/plans.h"
#include "platform/dib.h"
#include "platform/settings.h"
#include "projects/core/projectstore.h"
#include "service/core/orderrecords.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// --- the points of a write -------------------------------------------------------------------

namespace {
bool g_armed = false; // counting the writer's calls
int g_next = 0;       // number of the next point
int g_killAt = -1;    // the point to die at

void Point() {
    if (!g_armed) return;
    if (g_next++ == g_killAt) kill(getpid(), SIGKILL);
}

template <typename F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" {
ssize_t write(int fd, const void* data, size_t size) {
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (g_armed) {
        Point(); // nothing of this call on disk
        if (size > 1 && g_next == g_killAt) real(fd, data, size / 2);
        Point(); // half of it on disk
    }
    return real(fd, data, size);
}
int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    Point();
    return real(fd);
}
int fdatasync(int fd) {
    static const auto real = Real<int (*)(int)>("fdatasync");
    Point();
    return real(fd);
}
int rename(const char* from, const char* to) noexcept {
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    Point();
    const int r = real(from, to);
    Point(); // the new name in place
    return r;
}
int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
    static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
    Point();
    const int r = real(fromDir, from, toDir, to);
    Point();
    return r;
}
// A new file made from an unnamed temporary one gets its name this way.
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
    static const auto real = Real<int (*)(int, const char*, int, const char*, int)>("linkat");
    Point();
    const int r = real(fromDir, from, toDir, to, flags);
    Point();
    return r;
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept {
    static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    Point();
    const int r = real(fromDir, from, toDir, to, flags);
    Point();
    return r;
}
}

namespace {

// --- the writers -------------------------------------------------------------------------------

// A writer as the program calls it, with the old files laid out before it runs. Its result is
// true when it reports the file saved.
using Writer = std::function<bool()>;

struct WriterCase {
    const char* name;
    QStringList files; // below the program folder: each is, after any run, its old or its new self
    // Lays the old files into the current program folder and gives the writer of the new ones.
    std::function<Writer()> prepare;
};

QString LongText(int n, QChar c) {
    return QString(n, c);
}

std::vector<CPlanData> Plans(int count, int textLength) {
    std::vector<CPlanData> plans;
    for (int i = 0; i < count; ++i) {
        CPlanData p;
        p.id = i + 1;
        p.name = QStringLiteral("Plan %1 ").arg(i) + LongText(textLength, QChar(u'ä'));
        p.path = QStringLiteral("/photos/house%1.jpg").arg(i);
        p.info = QStringLiteral("first line\nsecond line");
        for (int k = 0; k < 3; ++k) {
            CPlanColorItem r;
            r.maskColor = 0x10 * (k + 1);
            r.selColor = 0x123456 + k;
            r.partName = QStringLiteral("Part %1").arg(k);
            r.colorName = QStringLiteral("KSR %1").arg(1000 + k);
            r.mapName = QStringLiteral("Facade");
            r.itemId = k + 1;
            r.AddPalette(7, QStringLiteral("Primer, Topcoat"));
            p.colors.push_back(r);
        }
        plans.push_back(p);
    }
    return plans;
}

std::vector<ImageStatusRecord> Records(int count) {
    std::vector<ImageStatusRecord> records;
    for (int i = 0; i < count; ++i) {
        ImageStatusRecord r;
        r.jobNumber = 1000 + i;
        r.street = u"Katu " + QString::number(i).toStdU16String();
        r.city = u"Helsinki";
        r.productCode = 300;
        r.orderDate = 45000.5 + i;
        r.dateStatus = 0;
        records.push_back(r);
    }
    return records;
}

QByteArray OldFormatRecords(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        QByteArray r(kOldImageStatusRecordSize, '\0');
        r[0] = char(i + 1);
        r.replace(264, 4, "Tie ");
        bytes += r;
    }
    return bytes;
}

// A picture of noise: it compresses badly, so its files are large enough for the limits.
Dib Noise(int w, int h, quint32 seed) {
    Dib d(w, h, 0);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, int32_t(rng.generate() & 0xFFFFFF));
    return d;
}

// A mask of noise in the mask editor's keys.
Dib NoiseMask(int w, int h, quint32 seed) {
    Dib d(w, h, 0);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d.SetPixelAt(x, y, EditorPartKey(int(rng.bounded(256))));
    return d;
}

std::vector<CPlanColorItem> Elements(int count) {
    std::vector<CPlanColorItem> records;
    for (int i = 0; i < count; ++i) {
        CPlanColorItem r;
        r.newElement = 1;
        r.maskColor = EditorPartKey(i);
        r.parentMaskColor = 0x0000FF;
        r.partName = QStringLiteral("Window frame %1 & sill ").arg(i) + LongText(60, QChar(u'ö'));
        records.push_back(r);
    }
    return records;
}

std::vector<CPlanColorItem> Substitutes(int count) {
    std::vector<CPlanColorItem> entries;
    for (int i = 0; i < count; ++i) {
        CPlanColorItem e;
        e.maskColor = i;
        e.partName = QStringLiteral("Part %1").arg(i);
        e.colorName = QStringLiteral("Primer A, Primer B, Topcoat C, ") + LongText(80, QChar(u'x'));
        e.substitutes[0] = QStringLiteral("Primer A, Topcoat C");
        entries.push_back(e);
    }
    return entries;
}

// A store with one project, its folder and its Projects.xml.
std::shared_ptr<CProjectStore> StoreWithProject() {
    auto store = std::make_shared<CProjectStore>();
    store->NewProject(86400);
    return store;
}

std::vector<WriterCase> Writers() {
    return {
        {"Plans.xml",
         {"Plans.xml"},
         [] {
             EXPECT_TRUE(SavePlansFile(PlansFilePath(), Plans(2, 10)));
             return [] { return SaveProgramPlans(Plans(12, 200)); };
         }},
        {"plan thumbnail",
         {"house_3.tbn"},
         [] {
             const QString photo = ProgramPath(QStringLiteral("house.jpg"));
             EXPECT_TRUE(WritePlanThumbnail(Noise(40, 30, 1), PlanThumbnailPath(photo, 3)));
             return [photo] { return WritePlanThumbnail(Noise(120, 90, 2), PlanThumbnailPath(photo, 3)); };
         }},
        {"wdata.dat",
         {"wdata.dat"},
         [] {
             const QString path = ProgramPath(QStringLiteral("wdata.dat"));
             EXPECT_TRUE(WriteOrderRecords(path, Records(3)));
             return [path] { return SaveOrderRecords(path, Records(12)); };
         }},
        {"wdata.dat converted from the old format",
         {"wdata.dat", "wdata.dat.old"},
         [] {
             WriteAll(ProgramPath(QStringLiteral("wdata.dat")), OldFormatRecords(20));
             return [] { return UpgradeOrderRecords(GetProgramFolder()) == OrderRecordsUpgrade::Converted; };
         }},
        {"Projects.xml",
         {"Projects/Projects.xml"},
         [] {
             auto store = StoreWithProject();
             for (int i = 0; i < 20; ++i)
                 store->NewProject(86400 + i);
             store->At(0)->notes = QStringLiteral("line\n") + LongText(3000, QChar(u'n'));
             return [store] { return store->SaveProjectList(); };
         }},
        {"a project's Plans.xml",
         {"Projects/1/Plans.xml"},
         [] {
             auto store = StoreWithProject();
             store->NewPlan();
             CProjectData* project = store->Current();
             for (const CPlanData& p : Plans(12, 200))
                 project->plans.push_back(p);
             return [store, project] { return store->SavePlans(*project); };
         }},
        {"a project's Images.xml",
         {"Projects/1/Images.xml"},
         [] {
             auto store = StoreWithProject();
             CProjectData* project = store->Current();
             store->AddImage(*project, 1, ImageStatusRecord{});
             EXPECT_TRUE(store->SaveImageData(*project));
             for (int i = 2; i < 800; ++i)
                 store->AddImage(*project, i, ImageStatusRecord{});
             return [store, project] { return store->SaveImageData(*project); };
         }},
        {"a project's Substitutes.xml",
         {"Projects/1/Substitutes.xml"},
         [] {
             auto store = StoreWithProject();
             EXPECT_TRUE(store->SaveSubstitutes(Substitutes(2)));
             return [store] { return store->SaveSubstitutes(Substitutes(60)); };
         }},
        {"a project's wdata.dat",
         {"Projects/1/wdata.dat"},
         [] {
             auto store = StoreWithProject();
             CProjectData* project = store->Current();
             store->AddImage(*project, 1, Records(1)[0]);
             EXPECT_TRUE(store->SaveImageStatus(*project));
             for (int i = 2; i <= 12; ++i)
                 store->AddImage(*project, i, Records(i)[size_t(i - 1)]);
             return [store, project] { return store->SaveImageStatus(*project); };
         }},
        {"edited mask",
         {"Projects/1/Img_1.ms2"},
         [] {
             const QString path = ProgramPath(QStringLiteral("Projects/1/Img_1.ms2"));
             QDir().mkpath(QFileInfo(path).absolutePath());
             EXPECT_TRUE(WriteTiffMask(NoiseMask(8, 8, 3), path));
             return [path] { return WriteTiffMask(NoiseMask(90, 90, 4), path); };
         }},
        {"elements file of an edited mask",
         {"Projects/1/Img_1.xml"},
         [] {
             const QString path = ProgramPath(QStringLiteral("Projects/1/Img_1.xml"));
             QDir().mkpath(QFileInfo(path).absolutePath());
             EXPECT_TRUE(WriteElementsFile(path, Elements(2), 0x0000FF));
             return [path] { return WriteElementsFile(path, Elements(60), 0x0000FF); };
         }},
    };
}

// --- running a writer in a child -----------------------------------------------------------------

// The files of a case as they are now; nullopt for a file that is not there.
using Snapshot = std::vector<std::optional<QByteArray>>;

Snapshot Take(const WriterCase& c) {
    Snapshot s;
    for (const QString& f : c.files) {
        const QString path = ProgramPath(f);
        s.push_back(QFileInfo::exists(path) ? std::optional<QByteArray>(ReadAll(path)) : std::nullopt);
    }
    return s;
}

struct ChildResult {
    bool killed = false; // by the point it was given
    bool saved = false;  // the writer said saved
    QStringList boxes;   // the message boxes it showed
};

// Runs the writer in a child: under a file size limit of `sizeLimit` bytes (0: none), killed at
// point `killAt` (-1: never).
ChildResult RunInChild(const Writer& writer, rlim_t sizeLimit, int killAt) {
    ChildResult result;
    int channel[2];
    if (pipe(channel) != 0) {
        ADD_FAILURE() << "pipe";
        return result;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork";
        return result;
    }
    if (child == 0) {
        close(channel[0]);
        ReportRecorder rec(IDOK);
        if (sizeLimit > 0) {
            // A write past the limit fails with EFBIG, as one on a full disk does with ENOSPC.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{};
            getrlimit(RLIMIT_FSIZE, &lim);
            lim.rlim_cur = sizeLimit;
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        g_killAt = killAt;
        g_next = 0;
        g_armed = true;
        const bool saved = writer();
        g_armed = false;
        QByteArray report(1, saved ? 'y' : 'n');
        for (const auto& box : rec.boxes)
            report += box.text.toUtf8() + '\0';
        // The limit would cut the report short: the pipe is no file, but be plain about it.
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_FSIZE, &lim);
        for (qsizetype done = 0; done < report.size();) {
            const ssize_t n = ::write(channel[1], report.constData() + done, size_t(report.size() - done));
            if (n <= 0) _exit(3);
            done += n;
        }
        _exit(0);
    }
    close(channel[1]);
    QByteArray report;
    char buf[4096];
    for (ssize_t n; (n = read(channel[0], buf, sizeof buf)) > 0;)
        report.append(buf, n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!result.killed) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        EXPECT_FALSE(report.isEmpty());
        result.saved = report.startsWith('y');
        const QList<QByteArray> texts = report.mid(1).split('\0');
        for (const QByteArray& t : texts)
            if (!t.isEmpty()) result.boxes << QString::fromUtf8(t);
    }
    return result;
}

// The files a writer leaves when nothing stops it, and what they were before.
struct Versions {
    Snapshot before, after;
};

Versions VersionsOf(const WriterCase& c) {
    ScopedProgramFolder folder;
    Versions v;
    const Writer writer = c.prepare();
    v.before = Take(c);
    ReportRecorder rec;
    EXPECT_TRUE(writer()) << c.name;
    EXPECT_TRUE(rec.boxes.empty()) << c.name;
    v.after = Take(c);
    return v;
}

// Single-threaded, so a child forked from here may use the heap and Qt's file classes.
bool OneThread() {
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1;
}

} // namespace

TEST(FileWriters, FullDiskKeepsTheOldFileTellsTheUserAndSavesNothing) {
    ASSERT_TRUE(OneThread());
    for (const WriterCase& c : Writers()) {
        SCOPED_TRACE(c.name);
        const Versions v = VersionsOf(c);
        ASSERT_TRUE(v.after[0].has_value());
        const rlim_t size = rlim_t(v.after[0]->size());
        ASSERT_GT(size, 8192u) << "too small a file to cut at a 4 KiB boundary";
        ASSERT_NE(v.before, v.after);
        // Half of it, the last 4 KiB boundary inside it, one byte short.
        for (const rlim_t limit : {size / 2, (size - 1) / 4096 * 4096, size - 1}) {
            SCOPED_TRACE(limit);
            ScopedProgramFolder folder;
            const Writer writer = c.prepare();
            const ChildResult r = RunInChild(writer, limit, -1);
            EXPECT_FALSE(r.saved);
            // The file stays as it was; a file written on the way (the backup of a conversion)
            // is there whole or not at all.
            const Snapshot now = Take(c);
            EXPECT_EQ(now[0], v.before[0]);
            for (size_t i = 1; i < now.size(); ++i)
                EXPECT_TRUE(now[i] == v.before[i] || now[i] == v.after[i]) << c.files[int(i)].toStdString();
            // One box, naming the file that could not be written and why.
            ASSERT_EQ(r.boxes.size(), 1);
            const QStringList lines = r.boxes[0].split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 3) << r.boxes[0].toStdString();
            EXPECT_EQ(lines[0], QStringLiteral("IDS_FILE_ERROR"));
            EXPECT_TRUE(c.files.contains(QDir(folder.Path()).relativeFilePath(lines[1])))
                << lines[1].toStdString();
            EXPECT_FALSE(lines[2].trimmed().isEmpty());
        }
    }
}

TEST(FileWriters, KilledAtAnyPointLeavesTheOldOrTheNewFileWhole) {
    ASSERT_TRUE(OneThread());
    for (const WriterCase& c : Writers()) {
        SCOPED_TRACE(c.name);
        const Versions v = VersionsOf(c);
        int killedOld = 0, killedNew = 0;
        bool ranThrough = false;
        for (int point = 0; point < 400 && !ranThrough; ++point) {
            SCOPED_TRACE(point);
            ScopedProgramFolder folder;
            const Writer writer = c.prepare();
            const ChildResult r = RunInChild(writer, 0, point);
            const Snapshot now = Take(c);
            if (!r.killed) {
                // Past the last point: the writer ran to its end.
                ranThrough = true;
                EXPECT_TRUE(r.saved);
                EXPECT_EQ(now, v.after);
                continue;
            }
            for (size_t i = 0; i < now.size(); ++i)
                EXPECT_TRUE(now[i] == v.before[i] || now[i] == v.after[i]) << c.files[int(i)].toStdString();
            if (now[0] == v.before[0]) ++killedOld;
            if (now[0] == v.after[0]) ++killedNew;
        }
        EXPECT_TRUE(ranThrough);
        // Killed before its file was in place and after: the points cover the whole write.
        EXPECT_GT(killedOld, 0);
        EXPECT_GT(killedNew, 0);
    }
}
