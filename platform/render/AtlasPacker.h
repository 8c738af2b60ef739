#pragma once

#include <optional>

namespace woolly {

// Places rectangles in one square texture of `size` texels, row after row (shelves): each
// shelf is as tall as the first rectangle put on it; a rectangle goes on the lowest shelf that
// is tall enough, has room and wastes at most half its height, else on a new shelf, else (no
// room for one) on any shelf tall enough with room. Nothing is ever taken out: when a rectangle no
// longer fits, the owner starts over with reset(). Rectangles never overlap and stay inside.
class AtlasPacker {
  public:
    struct Place {
        int x = 0, y = 0;
    };
    explicit AtlasPacker(int size = 0) : size_(size) {}
    int size() const { return size_; }
    // The top left corner of a width x height rectangle, or none when it does not fit.
    std::optional<Place> put(int width, int height);
    // Empty again, at `size` (the same as before when 0).
    void reset(int size = 0);
    // Texels taken by the rectangles put so far.
    long long used() const { return used_; }

  private:
    struct Shelf {
        int y = 0, height = 0, filled = 0;
    };
    static constexpr int kMostShelves = 256;
    int size_;
    int top_ = 0; // the first row below the last shelf
    int count_ = 0;
    Shelf shelves_[kMostShelves];
    long long used_ = 0;
};

} // namespace woolly
