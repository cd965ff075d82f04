#include "ui/memorydc.h"

#include "platform/picturefile.h"
#include "platform/report.h"
#include "ui/dibbuffer.h"

#include <QFile>
#include <new>

CMemoryDC::CMemoryDC(int width, int height, ColorRef fill) {
    if (width <= 0 || height <= 0 || int64_t(width) * height > CDibBuffer::kMaxPixels) return;
    m_image = QImage(width, height, QImage::Format_RGB32);
    if (m_image.isNull()) return;
    m_image.fill(ToQColor(fill & 0xFFFFFF));
    m_painter = std::make_unique<QPainter>(&m_image);
}

CMemoryDC::~CMemoryDC() {
    if (m_painter) m_painter->end();
}

QImage CMemoryDC::DetachBitmap() {
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    QImage out = std::move(m_image);
    m_image = QImage();
    return out;
}

namespace {
// The loader's one report goes to the platform's own box, in English: it is a failure
// of the picture library underneath, not one of the program's messages.
void NoMemoryBox() {
    const QString caption = QStringLiteral("CPanoramaBitmap Error");
    SystemMessageBox(QStringLiteral("Can not allocate enough memory\t"), &caption, MB_ICONHAND);
}
} // namespace

void CPanoramaBitmap::Clear() {
    m_image = QImage();
    m_width = m_height = 0;
}

bool CPanoramaBitmap::Load(const QString& path) {
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        NoMemoryBox();
        return false;
    }
    // The kind comes from the bytes; a corrupt header must not make us allocate gigabytes
    // (256 MB at 32 bits a pixel), nor a JPEG-like file reach a decoder without limits.
    PictureOptions options;
    options.maxPixels = int64_t(256) * 1024 * 1024 / 4;
    QImage image;
    if (!ReadPicture(bytes, image, options).ok) return false;
    QImage picture = image.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        NoMemoryBox();
        return false;
    }
    m_image = std::move(picture);
    m_width = m_image.width();
    m_height = m_image.height();
    return true;
}
