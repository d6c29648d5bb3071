/*
 * Checks that CClientTurns hands out queued items in turns by client key. Each Pop takes the
 * oldest item of the client whose turn it is, and a client that ran dry joins the end of the turns
 * when it pushes again. Drain empties the queue into a vector so a whole order can be compared at
 * once.
 */
#include "engine/ClientTurns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Drain(CClientTurns<std::string>& turns) {
    std::vector<std::string> order;
    while (!turns.Empty())
        order.push_back(turns.Pop());
    return order;
}

TEST(ClientTurnsTest, ClientsTakeTurnsAndEachKeepsItsOwnOrder) {
    CClientTurns<std::string> turns;
    EXPECT_TRUE(turns.Empty());
    // One client queues many before two others queue theirs.
    for (int i = 1; i <= 5; ++i)
        turns.Push(":1.1", "a" + std::to_string(i));
    turns.Push(":1.2", "b1");
    turns.Push(":1.3", "c1");
    turns.Push(":1.2", "b2");
    // The turns go a, b, c while all three have items. Once c and then b run dry, only a is left,
    // so a3 to a5 come in a row.
    EXPECT_EQ(Drain(turns),
              (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "a3", "a4", "a5"}));
}

TEST(ClientTurnsTest, AClientThatComesBackJoinsAtTheEndOfTheTurns) {
    CClientTurns<std::string> turns;
    turns.Push("a", "a1");
    turns.Push("a", "a2");
    turns.Push("b", "b1");
    EXPECT_EQ(turns.Pop(), "a1");
    EXPECT_EQ(turns.Pop(), "b1");
    // b had nothing left: it queues again behind a, whose turn comes next.
    turns.Push("b", "b2");
    turns.Push("c", "c1");
    EXPECT_EQ(Drain(turns), (std::vector<std::string>{"a2", "b2", "c1"}));
    // A push under the empty key is served like any other client.
    turns.Push("", "anonymous");
    EXPECT_EQ(Drain(turns), (std::vector<std::string>{"anonymous"}));
}

} // namespace
