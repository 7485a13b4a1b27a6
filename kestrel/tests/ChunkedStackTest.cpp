#include "kestrel/render/ChunkedStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrel {
namespace {

// Small blocks, so that a few items cross every boundary: the first block outgrown, a chunk
// filled, a chunk left empty and given back, and pushes after it.
using Stack = ChunkedStack<int, 2, 4>;

// Runs `script` on the stack and on a vector beside it: a number n pushes n items, -n pops n,
// 'r' followed by k reverses from k items below the top. The two must hold the same throughout.
void Follow(const std::vector<std::string>& script) {
    Stack stack;
    std::vector<int> model;
    int next = 0;
    for (const std::string& step : script) {
        if (step[0] == 'r') {
            const std::size_t below = std::stoul(step.substr(1));
            stack.ReverseFrom(model.size() - below);
            std::reverse(model.end() - static_cast<long>(below), model.end());
        } else if (const int count = std::stoi(step); count > 0) {
            for (int i = 0; i < count; ++i) {
                stack.push_back(next);
                model.push_back(next++);
            }
        } else {
            for (int i = 0; i < -count; ++i) {
                ASSERT_EQ(stack.back(), model.back()) << "before popping, step " << step;
                stack.pop_back();
                model.pop_back();
            }
        }
        ASSERT_EQ(stack.size(), model.size());
    }
    while (!model.empty()) {
        ASSERT_EQ(stack.back(), model.back());
        stack.pop_back();
        model.pop_back();
    }
    EXPECT_TRUE(stack.empty());
}

TEST(ChunkedStackTest, HoldsWhatWasPushedAcrossEveryBoundary) {
    const std::vector<std::vector<std::string>> scripts = {
        {"1"},
        {"2", "1"},                                    // the first block outgrown
        {"13"},                                        // several chunks
        {"13", "-5", "3"},                             // back below a boundary, then up again
        {"13", "-9", "6", "-10", "12"},                // chunks given back and made again
        {"9", "-1", "1", "-1", "1"},                   // at a boundary, back and forth
        {"6", "r3", "r6", "3", "r5", "-4", "r4"},      // reversing within and across chunks
        {"4", "-4", "4", "-4", "9", "r9", "-9", "1"},  // emptied, and grown again
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(testing::PrintToString(script));
        Follow(script);
    }
}

}  // namespace
}  // namespace kestrel
