#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace zembrat {

// Memory that starts on a page, whatever was allocated before it. A raster laid out this way
// puts its rows in the same cache sets, and gives a library's head and tail loops the same
// work, in every run: where the heap happens to place a megabyte would otherwise move a
// timing and, under Valgrind, an instruction count.
inline constexpr std::size_t kPageBytes = 4096;

template <typename T>
struct PageAligned {
    using value_type = T;

    PageAligned() = default;
    template <typename U>
    PageAligned(const PageAligned<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

    T* allocate(std::size_t count) {
        return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{kPageBytes}));
    }
    void deallocate(T* memory, std::size_t) noexcept {
        ::operator delete (memory, std::align_val_t{kPageBytes});
    }
    template <typename U>
    bool operator==(const PageAligned<U>&) const noexcept {
        return true;
    }
};

// A raster's bytes (or pixels), from the first page on.
template <typename T>
using PageAlignedVector = std::vector<T, PageAligned<T>>;

}  // namespace zembrat
