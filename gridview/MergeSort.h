#pragma once
// A stable merge sort that stays safe with a comparison that is not
// transitive: it only moves elements (the result is always a permutation)
// and every loop is bounded by the range, never by what the comparison says.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// cmp(a, b) < 0 when a must come before b; equal elements keep their order.
template <typename T, typename Compare> void stableMergeSort(T* items, std::size_t n, Compare cmp)
{
    constexpr std::size_t kRun = 24;
    // Short runs by guarded insertion.
    for (std::size_t lo = 0; lo < n; lo += kRun) {
        const std::size_t hi = std::min(n, lo + kRun);
        for (std::size_t i = lo + 1; i < hi; ++i) {
            if (!(cmp(items[i], items[i - 1]) < 0))
                continue;
            T moving = std::move(items[i]);
            std::size_t j = i;
            do {
                items[j] = std::move(items[j - 1]);
                --j;
            } while (j > lo && cmp(moving, items[j - 1]) < 0);
            items[j] = std::move(moving);
        }
    }
    if (n <= kRun)
        return;
    std::vector<T> buffer(n);
    T* from = items;
    T* to = buffer.data();
    for (std::size_t width = kRun; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(n, lo + width);
            const std::size_t hi = std::min(n, lo + 2 * width);
            std::size_t a = lo, b = mid, out = lo;
            // Already in order: copy the pair of runs as it is.
            if (mid < hi && !(cmp(from[mid], from[mid - 1]) < 0)) {
                std::move(from + lo, from + hi, to + lo);
                continue;
            }
            while (a < mid && b < hi) {
                // Ties take the left run first: stable.
                if (cmp(from[b], from[a]) < 0)
                    to[out++] = std::move(from[b++]);
                else
                    to[out++] = std::move(from[a++]);
            }
            while (a < mid)
                to[out++] = std::move(from[a++]);
            while (b < hi)
                to[out++] = std::move(from[b++]);
        }
        std::swap(from, to);
    }
    if (from != items)
        std::move(from, from + n, items);
}

template <typename T, typename Compare> void stableMergeSort(std::vector<T>& items, Compare cmp)
{
    stableMergeSort(items.data(), items.size(), cmp);
}
