#pragma once
// A page byte source that hands out scripted blocks, one per Read (a Read
// asking for less gets the block's start, the rest stays), and says bytes
// are available when asked to. Reading on after the end is a test failure.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "servers/webproxy/PageBodySource.h"

namespace pennaro::testing {

class ScriptedBytes final : public PageByteSource {
  public:
    explicit ScriptedBytes(std::vector<std::string> blocks, bool available = false)
        : blocks_(blocks.begin(), blocks.end()), available_(available) {}

    std::size_t Read(char* buffer, std::size_t count) override {
        EXPECT_FALSE(ended_) << "read after the end";
        while (!blocks_.empty() && blocks_.front().empty()) blocks_.pop_front();
        if (blocks_.empty()) {
            ended_ = true;
            return 0;
        }
        std::string& block = blocks_.front();
        const std::size_t n = std::min(count, block.size());
        std::memcpy(buffer, block.data(), n);
        block.erase(0, n);
        return n;
    }
    bool BytesAvailable() override { return available_ && !blocks_.empty(); }

  private:
    std::deque<std::string> blocks_;
    bool available_;
    bool ended_ = false;
};

// The bytes cut at each of the cuts (sorted positions).
inline std::vector<std::string> CutAt(const std::string& bytes, const std::vector<std::size_t>& cuts) {
    std::vector<std::string> blocks;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        blocks.push_back(bytes.substr(from, cut - from));
        from = cut;
    }
    blocks.push_back(bytes.substr(from));
    return blocks;
}

// Every way to cut the bytes once, and into single bytes.
inline std::vector<std::vector<std::string>> Splits(const std::string& bytes) {
    std::vector<std::vector<std::string>> splits;
    splits.push_back({bytes});
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) splits.push_back(CutAt(bytes, {cut}));
    std::vector<std::string> single;
    for (const char c : bytes) single.emplace_back(1, c);
    splits.push_back(single);
    return splits;
}

}  // namespace pennaro::testing
