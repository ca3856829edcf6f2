#include "engine/core/SlabPool.h"

namespace engine {
namespace {

// Blocks start on 16-byte boundaries, as the heap's do.
constexpr std::size_t kAlign = 16;
constexpr std::size_t kBlocksPerSlab = 256;

}  // namespace

SlabPool& SlabPool::Shared() {
    // A union does not destroy its member: the pool outlives every static object.
    union Holder {
        Holder() : pool() {}
        ~Holder() {}
        SlabPool pool;
    };
    static Holder holder;
    return holder.pool;
}

SlabPool::SizeClass& SlabPool::ClassOf(std::size_t size) {
    for (SizeClass& c : classes_) {
        if (c.size == size) return c;
    }
    return classes_.emplace_back(SizeClass{size, {}, {}, 0});
}

void* SlabPool::Allocate(std::size_t size) {
    SizeClass& c = ClassOf((size + kAlign - 1) / kAlign * kAlign);
    if (!c.freed.empty()) {
        void* block = c.freed.back();
        c.freed.pop_back();
        return block;
    }
    if (c.slabs.empty() || c.usedInLast == kBlocksPerSlab) {
        // operator new[] of std::byte aligns for any object of the size.
        c.slabs.push_back(std::make_unique<std::byte[]>(c.size * kBlocksPerSlab));
        c.usedInLast = 0;
    }
    return c.slabs.back().get() + c.size * c.usedInLast++;
}

void SlabPool::Free(void* block, std::size_t size) {
    ClassOf((size + kAlign - 1) / kAlign * kAlign).freed.push_back(block);
}

}  // namespace engine
