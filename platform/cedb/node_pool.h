#pragma once
// Fixed-size blocks for records and the nodes of the record trees. A volume of 100,000
// records needs 300,000 of them at every load; the process heap costs more per call than
// the tree operation itself. Blocks go back to a free list, never to the system. Used only
// under the engine's lock.
#include <stddef.h>
#include <memory>
#include <vector>

template <size_t Size> struct NodePool {
    union Block {
        Block *next;
        alignas(max_align_t) unsigned char bytes[Size];
    };
    static Block *freeList;
    static void *Take()
    {
        if (!freeList) {
            const size_t count = 4096;
            Block *chunk = (Block *)::operator new(count * sizeof(Block));
            for (size_t i = 0; i < count; i++) {
                chunk[i].next = freeList;
                freeList = &chunk[i];
            }
        }
        Block *block = freeList;
        freeList = block->next;
        return block;
    }
    static void Give(void *p)
    {
        Block *block = (Block *)p;
        block->next = freeList;
        freeList = block;
    }
};
template <size_t Size> typename NodePool<Size>::Block *NodePool<Size>::freeList;

template <class T> struct NodeAllocator {
    using value_type = T;
    NodeAllocator() = default;
    template <class U> NodeAllocator(const NodeAllocator<U> &) {}
    T *allocate(size_t n)
    {
        return n == 1 ? (T *)NodePool<sizeof(T)>::Take() : std::allocator<T>().allocate(n);
    }
    void deallocate(T *p, size_t n)
    {
        if (n == 1)
            NodePool<sizeof(T)>::Give(p);
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <class U> bool operator==(const NodeAllocator<U> &) const
    {
        return true;
    }
    template <class U> bool operator!=(const NodeAllocator<U> &) const
    {
        return false;
    }
};
