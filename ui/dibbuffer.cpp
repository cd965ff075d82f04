#include "ui/dibbuffer.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <new>

CDibBuffer::~CDibBuffer() = default;

bool CDibBuffer::Create(int width, int height, int bitCount) {
    Destroy();
    if (width < 0 || height < 0) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return false;
    if (int64_t(width) * int64_t(height) > kMaxPixels) return false;
    const int64_t stride = ((int64_t(width) * bitCount + 31) / 32) * 4;
    const int64_t size = stride * height;
    try {
        m_bits.assign(size_t(size), 0);
        const int entries = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
        m_palette.assign(size_t(entries), 0);
    } catch (const std::bad_alloc&) {
        Destroy();
        return false;
    }
    m_width = width;
    m_height = height;
    m_bitCount = bitCount;
    m_stride = int(stride);
    m_valid = true;
    return true;
}

void CDibBuffer::Destroy() {
    m_valid = false;
    m_width = m_height = m_bitCount = m_stride = 0;
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_palette.clear();
    m_sectionPalette.clear();
    m_sectionMade = false;
}

uint8_t* CDibBuffer::GetBits() {
    return m_bits.empty() ? nullptr : m_bits.data();
}

uint32_t CDibBuffer::PaletteEntry(int index) const {
    if (index < 0 || index >= int(m_palette.size())) return 0;
    return m_palette[size_t(index)];
}

void CDibBuffer::SetPaletteEntry(int index, int red, int green, int blue) {
    const int i = index & 0xFF;
    if (i >= int(m_palette.size())) return;
    m_palette[size_t(i)] =
        (uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(blue & 0xFF);
}

void CDibBuffer::BlendPalette(ColorRef color, unsigned percent) {
    if (percent > 100) percent = 100;
    const unsigned r = unsigned(GetRValue(color)), g = unsigned(GetGValue(color)),
                   b = unsigned(GetBValue(color));
    for (uint32_t& e : m_palette) {
        const unsigned er = (e >> 16) & 0xFF, eg = (e >> 8) & 0xFF, eb = e & 0xFF;
        const unsigned nr = (er * (100 - percent) + r * percent) / 100;
        const unsigned ng = (eg * (100 - percent) + g * percent) / 100;
        const unsigned nb = (eb * (100 - percent) + b * percent) / 100;
        e = (nr << 16) | (ng << 8) | nb;
    }
}

void CDibBuffer::Fill(uint8_t value) {
    if (!m_bits.empty()) std::memset(m_bits.data(), value, m_bits.size());
}

void CDibBuffer::SetPixel(int x, int y, uint8_t value) {
    if (!m_valid || m_palette.empty() || m_bitCount != 8) return;
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_bits[size_t(int64_t(m_height - y - 1) * m_stride + x)] = value;
}

QImage CDibBuffer::ToImage() {
    if (!m_valid || m_width <= 0 || m_height <= 0) return QImage();
    if (!m_sectionMade) {
        m_sectionPalette = m_palette;
        m_sectionMade = true;
    }
    QImage image(m_width, m_height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    const std::vector<uint32_t>& pal = m_sectionPalette;
    auto entry = [&pal](unsigned i) -> uint32_t {
        return i < pal.size() ? (0xFF000000u | pal[i]) : 0xFF000000u;
    };
    for (int y = 0; y < m_height; ++y) {
        const uint8_t* src = m_bits.data() + int64_t(m_height - 1 - y) * m_stride;
        auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y));
        switch (m_bitCount) {
        case 1:
            for (int x = 0; x < m_width; ++x)
                dst[x] = entry((src[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (int x = 0; x < m_width; ++x)
                dst[x] = entry((x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
            break;
        case 8:
            for (int x = 0; x < m_width; ++x)
                dst[x] = entry(src[x]);
            break;
        case 24:
            for (int x = 0; x < m_width; ++x)
                dst[x] = 0xFF000000u | (uint32_t(src[3 * x + 2]) << 16) | (uint32_t(src[3 * x + 1]) << 8) |
                         src[3 * x];
            break;
        case 32:
            for (int x = 0; x < m_width; ++x) {
                uint32_t v;
                std::memcpy(&v, src + 4 * x, 4);
                dst[x] = 0xFF000000u | v;
            }
            break;
        }
    }
    return image;
}

void CDibBuffer::Draw(QPainter& painter, int x, int y) {
    const QImage image = ToImage();
    if (image.isNull()) return;
    painter.drawImage(QPoint(x, y), image);
}
