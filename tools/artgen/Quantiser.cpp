// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Quantiser.h"

#include <algorithm>
#include <unordered_map>

namespace artgen {

namespace {

// One distinct colour with the number of pixels that have it, summed over all the pictures.
struct Weighted {
    std::uint32_t rgb;
    std::uint64_t count;
};

// k runs from 0 to 2, from the highest of the three bytes to the lowest: for 0x123456, k = 1
// shifts by 8 and gives 0x34.
int channel(std::uint32_t c, int k) { return int((c >> (16 - 8 * k)) & 0xFF); }

struct Box {
    std::vector<Weighted> colours;
    // The box must not be empty, since the smallest and largest elements are read without a test.
    // On equal ranges the lower channel number wins, and starting from -1 lets channel 0 count
    // even when its range is 0.
    int widest() const
    {
        int best = 0, bestRange = -1;
        for (int k = 0; k < 3; ++k) {
            auto [lo, hi] =
                std::minmax_element(colours.begin(), colours.end(), [&](const Weighted& a, const Weighted& b) {
                    return channel(a.rgb, k) < channel(b.rgb, k);
                });
            int range = channel(hi->rgb, k) - channel(lo->rgb, k);
            if (range > bestRange) {
                bestRange = range;
                best = k;
            }
        }
        return best;
    }
    int range() const
    {
        int k = widest();
        auto [lo, hi] = std::minmax_element(colours.begin(), colours.end(), [&](const Weighted& a, const Weighted& b) {
            return channel(a.rgb, k) < channel(b.rgb, k);
        });
        return channel(hi->rgb, k) - channel(lo->rgb, k);
    }
    std::uint64_t weight() const
    {
        std::uint64_t w = 0;
        for (const auto& c : colours)
            w += c.count;
        return w;
    }
    // Each colour counts by its pixels, and adding 0.5 rounds to the nearest value: 10 with three
    // pixels and 20 with one average 12.5, which becomes 13. An empty box would divide by zero, so
    // buildTable leaves such a box out.
    std::uint32_t mean() const
    {
        double sum[3] = {0, 0, 0}, w = 0;
        for (const auto& c : colours) {
            for (int k = 0; k < 3; ++k)
                sum[k] += channel(c.rgb, k) * double(c.count);
            w += double(c.count);
        }
        std::uint32_t out = 0;
        for (int k = 0; k < 3; ++k)
            out |= std::uint32_t(sum[k] / w + 0.5) << (16 - 8 * k);
        return out;
    }
};

// The sum of squares is enough for comparing and needs no root. Its largest value, 3 × 255² =
// 195075, fits an int easily.
int distance(std::uint32_t a, std::uint32_t b)
{
    int d = 0;
    for (int k = 0; k < 3; ++k) {
        int e = channel(a, k) - channel(b, k);
        d += e * e;
    }
    return d;
}

} // namespace

ColourTable buildTable(std::span<const Picture* const> pictures, std::span<const FixedEntry> fixed)
{
    std::unordered_map<std::uint32_t, std::uint64_t> counts;
    for (const Picture* p : pictures)
        for (std::uint32_t c : p->pixels)
            ++counts[c];
    for (const FixedEntry& f : fixed)
        counts.erase(f.rgb); // drawn exactly by the fixed entries
    std::vector<Box> boxes(1);
    for (auto [rgb, n] : counts)
        boxes[0].colours.push_back({rgb, n});
    // The map yields its colours in no fixed order. Sorting them first makes the later splits, and
    // so the table, independent of that order.
    std::sort(boxes[0].colours.begin(), boxes[0].colours.end(), [](auto& a, auto& b) { return a.rgb < b.rgb; });
    // There may be at most 256 fixed entries, as this subtraction is unsigned.
    const std::size_t wanted = 256 - fixed.size();
    // Split the box with the most weight times spread at its weighted median, until enough.
    while (boxes.size() < wanted) {
        auto pick = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            auto score = [](const Box& x) { return x.colours.size() < 2 ? 0.0 : double(x.weight()) * x.range(); };
            return score(a) < score(b);
        });
        // A box with fewer than two colours scores 0. If even the best box is like that, nothing
        // can be split and the table has fewer means than places.
        if (pick->colours.size() < 2)
            break;
        int k = pick->widest();
        std::sort(pick->colours.begin(), pick->colours.end(),
                  [&](const Weighted& a, const Weighted& b) { return channel(a.rgb, k) < channel(b.rgb, k); });
        // With counts 5, 1, 1, 1 the half is 4, the first colour already reaches it, and the cut
        // leaves one colour on the left and three on the right. The cut stays between 1 and size -
        // 1, so neither side is empty.
        std::uint64_t half = pick->weight() / 2, run = 0;
        std::size_t cut = 1;
        for (; cut < pick->colours.size() - 1; ++cut) {
            run += pick->colours[cut - 1].count;
            if (run >= half)
                break;
        }
        // The right part is copied out before the left is shortened, and pick is not used after
        // push_back, which may move the boxes.
        Box right;
        right.colours.assign(pick->colours.begin() + long(cut), pick->colours.end());
        pick->colours.resize(cut);
        boxes.push_back(std::move(right));
    }
    ColourTable table{};
    std::vector<bool> taken(256, false);
    for (const FixedEntry& f : fixed) {
        table[std::size_t(f.index)] = f.rgb;
        taken[std::size_t(f.index)] = true;
    }
    std::vector<std::uint32_t> means;
    // The first box stays empty when the pictures hold no colours beyond the fixed ones.
    for (const Box& b : boxes)
        if (!b.colours.empty())
            means.push_back(b.mean());
    std::sort(means.begin(), means.end());
    std::size_t next = 0;
    // The free places take the means in rising order, and those left over are set to 0.
    for (int i = 0; i < 256; ++i)
        if (!taken[std::size_t(i)])
            table[std::size_t(i)] = next < means.size() ? means[next++] : 0;
    return table;
}

std::vector<std::uint8_t> indexPixels(const Picture& picture, const ColourTable& table)
{
    // Each distinct colour is compared with the 256 entries once and then looked up here, as
    // pictures repeat their colours many times.
    std::unordered_map<std::uint32_t, std::uint8_t> nearest;
    std::vector<std::uint8_t> out;
    out.reserve(picture.pixels.size());
    for (std::uint32_t c : picture.pixels) {
        auto it = nearest.find(c);
        if (it == nearest.end()) {
            int best = 0;
            // Only a strictly smaller distance replaces the best so far, so among equally near
            // entries the lowest index is used.
            for (int i = 1; i < 256; ++i)
                if (distance(c, table[std::size_t(i)]) < distance(c, table[std::size_t(best)]))
                    best = i;
            it = nearest.emplace(c, std::uint8_t(best)).first;
        }
        out.push_back(it->second);
    }
    return out;
}

} // namespace artgen
