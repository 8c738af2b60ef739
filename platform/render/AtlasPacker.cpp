#include "platform/render/AtlasPacker.h"

namespace woolly {

std::optional<AtlasPacker::Place> AtlasPacker::put(int width, int height) {
    if (width <= 0 || height <= 0 || width > size_ || height > size_) return std::nullopt;
    // The lowest shelf that takes it without wasting more than half its height.
    Shelf* best = nullptr;
    for (int i = 0; i < count_; ++i) {
        Shelf& s = shelves_[i];
        if (s.height < height || s.height > 2 * height || size_ - s.filled < width) continue;
        if (!best || s.height < best->height) best = &s;
    }
    if (!best && count_ < kMostShelves && size_ - top_ >= height) {
        best = &shelves_[count_++];
        *best = Shelf{top_, height, 0};
        top_ += height;
    }
    // No room for a shelf of its own: any shelf tall enough.
    for (int i = 0; !best && i < count_; ++i)
        if (shelves_[i].height >= height && size_ - shelves_[i].filled >= width) best = &shelves_[i];
    if (!best) return std::nullopt;
    const Place p{best->filled, best->y};
    best->filled += width;
    used_ += static_cast<long long>(width) * height;
    return p;
}

void AtlasPacker::reset(int size) {
    if (size > 0) size_ = size;
    top_ = 0;
    count_ = 0;
    used_ = 0;
}

} // namespace woolly
