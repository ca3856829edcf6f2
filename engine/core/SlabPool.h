// Blocks for the objects a frame walks through one after another (entities, colliders): kept
// side by side in slabs of many instead of strewn over the heap among everything else, so
// that a long walk reads memory that lies close together. A freed block is handed out again
// to the next object of its size; the slabs stay for the life of the process.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class SlabPool {
  public:
    // The pool of the process. Never destroyed: an object may be freed after the end of main.
    static SlabPool& Shared();

    void* Allocate(std::size_t size);
    void Free(void* block, std::size_t size);

  private:
    // Slabs come from the aligned operator new, and go back to its delete.
    struct SlabDelete {
        void operator()(std::byte* slab) const;
    };
    // The blocks of one size.
    struct SizeClass {
        std::size_t size = 0;
        std::vector<void*> freed;
        std::vector<std::unique_ptr<std::byte, SlabDelete>> slabs;
        std::size_t usedInLast = 0;  // blocks handed out from the last slab
    };
    SizeClass& ClassOf(std::size_t size);

    std::vector<SizeClass> classes_;
};

// A base for a class whose objects come from the shared pool (and go back to it) when made
// with new, std::make_unique among them. Address sanitizer builds leave them on the heap,
// where a use after free is caught.
struct Pooled {
#if !defined(__SANITIZE_ADDRESS__)
    static void* operator new(std::size_t size) {
        return SlabPool::Shared().Allocate(size);
    }
    static void operator delete(void* block, std::size_t size) {
        SlabPool::Shared().Free(block, size);
    }
#endif
};

}  // namespace engine
