// The scanner source over SANE. libsane is opened at run time, so a machine
// without it simply has no scanner. The TWAIN manager's calls are mapped to
// SANE: opening the manager starts sane_init and the device search, opening a
// source names a device, enabling it shows our scan dialog. Everything that
// talks to SANE (init, search, open, options, start and read) runs on one
// worker thread, because backends take seconds; results come back to the GUI
// thread as queued calls, and a finished scan reaches the owner as an event
// that CTwainSource::ProcessMessage turns into MSG_XFERREADY.
#include "platform/dib.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "scan/scandlg.h"
#include "scan/twainsource.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <mutex>
#include <thread>

using namespace twain;

namespace {
// Entry receives each request and answers from GUI-thread state, while slow work becomes a job
// queued with Post and its result returns through ToGui. Opening the manager queues the device
// search, DevicesFound fills the dialog, and ChooseDevice queues the opening of a device and the
// reading of its options. StartScan queues Read, whose image is parked in m_ready before the owner
// is told; the owner then asks for the image information and takes the image, which empties
// m_ready. Load must succeed first, and the manager must be opened before a source is used,
// because that creates the worker and the context for its results. Managers share one SANE
// instance, reached through Sane(), and its lock is held while a job runs.
const QString kDeviceSetting = QStringLiteral("ScannerDevice");
const QString kResolutionSetting = QStringLiteral("ScannerResolution");
// Used for the first selection when no resolution has been stored yet.
constexpr int kDefaultResolution = 300;

// Each pointer is either null or a function in the loaded library. After a successful Load none is
// null, so callers use them without testing.
struct SaneApi {
    void* library = nullptr;
    SANE_Status (*init)(SANE_Int*, SANE_Auth_Callback) = nullptr;
    void (*exit)() = nullptr;
    SANE_Status (*getDevices)(const SANE_Device***, SANE_Bool) = nullptr;
    SANE_Status (*open)(SANE_String_Const, SANE_Handle*) = nullptr;
    void (*close)(SANE_Handle) = nullptr;
    const SANE_Option_Descriptor* (*getOption)(SANE_Handle, SANE_Int) = nullptr;
    SANE_Status (*controlOption)(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*) = nullptr;
    SANE_Status (*getParameters)(SANE_Handle, SANE_Parameters*) = nullptr;
    SANE_Status (*start)(SANE_Handle) = nullptr;
    SANE_Status (*read)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*) = nullptr;
    void (*cancel)(SANE_Handle) = nullptr;
    SANE_String_Const (*strstatus)(SANE_Status) = nullptr;

    bool Load() {
        for (const char* name : {"libsane.so.1", "libsane.so"}) {
            // The versioned name is tried first. RTLD_NOW makes unresolved symbols fail here
            // instead of in the middle of a scan, and RTLD_LOCAL keeps the library's symbols out
            // of the global scope.
            library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (library) break;
        }
        if (!library) return false;
        bool ok = true;
        auto get = [&](auto& fn, const char* symbol) {
            // The pointer type comes from the field itself, so the field's declaration has to
            // match the SANE signature; the compiler can't check it against the symbol.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, symbol));
            ok = ok && fn;
        };
        get(init, "sane_init");
        get(exit, "sane_exit");
        get(getDevices, "sane_get_devices");
        get(open, "sane_open");
        get(close, "sane_close");
        get(getOption, "sane_get_option_descriptor");
        get(controlOption, "sane_control_option");
        get(getParameters, "sane_get_parameters");
        get(start, "sane_start");
        get(read, "sane_read");
        get(cancel, "sane_cancel");
        get(strstatus, "sane_strstatus");
        // One missing symbol rejects the whole library, so a partly filled table never reaches the
        // callers.
        if (!ok) Unload();
        return ok;
    }
    void Unload() {
        // Closing the library leaves the function pointers dangling, which is why the whole table
        // is then reset to nulls.
        if (library) dlclose(library);
        *this = SaneApi();
    }
};

// The event that carries the source's message to the owner.
class SaneEvent : public QEvent {
public:
    static QEvent::Type Type() {
        // The static makes registration happen once, so the events sent and the check in Entry
        // agree on one type number.
        static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    SaneEvent(const void* manager, uint16_t message) : QEvent(Type()), manager(manager), message(message) {}
    // Identifies the sender. Entry compares it with `this`, so one manager doesn't answer for
    // another's event.
    const void* manager;
    uint16_t message;
};

// Parallel lists: names[i] is what SANE opens and labels[i] is what the user sees, so both must
// grow together.
struct DeviceList {
    QStringList names, labels;
};

// The defaults also describe a device that failed to open: no resolutions and no grey.
struct DeviceOptions {
    std::vector<int> resolutions;
    bool hasGrey = false;
};

// A finished scan: a packed DIB and what it describes.
struct Scan {
    std::vector<uint8_t> dib;
    TwImageInfo info;
};

int FindOption(const SaneApi& api, SANE_Handle h, const char* name) {
    // Option 0 holds the option count in SANE, so the search begins at 1. A null descriptor marks
    // the end, and the upper bound stops the loop if a backend never returns one.
    for (int i = 1; i < 4096; ++i) {
        const SANE_Option_Descriptor* d = api.getOption(h, i);
        if (!d) break;
        if (d->name && std::strcmp(d->name, name) == 0) return i;
    }
    return -1;
}

// Resolutions offered by the option: a word list as it stands, a range as the usual steps inside it.
std::vector<int> Resolutions(const SANE_Option_Descriptor* d) {
    std::vector<int> out;
    // Fixed-point words carry 16 fraction bits: 300 dpi arrives as 19660800, SANE_UNFIX gives
    // 300.0, and adding 0.5 before the cast rounds to the nearest whole number.
    auto value = [d](SANE_Word w) { return d->type == SANE_TYPE_FIXED ? int(SANE_UNFIX(w) + 0.5) : int(w); };
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // The first word of a SANE word list is its length, so the values start at index 1. At
        // most 256 are taken.
        const SANE_Word n = std::min<SANE_Word>(d->constraint.word_list[0], 256);
        for (SANE_Word i = 1; i <= n; ++i)
            out.push_back(value(d->constraint.word_list[i]));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        // A range of 50 to 600 yields 75, 100, 150, 200, 300, 400 and 600.
        const int lo = value(d->constraint.range->min), hi = value(d->constraint.range->max);
        for (int dpi : {75, 100, 150, 200, 300, 400, 600, 1200, 2400})
            if (dpi >= lo && dpi <= hi) out.push_back(dpi);
        // A range that misses every usual step still gives one choice: 2500 to 4800 yields 2500.
        if (out.empty()) out.push_back(lo);
    }
    // Sorting comes first because std::unique drops only neighbouring duplicates. For example,
    // 600, 300, 300, 0 ends as 300, 600.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.erase(std::remove_if(out.begin(), out.end(), [](int v) { return v <= 0; }), out.end());
    return out;
}

bool OffersValue(const SANE_Option_Descriptor* d, const char* value) {
    // An option without a string list counts as not offering the value, so grey is shown only when
    // the device names it.
    if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST || !d->constraint.string_list) return false;
    // The list ends with a null pointer; the limit of 256 bounds the walk if that is absent.
    for (int i = 0; i < 256 && d->constraint.string_list[i]; ++i)
        if (std::strcmp(d->constraint.string_list[i], value) == 0) return true;
    return false;
}

// Does nothing when the option is absent, not a string or not settable. The status of the call is
// not returned; Read asks for the resulting format and depth after the scan starts.
void SetStringOption(const SaneApi& api, SANE_Handle h, const char* name, const char* value) {
    const int n = FindOption(api, h, name);
    if (n < 0) return;
    const SANE_Option_Descriptor* d = api.getOption(h, n);
    if (!d || d->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(d->cap)) return;
    // The backend may use the full d->size bytes, also to write back the value it chose, so the
    // buffer is never smaller than that. A five-letter value with size 32 gives 32 bytes, of which
    // the last 27 are zero.
    std::vector<char> buffer(size_t(std::max<SANE_Int>(d->size, SANE_Int(std::strlen(value) + 1))), '\0');
    std::memcpy(buffer.data(), value, std::strlen(value));
    api.controlOption(h, n, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
}

void SetNumberOption(const SaneApi& api, SANE_Handle h, const char* name, int value) {
    const int n = FindOption(api, h, name);
    if (n < 0) return;
    const SANE_Option_Descriptor* d = api.getOption(h, n);
    // The size test guarantees at least one word below; with none, the backend would be handed an
    // empty buffer.
    if (!d || !SANE_OPTION_IS_SETTABLE(d->cap) || d->size < SANE_Int(sizeof(SANE_Word))) return;
    if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) return;
    // A fixed-point option needs the scaled form: 300 becomes 19660800.
    SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : value;
    // An option of several words (one per channel) takes the value in each.
    std::vector<SANE_Word> words(size_t(d->size) / sizeof(SANE_Word), w);
    // With 4-byte words, a size of 12 sends three copies of the value.
    api.controlOption(h, n, SANE_ACTION_SET_VALUE, words.data(), nullptr);
}

// Builds the packed DIB of a scan: 24-bit colour, 8-bit grey with a grey
// palette, or 1-bit line art (SANE's 1 is black). Rows arrive top first.
std::vector<uint8_t> MakePackedDib(const SANE_Parameters& p, int lines, const std::vector<uint8_t>& data,
                                   int dpi) {
    // The caller guarantees that `data` holds at least lines * bytes_per_line bytes and that both
    // counts are positive; nothing here checks it again.
    const int width = p.pixels_per_line;
    const int bits = p.format == SANE_FRAME_RGB ? 24 : p.depth == 1 ? 1 : 8;
    const int colours = bits == 24 ? 0 : 1 << bits;
    // DIB rows are padded to a multiple of four bytes. Ten pixels at 24 bits are 240 bits, (240 +
    // 31) / 32 * 4 = 32 bytes: 30 of pixels and 2 of padding.
    const size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
    // The 40-byte header is followed by four bytes per palette entry, so the pixels start at 40
    // for colour, 48 for line art and 1064 for grey.
    const size_t header = 40 + size_t(colours) * 4;
    // Zero filling supplies the header fields not written below, including compression 0 for
    // uncompressed, as well as the row padding.
    std::vector<uint8_t> dib(header + rowBytes * size_t(lines), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        // Writes the low byte first, as the DIB format requires, whatever the byte order of the
        // machine.
        for (int i = 0; i < 4; ++i)
            dib[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, uint32_t(width));
    // A positive height declares the rows bottom-up, which the row order in the copy loop has to
    // match.
    put32(8, uint32_t(lines));
    dib[12] = 1;
    dib[14] = uint8_t(bits);
    put32(20, uint32_t(rowBytes * size_t(lines)));
    // Converts dots per inch to pixels per metre in whole numbers: 300 * 10000 / 254 = 11811.
    const uint32_t ppm = uint32_t(dpi * 10000 / 254);
    put32(24, ppm);
    put32(28, ppm);
    put32(32, uint32_t(colours));
    for (int i = 0; i < colours; ++i) {
        // Line art keeps SANE's bits unchanged and lets the palette give them meaning: index 0 is
        // white and index 1 black. Grey uses the identity palette.
        const uint8_t v = bits == 1 ? uint8_t(i ? 0 : 255) : uint8_t(i);
        dib[40 + 4 * i] = dib[41 + 4 * i] = dib[42 + 4 * i] = v;
    }
    const size_t srcRow = size_t(p.bytes_per_line);
    for (int y = 0; y < lines; ++y) {
        const uint8_t* s = data.data() + size_t(y) * srcRow;
        // The first scanned row goes to the end of the pixel area: with 100 lines, row 0 lands in
        // row 99 of the DIB.
        uint8_t* d = dib.data() + header + size_t(lines - 1 - y) * rowBytes;
        if (bits == 24) {
            for (int x = 0; x < width; ++x) {
                // SANE delivers red, green, blue; a 24-bit DIB stores blue, green, red, so the
                // outer bytes swap.
                d[3 * x] = s[3 * x + 2];
                d[3 * x + 1] = s[3 * x + 1];
                d[3 * x + 2] = s[3 * x];
            }
        } else {
            // A scanner row may carry filler after its pixels. Only the pixel bytes are copied, so
            // ten line-art pixels take 2 bytes, and the filler can't run past the DIB row.
            std::memcpy(d, s, std::min(srcRow, bits == 1 ? size_t(width + 7) / 8 : size_t(width)));
        }
    }
    return dib;
}

// libsane and its backends stay loaded and initialised for the rest of the process once a
// manager has loaded them: each sane_exit/dlclose cycle leaks thread-local keys inside the
// backends' USB layer, and after a few dozen wizard runs the next load aborts. One lock keeps
// the managers' workers from calling into SANE at the same time.
struct SaneProcess {
    std::mutex lock;
    SaneApi api;
    // Read and written with `lock` held. It stays false after a failed sane_init, so the next
    // opening of a manager tries again.
    bool inited = false;
};
SaneProcess& Sane() {
    static SaneProcess* process = new SaneProcess; // never destroyed: the library outlives us
    return *process;
}

// The public calls and the dialog callbacks run on the GUI thread; the functions marked as worker
// side run inside posted jobs. Values cross between the two by copy or shared pointer, never
// through the dialog.
class SaneTwainManager : public TwainManager {
public:
    // The worker must be joined before the members it uses are destroyed, and destroying a
    // std::thread that is still joinable ends the process.
    ~SaneTwainManager() override { Unload(); }

    bool Load() override {
        if (m_loaded) return true;
        SaneProcess& sane = Sane();
        // May wait for another manager's running job, as the worker holds the same lock for each
        // one.
        std::lock_guard<std::mutex> lock(sane.lock);
        if (!sane.api.library && !sane.api.Load()) return false;
        m_api = sane.api;
        m_loaded = true;
        return true;
    }

    void Unload() override {
        // Stopping the worker comes first: it also discards queued results, which would otherwise
        // run later with a pointer to this manager.
        StopWorker();
        delete m_dialog.data();
        m_loaded = false;
    }

    uint16_t Entry(TwIdentity*, TwIdentity* destination, uint32_t group, uint16_t dataType, uint16_t message,
                   void* data) override {
        if (!m_loaded) return Fail(TWCC_BUMMER);
        // Status is answered before the other groups. It reports the code of the latest Fail;
        // success and reading the status leave that code unchanged.
        if (group == DG_CONTROL && dataType == DAT_STATUS) {
            static_cast<TwStatus*>(data)->conditionCode = m_condition;
            return TWRC_SUCCESS;
        }
        if (group == DG_CONTROL && dataType == DAT_PARENT)
            return message == MSG_OPENDSM ? OpenManager(data) : CloseManager();
        if (group == DG_CONTROL && dataType == DAT_IDENTITY)
            return Identity(message, static_cast<TwIdentity*>(data));
        // Requests below this point concern an opened source and need a destination; the manager,
        // identity and status requests above do not.
        if (!destination) return Fail(TWCC_BADVALUE);
        if (group == DG_CONTROL) {
            switch (dataType) {
            case DAT_CAPABILITY:
                return Capability(message, static_cast<TwCapability*>(data));
            case DAT_USERINTERFACE:
                return message == MSG_ENABLEDS ? Enable(static_cast<TwUserInterface*>(data)) : Disable();
            case DAT_EVENT: {
                auto* ev = static_cast<TwEvent*>(data);
                // The type must be compared before the cast, since any event of the application
                // may be passed in here.
                if (!ev->event || ev->event->type() != SaneEvent::Type() ||
                    static_cast<SaneEvent*>(ev->event)->manager != this)
                    return TWRC_NOTDSEVENT;
                ev->message = static_cast<SaneEvent*>(ev->event)->message;
                return TWRC_DSEVENT;
            }
            case DAT_PENDINGXFERS:
                // One image per press of Scan: nothing is pending after it.
                m_ready.reset();
                static_cast<TwPendingXfers*>(data)->count = 0;
                return TWRC_SUCCESS;
            default:
                return Fail(TWCC_BADCAP);
            }
        }
        if (group == DG_IMAGE && dataType == DAT_IMAGEINFO) {
            if (!m_ready) return Fail(TWCC_SEQERROR);
            *static_cast<TwImageInfo*>(data) = m_ready->info;
            return TWRC_SUCCESS;
        }
        if (group == DG_IMAGE && dataType == DAT_IMAGENATIVEXFER) {
            if (!m_ready) return Fail(TWCC_SEQERROR);
            auto block = std::make_unique<TwMemory>();
            // The pixels are moved out, not copied, and m_ready is then cleared, so a second
            // transfer without a new scan fails with a sequence error.
            block->bytes = std::move(m_ready->dib);
            m_ready.reset();
            *static_cast<TwHandle*>(data) = std::move(block);
            return TWRC_XFERDONE;
        }
        return Fail(TWCC_BADCAP);
    }

private:
    uint16_t Fail(uint16_t condition, uint16_t rc = TWRC_FAILURE) {
        m_condition = condition;
        return rc;
    }

    // The worker: one thread running queued jobs in order.
    void Post(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(std::move(job));
        m_wake.notify_one();
    }
    void StartWorker() {
        // Opening the manager again while the thread runs keeps that thread.
        if (m_worker.joinable()) return;
        m_quit = false;
        m_worker = std::thread([this] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock<std::mutex> lock(m_lock);
                    m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
                    // Quitting takes effect only with an empty queue, so the CloseDevice job
                    // posted by StopWorker still runs.
                    if (m_jobs.empty()) return;
                    // The job leaves the queue under m_lock but runs after it is released. Holding
                    // it longer would block the GUI thread in Post for a whole scan.
                    job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                }
                std::lock_guard<std::mutex> sane(Sane().lock);
                job();
            }
        });
    }
    void StopWorker() {
        if (!m_worker.joinable()) return;
        // Makes a running Read stop at its next chunk, so that the join below doesn't wait for the
        // whole page.
        m_cancel = true;
        Post([this] { CloseDevice(); });
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_quit = true;
            m_wake.notify_one();
        }
        m_worker.join();
        // Only after the join, because ToGui reads m_context on the worker. Destroying the object
        // removes the calls still queued for it.
        m_context.reset();
    }
    // Runs `fn` on the GUI thread later, unless the manager has gone by then.
    void ToGui(std::function<void()> fn) {
        QPointer<QObject> context = m_context.get();
        if (!context) return;
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    }

    // Worker side.
    void CloseDevice() {
        if (m_handle) m_api.close(m_handle);
        m_handle = nullptr;
        m_openName.clear();
    }
    bool OpenDevice(const QString& name) {
        // The device opened to read its options stays open, so pressing Scan normally reuses the
        // handle.
        if (m_handle && m_openName == name) return true;
        CloseDevice();
        const QByteArray n = name.toUtf8();
        if (m_api.open(n.constData(), &m_handle) != SANE_STATUS_GOOD) {
            // A failed open must leave a null handle, or CloseDevice would later close something
            // that was never opened.
            m_handle = nullptr;
            return false;
        }
        m_openName = name;
        return true;
    }

    uint16_t OpenManager(void* owner) {
        m_owner = static_cast<QWidget*>(owner);
        // Created before the first job is posted, since ToGui silently drops results without it.
        // It belongs to the calling thread, which is where the results run.
        m_context = std::make_unique<QObject>();
        StartWorker();
        // The caller gets success before the search has begun. A failed init or search shows up
        // later as an empty device list.
        Post([this] {
            SaneProcess& sane = Sane(); // the worker holds its lock while a job runs
            if (!sane.inited) {
                SANE_Int version = 0;
                sane.inited = m_api.init(&version, nullptr) == SANE_STATUS_GOOD;
            }
            m_inited = sane.inited;
            DeviceList list;
            const SANE_Device** devices = nullptr;
            // SANE_TRUE limits the search to local devices. SANE owns the returned array, so its
            // strings are copied.
            if (m_inited && m_api.getDevices(&devices, SANE_TRUE) == SANE_STATUS_GOOD && devices) {
                for (int i = 0; devices[i] && i < 256; ++i) {
                    const SANE_Device* d = devices[i];
                    list.names << QString::fromUtf8(d->name ? d->name : "");
                    list.labels << QStringLiteral("%1 %2")
                                       .arg(QString::fromUtf8(d->vendor ? d->vendor : ""),
                                            QString::fromUtf8(d->model ? d->model : ""))
                                       .trimmed();
                }
                // Two devices of one model are told apart by their names.
                const QStringList plain = list.labels;
                // Counts in the unchanged copy: once the first of two equal labels had been
                // extended, the second would look unique. Two "A 10" become "A 10 (usb:1)" and "A
                // 10 (usb:2)".
                for (int i = 0; i < plain.size(); ++i) {
                    if (plain[i].isEmpty())
                        list.labels[i] = list.names[i];
                    else if (plain.count(plain[i]) > 1)
                        list.labels[i] = QStringLiteral("%1 (%2)").arg(plain[i], list.names[i]);
                }
            }
            ToGui([this, list] { DevicesFound(list); });
        });
        return TWRC_SUCCESS;
    }

    uint16_t CloseManager() {
        StopWorker();
        delete m_dialog.data();
        m_devices = DeviceList();
        // The next opening searches again, and until that ends the choice dialog shows its
        // searching entry.
        m_searched = false;
        return TWRC_SUCCESS;
    }

    uint16_t Identity(uint16_t message, TwIdentity* id) {
        switch (message) {
        case MSG_GETDEFAULT: {
            // The device used last, else the first found; an empty name stands for
            // the first one while the search is still running.
            QString name = GetSettingString(kDeviceSetting);
            if (name.isEmpty() && !m_devices.names.isEmpty()) name = m_devices.names.first();
            // Having no source is reported only when the search has ended, nothing was found and
            // no device is stored.
            if (name.isEmpty() && m_searched) return Fail(TWCC_NODS);
            id->productName = name.toStdString();
            return TWRC_SUCCESS;
        }
        case MSG_USERSELECT:
            return UserSelect(id);
        case MSG_OPENDS:
            // Only the name is kept; the device itself is opened by a job once the dialog chooses
            // it.
            m_source = QString::fromStdString(id->productName);
            m_ready.reset();
            m_count = 1;
            return TWRC_SUCCESS;
        case MSG_CLOSEDS:
            m_cancel = true;
            // Queued behind a scan that may still be running, so the handle isn't closed under it.
            Post([this] { CloseDevice(); });
            delete m_dialog.data();
            m_ready.reset();
            return TWRC_SUCCESS;
        default:
            return Fail(TWCC_BADVALUE);
        }
    }

    // Our list of local devices; it fills in when the search ends.
    uint16_t UserSelect(TwIdentity* id) {
        QDialog dialog(m_owner);
        dialog.setObjectName(QStringLiteral("ScannerChoice"));
        dialog.setWindowTitle(LookupString("IDS_SCAN_DEVICE"));
        auto* list = new QListWidget(&dialog);
        auto* buttons = new QDialogButtonBox(&dialog);
        buttons->addButton(LookupString("IDS_OK"), QDialogButtonBox::AcceptRole);
        buttons->addButton(LookupString("IDS_CANCEL"), QDialogButtonBox::RejectRole);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(list);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        // Runs once at the start and again from DevicesFound if the search ends while the dialog
        // is open; exec keeps delivering queued calls.
        auto fill = [this, list, id] {
            list->clear();
            // This entry carries no device name, so accepting it is treated as a cancel below.
            if (!m_searched) list->addItem(LookupString("IDS_SCAN_SEARCHING"));
            for (int i = 0; i < m_devices.names.size(); ++i) {
                auto* item = new QListWidgetItem(m_devices.labels[i].isEmpty() ? m_devices.names[i]
                                                                               : m_devices.labels[i]);
                item->setData(Qt::UserRole, m_devices.names[i]);
                item->setToolTip(m_devices.names[i]);
                list->addItem(item);
                if (m_devices.names[i] == QString::fromStdString(id->productName)) list->setCurrentItem(item);
            }
            if (!list->currentItem() && m_searched && list->count()) list->setCurrentRow(0);
        };
        fill();
        m_onDevices = fill;
        const int answer = dialog.exec();
        // The callback holds a pointer to a widget of this local dialog and must not outlive it.
        m_onDevices = nullptr;
        QListWidgetItem* item = list->currentItem();
        if (answer != QDialog::Accepted || !item || item->data(Qt::UserRole).toString().isEmpty())
            return Fail(TWCC_SUCCESS, TWRC_CANCEL);
        id->productName = item->data(Qt::UserRole).toString().toStdString();
        return TWRC_SUCCESS;
    }

    uint16_t Capability(uint16_t message, TwCapability* cap) {
        // Only the transfer count is supported, and it is merely stored and reported. A message
        // other than MSG_GET sets it: 0xFFFF is kept as -1 and read back as 0xFFFF.
        if (cap->cap != CAP_XFERCOUNT) return Fail(TWCC_BADCAP);
        if (message == MSG_GET) {
            cap->conType = TWON_ONEVALUE;
            cap->itemType = TWTY_INT16;
            cap->item = uint16_t(m_count);
            return TWRC_SUCCESS;
        }
        m_count = int16_t(cap->item);
        return TWRC_SUCCESS;
    }

    uint16_t Enable(TwUserInterface* ui) {
        if (m_dialog) return Fail(TWCC_SEQERROR);
        auto* dialog = new CScanDlg(ui && ui->parent ? ui->parent : m_owner.data());
        // The manager deletes the dialog itself, so closing the window must not.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        m_dialog = dialog;
        m_cancel = false;
        dialog->onDeviceChanged = [this](const QString& name) { ChooseDevice(name); };
        dialog->onScan = [this] { StartScan(); };
        dialog->onClose = [this] {
            m_cancel = true;
            // Hidden, not deleted, because this callback is invoked by the dialog itself. The
            // delete follows when the owner disables or closes the source.
            if (m_dialog) m_dialog->hide();
            if (m_owner) QCoreApplication::postEvent(m_owner, new SaneEvent(this, MSG_CLOSEDSREQ));
        };
        // If the search is still running, DevicesFound fills the dialog later.
        if (m_searched) ShowDevices();
        dialog->show();
        return TWRC_SUCCESS;
    }

    uint16_t Disable() {
        m_cancel = true;
        delete m_dialog.data();
        return TWRC_SUCCESS;
    }

    // GUI side.
    void DevicesFound(const DeviceList& list) {
        m_devices = list;
        // Set before the callback, which reads it to decide whether to show the searching entry.
        m_searched = true;
        if (m_onDevices) m_onDevices();
        if (m_dialog) ShowDevices();
    }

    void ShowDevices() {
        if (m_devices.names.isEmpty()) {
            m_dialog->SetDevices({}, {}, {});
            m_dialog->SetStatus(LookupString("IDS_SCAN_NONE"));
            return;
        }
        QString current = m_source;
        // The remembered device may be empty or no longer connected; the first one found then
        // takes its place.
        if (!m_devices.names.contains(current)) current = m_devices.names.first();
        m_dialog->SetDevices(m_devices.names, m_devices.labels, current);
        ChooseDevice(current);
    }

    void ChooseDevice(const QString& name) {
        if (!m_dialog) return;
        m_source = name;
        // Stays busy until the queued result below arrives, whether or not the device opens.
        m_dialog->SetBusy(true);
        m_dialog->SetStatus(QString());
        Post([this, name] {
            DeviceOptions options;
            const bool ok = OpenDevice(name);
            if (ok) {
                const int res = FindOption(m_api, m_handle, SANE_NAME_SCAN_RESOLUTION);
                if (res > 0) options.resolutions = Resolutions(m_api.getOption(m_handle, res));
                const int mode = FindOption(m_api, m_handle, SANE_NAME_SCAN_MODE);
                if (mode > 0)
                    options.hasGrey = OffersValue(m_api.getOption(m_handle, mode), SANE_VALUE_SCAN_MODE_GRAY);
            }
            ToGui([this, ok, options] {
                // The dialog may have been deleted while the backend was opening the device.
                if (!m_dialog) return;
                m_dialog->SetOptions(options.resolutions, options.hasGrey,
                                     GetSettingInt(kResolutionSetting, kDefaultResolution));
                m_dialog->SetBusy(false);
                m_dialog->SetStatus(ok ? QString() : LookupString("IDS_SCAN_FAILED"));
            });
        });
    }

    void StartScan() {
        if (!m_dialog) return;
        // The choices are read here and captured by value, since widgets must not be touched from
        // the worker.
        const QString device = m_dialog->Device();
        const bool colour = m_dialog->Colour();
        const int dpi = m_dialog->Resolution();
        WriteSettingString(kDeviceSetting, device);
        if (dpi > 0) WriteSettingInt(kResolutionSetting, dpi);
        m_dialog->SetBusy(true);
        m_dialog->SetStatus(LookupString("IDS_SCAN_SCANNING"));
        // An earlier close or disable leaves the flag set, which would end the new scan before its
        // first chunk.
        m_cancel = false;
        Post([this, device, colour, dpi] {
            // Shared because std::function needs copyable captures; copying the pointer spares
            // copying the image.
            auto scan = std::make_shared<Scan>();
            const bool ok = OpenDevice(device) && Read(colour, dpi, *scan);
            ToGui([this, ok, scan] {
                if (m_dialog) {
                    m_dialog->SetBusy(false);
                    m_dialog->SetStatus(ok ? QString() : LookupString("IDS_SCAN_FAILED"));
                }
                if (!ok || !m_owner) return;
                // Stored before the event is posted, as the owner's answer to that event is to ask
                // for this image.
                m_ready = std::make_unique<Scan>(std::move(*scan));
                QCoreApplication::postEvent(m_owner, new SaneEvent(this, MSG_XFERREADY));
            });
        });
    }

    // Worker: one frame, read whole.
    bool Read(bool colour, int dpi, Scan& scan) {
        // Needs an open device. The mode goes first because choosing it can change which other
        // options are active; each setter looks its option up afresh.
        SetStringOption(m_api, m_handle, SANE_NAME_SCAN_MODE,
                        colour ? SANE_VALUE_SCAN_MODE_COLOR : SANE_VALUE_SCAN_MODE_GRAY);
        SetNumberOption(m_api, m_handle, SANE_NAME_BIT_DEPTH, 8);
        if (dpi > 0) SetNumberOption(m_api, m_handle, SANE_NAME_SCAN_RESOLUTION, dpi);
        if (m_api.start(m_handle) != SANE_STATUS_GOOD) return false;
        SANE_Parameters p{};
        // Accepts one complete frame of 8-bit colour or grey, or 1-bit grey, and refuses separate
        // colour passes and 16-bit samples. The row length must cover the pixels: 100 colour
        // pixels need 300 bytes, ten line-art pixels need 2.
        bool ok = m_api.getParameters(m_handle, &p) == SANE_STATUS_GOOD && p.last_frame &&
                  (p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_GRAY) &&
                  (p.depth == 8 || (p.depth == 1 && p.format == SANE_FRAME_GRAY)) && p.pixels_per_line > 0 &&
                  p.bytes_per_line >= (p.format == SANE_FRAME_RGB ? 3 : 1) *
                                          (p.depth == 1 ? (p.pixels_per_line + 7) / 8 : p.pixels_per_line);
        // Lines may be unknown (-1) for hand-fed scanners: read until the end, within the size limit.
        const int64_t maxBytes = int64_t(kMaxPicturePixels) * 3;
        std::vector<uint8_t> data;
        if (ok && p.lines > 0) {
            // Compared in 64 bits, so a large announced size can't overflow, and done before
            // memory is reserved.
            if (int64_t(p.lines) * p.bytes_per_line > maxBytes)
                ok = false;
            else
                data.reserve(size_t(p.lines) * size_t(p.bytes_per_line));
        }
        std::vector<SANE_Byte> chunk(64 * 1024);
        while (ok) {
            if (m_cancel) {
                ok = false;
                break;
            }
            SANE_Int got = 0;
            const SANE_Status s = m_api.read(m_handle, chunk.data(), SANE_Int(chunk.size()), &got);
            if (s == SANE_STATUS_EOF) break;
            if (s != SANE_STATUS_GOOD) {
                ok = false;
                break;
            }
            // Checked on each chunk because the announced line count may be unknown or wrong.
            if (int64_t(data.size()) + got > maxBytes) {
                ok = false;
                break;
            }
            data.insert(data.end(), chunk.begin(), chunk.begin() + got);
        }
        // SANE needs this after the last frame too, not only on an abort, before the device can
        // start again.
        m_api.cancel(m_handle);
        if (!ok) return false;
        // Counts the rows that really arrived, not those announced. With 300 bytes per row, 1000
        // bytes give 3 lines and the last 100 bytes are ignored.
        const int lines = int(data.size() / size_t(p.bytes_per_line));
        // The byte limit alone isn't enough for line art, where one byte holds eight pixels.
        if (lines <= 0 || int64_t(lines) * p.pixels_per_line > kMaxPicturePixels) return false;
        scan.dib = MakePackedDib(p, lines, data, dpi);
        TwImageInfo& info = scan.info;
        info.xResolution = info.yResolution = dpi;
        info.imageWidth = p.pixels_per_line;
        info.imageLength = lines;
        info.samplesPerPixel = p.format == SANE_FRAME_RGB ? 3 : 1;
        for (int i = 0; i < info.samplesPerPixel; ++i)
            info.bitsPerSample[i] = int16_t(p.depth);
        info.bitsPerPixel = int16_t(info.samplesPerPixel * p.depth);
        // TWAIN's pixel types: 2 for RGB, 0 for black and white, 1 for grey.
        info.pixelType = p.format == SANE_FRAME_RGB ? 2 : p.depth == 1 ? 0 : 1;
        return true;
    }

    SaneApi m_api; // a copy of the process's entry points
    bool m_loaded = false;
    uint16_t m_condition = TWCC_SUCCESS;
    // Becomes null when the window is destroyed, which the code tests before posting events to it.
    QPointer<QWidget> m_owner;
    std::unique_ptr<QObject> m_context; // queued results die with it
    QPointer<CScanDlg> m_dialog;
    DeviceList m_devices;
    bool m_searched = false;
    // Set only while UserSelect has its dialog open.
    std::function<void()> m_onDevices;
    QString m_source;
    int m_count = 1;
    // The image waiting for the owner; it is touched only on the GUI thread.
    std::unique_ptr<Scan> m_ready;

    std::thread m_worker;
    // Guards m_jobs and m_quit only; SANE itself is covered by the lock in SaneProcess.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_quit = false;
    // Set on the GUI thread and polled by Read on the worker, hence atomic.
    std::atomic<bool> m_cancel{false};
    // Worker-only.
    bool m_inited = false;
    SANE_Handle m_handle = nullptr;
    QString m_openName;
};
} // namespace

std::unique_ptr<TwainManager> MakeSaneTwainManager() {
    // Nothing is loaded yet: until Load succeeds, Entry refuses each request.
    return std::make_unique<SaneTwainManager>();
}
