#include "platform/picturefile.h"

#include "platform/packeddib.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QScopeGuard>
#include <type_traits>

PictureKind PictureKindOf(const QByteArray& head) {
    // libjpeg, and Qt's JPEG reader, take anything that starts with the start marker.
    if (head.startsWith("\xFF\xD8")) return PictureKind::Jpeg;
    if (head.startsWith("BM")) return PictureKind::Bmp;
    if (head.startsWith("\x89PNG\r\n\x1A\n")) return PictureKind::Png;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return PictureKind::Gif;
    if (head.startsWith(QByteArray("\0\0\1\0", 4))) return PictureKind::Ico;
    return PictureKind::Unknown;
}

namespace {
// The first bytes are enough for the kind and for a BMP's data check.
constexpr qint64 kHeadBytes = 64;

PictureResult Refused(PictureKind kind, JpegFailure failure) {
    PictureResult r;
    r.kind = kind;
    r.failure = failure;
    return r;
}

// Nothing read: the caller's picture is empty.
void ClearPicture(Dib& out) {
    out.Clear();
}
void ClearPicture(QImage& out) {
    out = QImage();
}

bool KindTaken(PictureKind kind, const PictureOptions& options) {
    return kind != PictureKind::Unknown && (options.only == PictureKind::Unknown || options.only == kind);
}

// Pixels a header declares, judged against the options before anything is decoded.
JpegFailure SizeRefusal(const QSize& size, const PictureOptions& options) {
    if (!size.isValid() || size.isEmpty()) return JpegFailure::Damaged;
    if (!options.size.isEmpty() && size != options.size) return JpegFailure::Damaged;
    if (int64_t(size.width()) * size.height() > options.maxPixels) return JpegFailure::TooLarge;
    return JpegFailure::None;
}

PictureResult DecodeJpegPicture(const QByteArray& bytes, Dib& out, const PictureOptions& options) {
    out.Clear();
    int width = 0, height = 0, components = 0;
    if (!ReadJpegHeader(bytes, width, height, components))
        return Refused(PictureKind::Jpeg, JpegFailure::Damaged);
    // Above the picture limit the decoder scales down where it may; below it, the caller's
    // own limit refuses.
    const QSize size(width, height);
    const bool scaledByTheDecoder = options.maxPixels >= kMaxPicturePixels && options.size.isEmpty();
    if (const JpegFailure f = SizeRefusal(size, options);
        f == JpegFailure::Damaged || (f == JpegFailure::TooLarge && !scaledByTheDecoder))
        return Refused(PictureKind::Jpeg, f);
    const JpegResult jpeg = DecodeJpeg(bytes, out, options.scaling);
    PictureResult r;
    r.kind = PictureKind::Jpeg;
    r.ok = jpeg.ok;
    r.failure = jpeg.failure;
    r.truncated = jpeg.truncated;
    r.scale = jpeg.scale;
    return r;
}

QSize GifScreen(const QByteArray& head) {
    if (head.size() < 10) return QSize();
    const auto* h = reinterpret_cast<const uint8_t*>(head.constData());
    return QSize(h[6] | h[7] << 8, h[8] | h[9] << 8);
}

// BMP, PNG, GIF and ICO through Qt's reader of that kind alone.
PictureResult ReadWithQt(QIODevice& device, PictureKind kind, const QByteArray& head, qint64 totalBytes,
                         QImage& out, const PictureOptions& options) {
    out = QImage();
    if (kind == PictureKind::Bmp && !BmpDataFitsFile(head, totalBytes))
        return Refused(kind, JpegFailure::Damaged);
    const char* format = kind == PictureKind::Bmp   ? "bmp"
                         : kind == PictureKind::Png ? "png"
                         : kind == PictureKind::Gif ? "gif"
                                                    : "ico";
    QImageReader reader(&device, format);
    // Never a guess from the content: Qt's guess for JPEG-like bytes is its unbounded JPEG reader.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    // Qt's GIF reader gives the size of the first frame, but draws the frames on the logical
    // screen the header declares, however large: that is the picture's size.
    const QSize size = kind == PictureKind::Gif ? GifScreen(head) : reader.size();
    if (const JpegFailure f = SizeRefusal(size, options); f != JpegFailure::None) return Refused(kind, f);
    // Qt's allocation limit would cap a BMP well below our limit: its reader holds 32 bits a
    // pixel. A BMP's pixels are in its file (checked above), so the limit, Qt's for every
    // picture of the process, is raised for this one read. The others keep it: a few bytes of
    // theirs can declare a picture of any size.
    const int needMb = int(int64_t(size.width()) * size.height() * 4 / (1024 * 1024)) + 1;
    const int limitMb = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limitMb] { QImageReader::setAllocationLimit(limitMb); });
    if (kind == PictureKind::Bmp && limitMb > 0 && needMb > limitMb) QImageReader::setAllocationLimit(needMb);
    QImage image = reader.read();
    if (image.isNull()) return Refused(kind, JpegFailure::Damaged);
    out = std::move(image);
    PictureResult r;
    r.ok = true;
    r.kind = kind;
    return r;
}

// Reads from `device`, whose first bytes are `head` and whole length `totalBytes`; `all` gives
// every byte (JPEGs are decoded in memory).
template <class Out, class AllBytes>
PictureResult Read(QIODevice& device, const QByteArray& head, qint64 totalBytes, AllBytes all, Out& out,
                   const PictureOptions& options) {
    const PictureKind kind = PictureKindOf(head);
    if (!KindTaken(kind, options)) {
        ClearPicture(out);
        return Refused(kind, JpegFailure::Damaged);
    }
    if (kind == PictureKind::Jpeg) {
        if constexpr (std::is_same_v<Out, Dib>) {
            return DecodeJpegPicture(all(), out, options);
        } else {
            Dib picture;
            PictureResult r = DecodeJpegPicture(all(), picture, options);
            out = r.ok ? picture.ToQImage() : QImage();
            return r;
        }
    }
    if constexpr (std::is_same_v<Out, Dib>) {
        QImage image;
        PictureResult r = ReadWithQt(device, kind, head, totalBytes, image, options);
        out = r.ok ? Dib::FromQImage(image) : Dib();
        if (r.ok && out.IsEmpty()) r = Refused(kind, JpegFailure::TooLarge);
        return r;
    } else {
        return ReadWithQt(device, kind, head, totalBytes, out, options);
    }
}

template <class Out>
PictureResult ReadBytes(const QByteArray& bytes, Out& out, const PictureOptions& options) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Read(
        buffer, bytes.left(kHeadBytes), bytes.size(), [&bytes] { return bytes; }, out, options);
}

template <class Out> PictureResult ReadFile(const QString& path, Out& out, const PictureOptions& options) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ClearPicture(out);
        return Refused(PictureKind::Unknown, JpegFailure::Unreadable);
    }
    const QByteArray head = file.peek(kHeadBytes);
    return Read(
        file, head, file.size(), [&file] { return file.readAll(); }, out, options);
}
} // namespace

PictureResult ReadPicture(const QByteArray& bytes, Dib& out, const PictureOptions& options) {
    return ReadBytes(bytes, out, options);
}

PictureResult ReadPicture(const QByteArray& bytes, QImage& out, const PictureOptions& options) {
    return ReadBytes(bytes, out, options);
}

PictureResult ReadPictureFile(const QString& path, Dib& out, const PictureOptions& options) {
    return ReadFile(path, out, options);
}

PictureResult ReadPictureFile(const QString& path, QImage& out, const PictureOptions& options) {
    return ReadFile(path, out, options);
}

QImage ReadPictureFile(const QString& path, const PictureOptions& options) {
    QImage image;
    ReadFile(path, image, options);
    return image;
}
