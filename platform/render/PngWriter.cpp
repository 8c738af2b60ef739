/*
 * Turns a pixel buffer into PNG bytes and puts them in a file. encode picks a filter for each row,
 * hands the filtered rows to zlibCompress and wraps the result in chunks, each closed by a crc32.
 * zlibCompress finds repeats through hash chains and sends literals and matches to one BitWriter.
 * Both append to the same vector, so plain bytes may go in only before the first bits or after
 * flush has padded the last byte.
 */
#include "platform/render/PngWriter.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace woolly {

namespace {

// A symbol stands for a base value plus extra bits: length index 16 has base 35 and 3 extra bits,
// so it covers 35 to 42.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                           33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Fewer than 8 bits wait in acc_ between calls, so even a 32-bit value fits. `value` must have
    // no bits set at or above `count`, or they would mix with what follows.
    void bits(std::uint32_t value, int count) {
        acc_ |= static_cast<std::uint64_t>(value) << fill_;
        fill_ += count;
        while (fill_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_ & 0xff));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t code, int length) {
        // bits() sends the lowest bit first, so the code is mirrored: 0x30 in 8 bits (00110000)
        // becomes 00001100.
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        bits(reversed, length);
    }
    void flush() {
        if (fill_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_ & 0xff));
        acc_ = 0;
        fill_ = 0;
    }

  private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int fill_ = 0;
};

// The fixed code of deflate: 256 ends the block and 257 up are length symbols. The code length
// depends on the range: 143 goes out as 0xbf in 8 bits, 144 as 0x190 in 9.
void literal(BitWriter& w, int v) {
    if (v < 144)
        w.code(0x30 + static_cast<std::uint32_t>(v), 8);
    else if (v < 256)
        w.code(0x190 + static_cast<std::uint32_t>(v - 144), 9);
    else if (v < 280)
        w.code(static_cast<std::uint32_t>(v - 256), 7);
    else
        w.code(0xc0 + static_cast<std::uint32_t>(v - 280), 8);
}

// Length must be 3 to 258 and distance 1 to 32768: smaller values would take the searches below
// index 0, larger ones would not fit the extra bits. Length 20 gives index 12 (base 19), sent as
// symbol 269 with 1 in 2 extra bits; distance 100 gives index 13 (base 97), with 3 in 5 extra
// bits.
void match(BitWriter& w, int length, int distance) {
    int li = 28;
    while (kLengthBase[static_cast<std::size_t>(li)] > length)
        --li;
    literal(w, 257 + li);
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(li)]),
           kLengthExtra[static_cast<std::size_t>(li)]);
    int di = 29;
    while (kDistBase[static_cast<std::size_t>(di)] > distance)
        --di;
    w.code(static_cast<std::uint32_t>(di), 5);
    w.bits(static_cast<std::uint32_t>(distance - kDistBase[static_cast<std::size_t>(di)]),
           kDistExtra[static_cast<std::size_t>(di)]);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an index because the inserts may move the storage. The checksum covers the type and
    // the data but not the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, PngWriter::crc32(out.data() + start, out.size() - start));
}

} // namespace

// Passing a result back in as `crc` carries on over the next piece of data, since the inversion at
// the end is undone at the start.
std::uint32_t PngWriter::crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

std::vector<std::uint8_t> PngWriter::zlibCompress(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out = {0x78, 0x01};
    BitWriter w(out);
    w.bits(1, 1); // the one and last block
    w.bits(1, 2); // fixed codes
    constexpr int kHashBits = 15;
    constexpr int kWindow = 32768;
    // head holds the latest position for each hash; prev links a position to the one before it
    // with the same hash, in slots reused every 32768 bytes.
    std::vector<int> head(1u << kHashBits, -1);
    std::vector<int> prev(kWindow, -1);
    const int n = static_cast<int>(data.size());
    auto hashAt = [&](int i) {
        const std::uint32_t v = static_cast<std::uint32_t>(data[static_cast<std::size_t>(i)]) |
                                (static_cast<std::uint32_t>(data[static_cast<std::size_t>(i) + 1]) << 8) |
                                (static_cast<std::uint32_t>(data[static_cast<std::size_t>(i) + 2]) << 16);
        return static_cast<int>((v * 2654435761u) >> (32 - kHashBits));
    };
    auto insert = [&](int i) {
        if (i + 2 >= n) return;
        const int h = hashAt(i);
        prev[static_cast<std::size_t>(i % kWindow)] = head[static_cast<std::size_t>(h)];
        head[static_cast<std::size_t>(h)] = i;
    };
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + 2 < n) {
            int candidate = head[static_cast<std::size_t>(hashAt(i))];
            for (int tries = 0; candidate >= 0 && tries < 16; ++tries) {
                const int dist = i - candidate;
                if (dist > kWindow - 1 || dist <= 0) break;
                int len = 0;
                const int maxLen = std::min(258, n - i);
                // The match may run past i into the bytes it is itself producing: ten equal bytes
                // become one literal and a match of length 9 at distance 1.
                while (len < maxLen && data[static_cast<std::size_t>(candidate + len)] ==
                                           data[static_cast<std::size_t>(i + len)])
                    ++len;
                // Candidates come nearest first, so on equal length the shorter distance stays.
                if (len > bestLen) {
                    bestLen = len;
                    bestDist = dist;
                    if (len == maxLen) break;
                }
                const int next = prev[static_cast<std::size_t>(candidate % kWindow)];
                // A link that does not go back is a slot since reused by a later position, so the
                // chain ends here.
                if (next >= candidate) break;
                candidate = next;
            }
        }
        if (bestLen >= 3) {
            match(w, bestLen, bestDist);
            // Positions inside the match are entered too, so that later data can match from its
            // middle.
            for (int k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            literal(w, data[static_cast<std::size_t>(i)]);
            insert(i);
            ++i;
        }
    }
    literal(w, 256);
    w.flush();
    // Adler-32 of the uncompressed data. Both sums stay below 65521 and so fit 16 bits each.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

std::vector<std::uint8_t> PngWriter::encode(const PixelBuffer& image) {
    const int w = image.width(), h = image.height();
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(h));
    std::vector<std::uint8_t> sub(rowBytes), up(rowBytes);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.pixel(0, y);
        const std::uint8_t* above = y > 0 ? image.pixel(0, y - 1) : nullptr;
        long costNone = 0, costSub = 0, costUp = 0;
        // Differences wrap at 256 and a reader adds them back the same way: 2 after 250 is stored
        // as 8. Sub looks 4 bytes back, at the same channel of the pixel to the left; missing
        // neighbours count as 0. The costs read bytes as signed, so 255 counts as 1, and the
        // lowest sum wins.
        for (std::size_t i = 0; i < rowBytes; ++i) {
            sub[i] = static_cast<std::uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0));
            up[i] = static_cast<std::uint8_t>(row[i] - (above ? above[i] : 0));
            costNone += std::abs(static_cast<int>(static_cast<std::int8_t>(row[i])));
            costSub += std::abs(static_cast<int>(static_cast<std::int8_t>(sub[i])));
            costUp += std::abs(static_cast<int>(static_cast<std::int8_t>(up[i])));
        }
        if (costSub <= costNone && costSub <= costUp) {
            raw.push_back(1);
            raw.insert(raw.end(), sub.begin(), sub.end());
        } else if (costUp <= costNone) {
            raw.push_back(2);
            raw.insert(raw.end(), up.begin(), up.end());
        } else {
            raw.push_back(0);
            raw.insert(raw.end(), row, row + rowBytes);
        }
    }
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", zlibCompress(raw));
    chunk(out, "IEND", {});
    return out;
}

bool PngWriter::write(const std::string& path, const PixelBuffer& image, std::string* error) {
    const auto bytes = encode(image);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail only as the file is closed, so the close counts too, and it runs
    // even after a short write. A failure leaves the partial file in place.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        if (error) *error = path + ": could not be written in full";
        return false;
    }
    return true;
}

} // namespace woolly
