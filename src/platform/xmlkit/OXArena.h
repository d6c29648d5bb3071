// The memory a parsed tree lives in: the document's text and the objects read from it, taken
// from large blocks and given back all at once. The parser holds one reference; an object
// taken out of the parsed tree holds another until it is deleted, so it outlives the parser
// safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace oxkit {

class CArena {
public:
    static CArena* Create() { return new CArena; }
    CArena(const CArena&) = delete;
    CArena& operator=(const CArena&) = delete;

    void AddRef() { ++m_nRefs; }
    void Release() {
        if (--m_nRefs == 0)
            delete this;
    }

    // Uninitialised room for n bytes, aligned for any object the tree holds.
    void* Allocate(size_t n) {
        n = (n + ALIGN - 1) & ~(ALIGN - 1);
        if (static_cast<size_t>(m_pLimit - m_pFree) < n)
            NewBlock(n);
        void* p = m_pFree;
        m_pFree += n;
        return p;
    }
    char* CopyText(const char* p, size_t n) {
        char* pCopy = static_cast<char*>(Allocate(n + 1));
        if (n > 0)
            std::memcpy(pCopy, p, n);
        pCopy[n] = '\0';
        return pCopy;
    }

    // The document text, which the tree's names and values point into; the arena keeps it.
    void AdoptDocument(std::unique_ptr<char[]> pText) { m_pDocument = std::move(pText); }
    // A size hint: the tree of a document takes about as much room as its text.
    void Reserve(size_t n) {
        if (m_pBlocks == nullptr && n > 0)
            NewBlock(n);
    }

private:
    static constexpr size_t ALIGN = alignof(std::max_align_t);
    static constexpr size_t MIN_BLOCK = 8 * 1024;
    static constexpr size_t MAX_BLOCK = 4u << 20;

    struct alignas(std::max_align_t) CBlock {
        CBlock* pNext;
    };

    CArena() = default;
    ~CArena() {
        while (m_pBlocks != nullptr) {
            CBlock* pNext = m_pBlocks->pNext;
            ::operator delete(m_pBlocks);
            m_pBlocks = pNext;
        }
    }

    void NewBlock(size_t nAtLeast) {
        size_t n = m_nNextBlock;
        if (n < nAtLeast)
            n = nAtLeast;
        auto* pBlock = static_cast<CBlock*>(::operator new(sizeof(CBlock) + n));
        pBlock->pNext = m_pBlocks;
        m_pBlocks = pBlock;
        m_pFree = reinterpret_cast<char*>(pBlock + 1);
        m_pLimit = m_pFree + n;
        m_nNextBlock = n < MAX_BLOCK / 2 ? 2 * n : MAX_BLOCK;
    }

    size_t m_nRefs = 1;
    CBlock* m_pBlocks = nullptr;
    char* m_pFree = nullptr;
    char* m_pLimit = nullptr;
    size_t m_nNextBlock = MIN_BLOCK;
    std::unique_ptr<char[]> m_pDocument;
};

} // namespace oxkit
