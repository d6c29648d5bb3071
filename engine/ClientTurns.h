// Work of several clients taking turns: each client's own items in the order they came,
// and after each item one of the next client's, so that a client with many queued holds
// back no other. The engine service queues its large batches and their answers this way.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <utility>

template <typename T> class CClientTurns {
public:
    bool Empty() const { return m_turns.empty(); }

    void Push(const std::string& client, T item) {
        std::deque<T>& queue = m_queues[client];
        if (queue.empty())
            m_turns.push_back(client);
        queue.push_back(std::move(item));
    }

    // The oldest item of the client whose turn it is; not on an empty queue.
    T Pop() {
        const auto it = m_queues.find(m_turns.front());
        m_turns.pop_front();
        T item = std::move(it->second.front());
        it->second.pop_front();
        if (it->second.empty())
            m_queues.erase(it);
        else
            m_turns.push_back(it->first);
        return item;
    }

private:
    std::map<std::string, std::deque<T>> m_queues;
    std::deque<std::string> m_turns; // clients with items, next first
};
