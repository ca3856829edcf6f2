#include "engine/core/SlabPool.h"

#include <new>

namespace engine {
namespace {

// Blocks start on cache lines: an object's fields read together (laid out for it) then sit in
// as few lines as they can.
constexpr std::size_t kAlign = 64;
constexpr std::size_t kBlocksPerSlab = 256;

}  // namespace

void SlabPool::SlabDelete::operator()(std::byte* slab) const {
    ::operator delete (slab, std::align_val_t{kAlign});
}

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
        const std::size_t bytes = c.size * kBlocksPerSlab;
        void* slab = ::operator new (bytes, std::align_val_t{kAlign});
        c.slabs.emplace_back(static_cast<std::byte*>(slab));
        c.usedInLast = 0;
    }
    return c.slabs.back().get() + c.size * c.usedInLast++;
}

void SlabPool::Free(void* block, std::size_t size) {
    ClassOf((size + kAlign - 1) / kAlign * kAlign).freed.push_back(block);
}

}  // namespace engine
