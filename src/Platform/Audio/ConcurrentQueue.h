#pragma once

#include <atomic>
#include <new>
#include <utility>

// Unbounded first-in first-out queue: any number of threads may push while one
// consumer thread tests for emptiness and try-pops without ever blocking.
// Push is wait-free (one exchange); a record whose producer is still linking it
// in is simply not visible yet, so TryPop may fail and the record comes next time.
template <typename T>
class ConcurrentQueue
{
public:
  ConcurrentQueue()
  {
    i_Tail = new Node();
    i_Head.store(i_Tail, std::memory_order_relaxed);
  }

  ConcurrentQueue(const ConcurrentQueue&) = delete;
  ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

  /// Destroys every record still queued; no thread may push or pop any more.
  ~ConcurrentQueue()
  {
    Node* node = i_Tail;
    // The first node is the consumed stub; its value is already gone.
    Node* next = node->Next.load(std::memory_order_relaxed);
    delete node;
    while (next)
    {
      node = next;
      next = node->Next.load(std::memory_order_relaxed);
      node->Value()->~T();
      delete node;
    }
  }

  /// Any thread: appends a copy of the record.
  void Push(const T& value) { Link(new Node(value)); }

  /// Any thread: appends the record, moved in.
  void Push(T&& value) { Link(new Node(std::move(value))); }

  /// Consumer thread only: moves the oldest record into outValue and returns true;
  /// returns false and leaves outValue untouched when no record is visible.
  bool TryPop(T& outValue)
  {
    Node* tail = i_Tail;
    Node* next = tail->Next.load(std::memory_order_acquire);
    if (!next)
      return false;
    outValue = std::move(*next->Value());
    next->Value()->~T();
    // The popped node becomes the new stub.
    i_Tail = next;
    delete tail;
    return true;
  }

  /// Consumer thread only: true when no record is visible to TryPop.
  bool Empty() const { return i_Tail->Next.load(std::memory_order_acquire) == nullptr; }

private:
  struct Node
  {
    Node() = default;
    template <typename U>
    explicit Node(U&& value) { new (i_Storage) T(std::forward<U>(value)); }
    T* Value() { return std::launder(reinterpret_cast<T*>(i_Storage)); }

    std::atomic<Node*> Next{nullptr};
    alignas(T) unsigned char i_Storage[sizeof(T)];
  };

  void Link(Node* node)
  {
    Node* previous = i_Head.exchange(node, std::memory_order_acq_rel);
    previous->Next.store(node, std::memory_order_release);
  }

  // Producers swing the head; the consumer owns the tail.
  alignas(64) std::atomic<Node*> i_Head;
  alignas(64) Node* i_Tail;
};
