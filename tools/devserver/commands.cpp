// The development server's handlers of the protocol's commands, one per command, and the table
// that HandleConnection finds them in. Each reads its request's fields, logs them and sends
// its reply through the connection, where the armed faults apply.
#include "tools/devserver/connection.h"
#include "tools/devserver/devserver.h"

#include "service/core/protocol.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>

using namespace service;

namespace devserver {

namespace {

// Ordered photographs above this size are refused.
constexpr int32_t kMaxOrderFile = 512 * 1024 * 1024;

std::string Quote(const QString& s) {
    return "\"" + s.toStdString() + "\"";
}

} // namespace

// Looks the command up in a fixed table by linear search. A null result tells HandleConnection
// that the command is unknown. Two pairs of commands share a handler, which is why each handler is
// also passed `cmd`.
DevServer::Handler DevServer::HandlerFor(int32_t cmd) {
    static const std::pair<int32_t, Handler> handlers[] = {
        {CMD_CHECK_VERSIONS, &DevServer::OnCheckVersions},
        {CMD_PROGRAM_UPDATE, &DevServer::OnProgramUpdate},
        {CMD_DATABASE_UPDATE, &DevServer::OnDataSetUpdate},
        {CMD_HELP_UPDATE, &DevServer::OnDataSetUpdate},
        {CMD_SEND_ORDER, &DevServer::OnSendOrder},
        {CMD_FETCH_IMAGE, &DevServer::OnFetchImage},
        {CMD_GET_SAMPLE, &DevServer::OnGetSample},
        {CMD_GET_SAMPLE_THUMB, &DevServer::OnGetSampleThumb},
        {CMD_REDEEM_PAY_CODE, &DevServer::OnPayCode},
        {CMD_CHECK_PAY_CODE, &DevServer::OnPayCode},
        {CMD_GET_PRICES, &DevServer::OnGetPrices},
        {CMD_IMAGE_RECEIVED, &DevServer::OnImageReceived},
        {CMD_ORDER_PAID, &DevServer::OnOrderPaid},
        {CMD_CHANGE_ORDER_TYPE, &DevServer::OnChangeOrderType},
        {CMD_PAYMENT_REFERENCE, &DevServer::OnPaymentReference},
        {CMD_SYSTEM_INFO, &DevServer::OnSystemInfo},
    };
    for (const auto& [command, handler] : handlers)
        if (command == cmd) return handler;
    return nullptr;
}

// The files come sorted by name, so a set goes out in the same order each time. Without an updates
// folder, or with an empty set folder, the list is empty.
QFileInfoList DevServer::SetFiles(const QString& set) const {

    QFileInfoList list;
    if (!m_opt.updatesDir.isEmpty())
        list = QDir(m_opt.updatesDir + "/" + set).entryInfoList(QDir::Files, QDir::Name);
    return list;
}

// Sends the total size, then size, name and bytes for each file, then kNone where the next size
// would stand. The list is taken by value because a fault may erase an entry from it.
void DevServer::SendSet(Conn& c, int32_t cmd, QFileInfoList list) {
    // The set faults: which file is changed, left out or renamed on the way.
    const bool program = cmd == CMD_PROGRAM_UPDATE;
    auto isManifest = [](const QFileInfo& f) {
        return f.fileName().startsWith(QLatin1String("update.manifest"));
    };
    // The first file that is not part of the manifest is the one to leave out or change. It is
    // end() when the set holds only manifest files, so both branches that use it test for that.
    const auto firstListed = std::find_if(list.begin(), list.end(), [&](auto& f) { return !isManifest(f); });
    QString changed, renamed;
    // At most one of these faults acts on a set. Marking it used at once spends it for the rest of
    // the connection, while `changed` and `renamed` carry its effect into the loop below.
    if (program && c.FaultHere(Fault::BadList) && firstListed != list.end()) {
        c.faultUsed = true;
        AddLog("  left out: " + firstListed->fileName().toStdString());
        list.erase(firstListed);
    } else if (program && c.FaultHere(Fault::BadHash) && firstListed != list.end()) {
        c.faultUsed = true;
        changed = firstListed->fileName();
    } else if (program && c.FaultHere(Fault::BadSignature)) {
        c.faultUsed = true;
        changed = QStringLiteral("update.manifest.sig");
    } else if (c.FaultHere(Fault::BadNames) && !list.isEmpty()) {
        c.faultUsed = true;
        renamed = list.first().fileName();
    }
    // Summed after the erase above, so a file that was left out is missing from the total as well
    // as from the list.
    int64_t total = 0;
    for (const QFileInfo& f : list)
        total += f.size();
    c.Int(int32_t(total));
    if (c.FaultHere(Fault::EndlessList)) {
        // Empty files, one after another, until the client goes away.
        c.faultUsed = true;
        AddLog("  endless list");
        // The loop has no exit of its own: it ends when Write throws Abort because the client has
        // gone or the server stops.
        for (int64_t n = 0;; ++n) {
            c.Int(0);
            c.Str8("empty-" + std::to_string(n));
        }
    }
    // For this fault `faultAfter` counts files, not bytes. With 2, the third file finds `whole` at
    // 2 and the connection ends before it. A set of exactly two files leaves the loop with `whole`
    // at 2 and is caught after it.
    const bool cut = c.FaultHere(Fault::CutSet);
    int64_t whole = 0;
    for (const QFileInfo& f : list) {
        if (cut && whole++ == c.faultAfter) {
            c.faultUsed = true;
            AddLog("  cut before: " + f.fileName().toStdString());
            throw Abort{};
        }
        // The client reads 8-bit names as Windows-1252.
        const QByteArray encoded = QStringEncoder("windows-1252")(f.fileName());
        std::string name = encoded.toStdString();
        // An empty `renamed` or `changed` matches nothing, since a listed file always has a name.
        if (f.fileName() == renamed) {
            name = c.faultName;
            AddLog("  sent as: \"" + name + "\"");
        }
        c.Int(int32_t(f.size()));
        c.Str8(name);
        QFile in(f.filePath());
        // The size and name are already sent, so a file that cannot be opened can no longer be
        // reported in the reply. Ending the connection is the only way out.
        if (!in.open(QIODevice::ReadOnly)) throw Abort{};
        // The count of sent bytes starts again with each file, so a file shorter than `faultAfter`
        // goes out whole and the fault waits for a longer one.
        const bool drop = c.FaultHere(Fault::DropFile);
        QByteArray buf(kFilePiece, '\0');
        int64_t sent = 0;
        for (qint64 n; (n = in.read(buf.data(), kFilePiece)) > 0; sent += n) {
            // Flips the lowest bit of the first byte, for example 0x41 to 0x40, so the content
            // differs while the announced size still holds. An empty file never gets here and
            // stays as it is.
            if (sent == 0 && f.fileName() == changed) {
                buf[0] = char(buf[0] ^ 0x01);
                AddLog("  changed: " + name);
            }
            if (drop && sent + n >= c.faultAfter) {
                c.faultUsed = true;
                // Earlier pieces all ended below `faultAfter`, so the difference is positive for a
                // positive `faultAfter`. With 10 and nothing sent yet, ten bytes of the first
                // piece go out. Write is used directly, past the fault checks of SendRaw.
                c.Write(buf.constData(), c.faultAfter - sent);
                throw Abort{};
            }
            c.SendRaw(buf.constData(), n);
        }
    }
    if (cut && whole == c.faultAfter) {
        // Every file went out whole; the end of the list does not.
        c.faultUsed = true;
        AddLog("  cut before the end of the list");
        throw Abort{};
    }
    c.Int(kNone);
}

void DevServer::OnCheckVersions(Conn& c, int32_t cmd) {
    // "<updates>/versions" (program, database and help version in thousandths)
    // overrides the configured versions, so a new file set can be offered by hand.
    int32_t v[3] = {m_opt.programVersion, m_opt.databaseVersion, m_opt.helpVersion};
    // The file is read anew at each request, so an edit takes effect without a restart.
    QFile vf(m_opt.updatesDir + "/versions");
    if (!m_opt.updatesDir.isEmpty() && vf.open(QIODevice::ReadOnly)) {
        // simplified() turns line ends and runs of blanks into single spaces, so the numbers may
        // stand on one line or on several. With "1200 x 1300" the middle version keeps its
        // configured value, and a missing number does the same.
        const QList<QByteArray> parts = vf.read(256).simplified().split(' ');
        for (int i = 0; i < 3 && i < parts.size(); ++i) {
            bool ok = false;
            const int32_t n = parts[i].toInt(&ok);
            if (ok) v[i] = n;
        }
    }
    AddLog("CMD_CHECK_VERSIONS");
    c.BeginReply(cmd);
    // The client gets four integers in this order: program version, a fixed zero, database
    // version, help version.
    c.Int(v[0]);
    c.Int(0);
    c.Int(v[1]);
    c.Int(v[2]);
}

// The application name is only logged and does not choose the set. An empty set is answered with a
// lone kNone and no total, unlike OnDataSetUpdate, which sends a total of 0 before it.
void DevServer::OnProgramUpdate(Conn& c, int32_t cmd) {
    const QString app = c.ReadStr8();
    AddLog("CMD_PROGRAM_UPDATE app=" + Quote(app));
    c.BeginReply(cmd);
    const QFileInfoList list = SetFiles("Program");
    if (list.isEmpty())
        c.Int(kNone);
    else
        SendSet(c, cmd, list);
}

// The request has no fields. Anything other than CMD_DATABASE_UPDATE is served as the help set, so
// the table must send only these two commands here.
void DevServer::OnDataSetUpdate(Conn& c, int32_t cmd) {
    AddLog(cmd == CMD_DATABASE_UPDATE ? "CMD_DATABASE_UPDATE" : "CMD_HELP_UPDATE");
    c.BeginReply(cmd);
    SendSet(c, cmd, SetFiles(cmd == CMD_DATABASE_UPDATE ? "Database" : "Help"));
}

// Takes in the whole request, photograph included, before BeginReply. The job number and the two
// files stored under it are what OnFetchImage later works from.
void DevServer::OnSendOrder(Conn& c, int32_t cmd) {
    QString t[6];
    for (QString& s : t)
        s = c.ReadStr16();
    // Declarators are evaluated from left to right, so the order of the names here is the order of
    // the fields on the wire.
    const int32_t shop = c.ReadInt(), housing = c.ReadInt(), product = c.ReadInt();
    const int32_t size = c.ReadInt();
    // Tested before any of the photograph is read. A size of 0 is accepted and stores an empty
    // file.
    if (size < 0 || size > kMaxOrderFile) throw Abort{};
    // The job number comes from a stored counter, so it keeps counting across runs.
    int32_t job = 1000;
    const QString counter = m_opt.stateDir + "/counter";
    {
        QFile f(counter);
        // A stored 1041 gives job 1042. A missing or unreadable counter gives 1000, since toInt()
        // yields 0 on failure and max() keeps the start value.
        if (f.open(QIODevice::ReadOnly)) job = std::max(job, f.readAll().trimmed().toInt() + 1);
    }
    QFile fc(counter);
    // Stored before the upload begins, so an upload that breaks off still uses up its number and
    // the next order cannot reuse it.
    if (fc.open(QIODevice::WriteOnly)) fc.write(QByteArray::number(job));
    fc.close();
    const QString base = m_opt.stateDir + "/orders/" + QString::number(job);
    {
        // Received in pieces straight into the order's file.
        QFile fp(base + ".jpg");
        // A file that cannot be opened does not stop the reading: the bytes must still be taken
        // off the connection, or the next command would be read from the middle of a photograph.
        const bool open = fp.open(QIODevice::WriteOnly);
        QByteArray buf(kFilePiece, '\0');
        // BeginReply normally sets this, but it comes only after the upload. FaultHere compares
        // against it, so it has to be set already for a fault during the upload.
        c.command = cmd;
        const bool stall = c.FaultHere(Fault::StallUpload);
        for (int64_t left = size; left > 0;) {
            if (stall && size - left >= c.faultAfter) {
                c.faultUsed = true;
                c.Stall();
            }
            int64_t n = std::min<int64_t>(kFilePiece, left);
            // Shortens the piece so that the stall falls exactly on its byte. With `faultAfter`
            // 100 the first read takes at most 100 bytes, and the next round stalls. A photograph
            // of 100 bytes or fewer ends the loop first.
            if (stall) n = std::min<int64_t>(n, std::max<int64_t>(1, c.faultAfter - (size - left)));
            c.Read(buf.data(), n);
            if (open) fp.write(buf.constData(), n);
            left -= n;
        }
    }
    // Written once the photograph is in. OnFetchImage takes the first line as the time the waiting
    // starts and the second as the product, and treats a job without this file as not ready.
    QFile fi(base + ".txt");
    if (fi.open(QIODevice::WriteOnly))
        fi.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "\n" +
                 QByteArray::number(product) + "\n");
    fi.close();
    const QString date = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    AddLog("CMD_SEND_ORDER street=" + Quote(t[0]) + " postal=" + Quote(t[1]) + " city=" + Quote(t[2]) +
           " email=" + Quote(t[3]) + " country=" + Quote(t[4]) + " type=" + Quote(t[5]) +
           " shop=" + std::to_string(shop) + " housing=" + std::to_string(housing) + " product=" +
           std::to_string(product) + " size=" + std::to_string(size) + " -> job=" + std::to_string(job));
    c.BeginReply(cmd);
    c.Int(job);
    c.Str8(date.toStdString());
}

// Answers kNone until the order's delay has passed, then the job number, the total size, the
// photograph and its mask. The date sent by the client is only logged.
void DevServer::OnFetchImage(Conn& c, int32_t cmd) {
    const int32_t job = c.ReadInt();
    const QString date = c.ReadStr8();
    const QString base = m_opt.stateDir + "/orders/" + QString::number(job);
    QFile fi(base + ".txt");
    bool ready = false;
    int32_t product = 0;
    if (!m_opt.stateDir.isEmpty() && job >= 0 && fi.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = fi.readAll().split('\n');
        // value() gives an empty array for a missing line, which converts to 0, so a short file
        // does not cause an access out of range.
        const int64_t sent = lines.value(0).toLongLong();
        product = lines.value(1).toInt();
        // With a delay of 5000, an order stored at 1000 is ready from 6000 on.
        ready = QDateTime::currentMSecsSinceEpoch() - sent >= m_opt.readyDelayMs;
    }
    AddLog("CMD_FETCH_IMAGE job=" + std::to_string(job) + " date=" + Quote(date) +
           (ready ? "" : " -> not ready"));
    c.BeginReply(cmd);
    if (!ready) {
        c.Int(kNone);
        return;
    }
    const QString photoPath = base + ".jpg", maskPath = base + ".msk";
    // The mask is made at the first fetch and kept, so later fetches send the same bytes without
    // the work. The inner block closes the file before its size is taken below.
    if (!QFileInfo::exists(maskPath)) {
        QFile fp(photoPath);
        const QByteArray mask = fp.open(QIODevice::ReadOnly) ? MakeMask(fp.readAll(), product) : QByteArray();
        QFile fm(maskPath);
        // The test for an empty mask comes first, so a photograph that cannot be decoded leaves no
        // file behind. FileFrom then sends kNone for the mask, and the next fetch tries again.
        if (!mask.isEmpty() && fm.open(QIODevice::WriteOnly)) fm.write(mask);
    }
    const bool other = c.FaultHere(Fault::OtherJob);
    if (other) c.faultUsed = true;
    // Only the number is altered; the files that follow are still those of the requested job.
    c.Int(other ? job + 1 : job);
    c.Int(int32_t(QFileInfo(photoPath).size() + QFileInfo(maskPath).size()));
    c.FileFrom(photoPath);
    c.FileFrom(maskPath);
}

// Replies with the total size, the photograph and its mask. An unknown name gets a total of 0 and
// then kNone in place of the photograph's size.
void DevServer::OnGetSample(Conn& c, int32_t cmd) {
    const QString name = c.ReadStr8();
    const QString photoPath = FindFile(m_opt.samplesDir, name);
    AddLog("CMD_GET_SAMPLE name=" + Quote(name) + (photoPath.isEmpty() ? " -> none" : ""));
    c.BeginReply(cmd);
    if (photoPath.isEmpty()) {
        c.Int(0);
        c.Int(kNone);
        return;
    }
    // A BMP mask goes from its file; a TIFF one is turned into BMP bytes.
    const QString bmpMask =
        FindFile(QFileInfo(photoPath).path(), QFileInfo(photoPath).completeBaseName() + ".msk");
    // Converted before the total is sent, because the size of the BMP is known only afterwards. It
    // stays empty when the sample has no readable mask, and kNone is then sent for it.
    const QByteArray tiffMask = bmpMask.isEmpty() ? SampleMaskBmp(photoPath) : QByteArray();
    c.Int(int32_t(QFileInfo(photoPath).size() +
                  (bmpMask.isEmpty() ? tiffMask.size() : QFileInfo(bmpMask).size())));
    c.FileFrom(photoPath);
    if (!bmpMask.isEmpty())
        c.FileFrom(bmpMask);
    else if (tiffMask.isEmpty())
        c.Int(kNone);
    else
        c.File(tiffMask);
}

// Sends the named sample file unscaled. An unknown name gives an empty path, which FileFrom
// answers with kNone.
void DevServer::OnGetSampleThumb(Conn& c, int32_t cmd) {
    const QString name = c.ReadStr8();
    const QString path = FindFile(m_opt.samplesDir, name);
    AddLog("CMD_GET_SAMPLE_THUMB name=" + Quote(name) + (path.isEmpty() ? " -> none" : ""));
    c.BeginReply(cmd);
    c.FileFrom(path);
}

void DevServer::OnPayCode(Conn& c, int32_t cmd) {
    const std::string code = c.ReadStr8().toStdString();
    auto it = std::find(m_opt.payCodes.begin(), m_opt.payCodes.end(), code);
    // Kept as a flag because erase() invalidates the iterator, while the log line and the reply
    // still need the result.
    const bool known = it != m_opt.payCodes.end();
    // A redeemed code is used up.
    if (known && cmd == CMD_REDEEM_PAY_CODE) m_opt.payCodes.erase(it);
    AddLog(std::string(cmd == CMD_REDEEM_PAY_CODE ? "CMD_REDEEM_PAY_CODE" : "CMD_CHECK_PAY_CODE") +
           " code=\"" + code + "\" -> " + (known ? "0" : "1"));
    c.BeginReply(cmd);
    c.Int(known ? 0 : 1);
}

// The client reads these fields by position alone, so the order of the calls and of the two
// pointer lists is the wire format. The requested currency is logged and does not affect the
// prices.
void DevServer::OnGetPrices(Conn& c, int32_t cmd) {
    const QString currency = c.ReadStr16();
    AddLog("CMD_GET_PRICES currency=" + Quote(currency));
    c.BeginReply(cmd);
    const Prices& p = m_opt.prices;
    c.Int(p.normalHours);
    c.Int(p.normalMinutes);
    c.Int(p.fastHours);
    c.Int(p.fastMinutes);
    for (const std::string* s : {&p.indoor, &p.outdoor, &p.fastImage})
        c.Num(*s);
    c.Str8(p.currency);
    for (const std::string* s : {&p.vatPercent, &p.conversion, &p.housing, &p.unused, &p.economy, &p.good,
                                 &p.high, &p.fastSurcharge})
        c.Num(*s);
}

// This and the handlers below send no reply. They read their fields, hand one line to Record, and
// HandleConnection goes on to wait for the next command.
void DevServer::OnImageReceived(Conn& c, int32_t) {
    const int32_t job = c.ReadInt();
    Record("CMD_IMAGE_RECEIVED job=" + std::to_string(job));
}

void DevServer::OnOrderPaid(Conn& c, int32_t) {
    const int32_t job = c.ReadInt(), method = c.ReadInt();
    Record("CMD_ORDER_PAID job=" + std::to_string(job) + " method=" + std::to_string(method));
}

// The order's own text file is left alone, so OnFetchImage still chooses the mask's colours by the
// product sent with the order.
void DevServer::OnChangeOrderType(Conn& c, int32_t) {
    const int32_t job = c.ReadInt(), product = c.ReadInt();
    Record("CMD_CHANGE_ORDER_TYPE job=" + std::to_string(job) + " product=" + std::to_string(product));
}

void DevServer::OnPaymentReference(Conn& c, int32_t) {
    const int32_t job = c.ReadInt();
    const QString ref = c.ReadStr8();
    Record("CMD_PAYMENT_REFERENCE job=" + std::to_string(job) + " reference=" + Quote(ref));
}

void DevServer::OnSystemInfo(Conn& c, int32_t) {
    const int32_t lang = c.ReadInt(), platform = c.ReadInt(), system = c.ReadInt();
    Record("CMD_SYSTEM_INFO language=" + std::to_string(lang) + " platform=" + std::to_string(platform) +
           " system=" + std::to_string(system));
}

} // namespace devserver
