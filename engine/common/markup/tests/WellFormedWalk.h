#pragma once
// A walk over a page's tokens with a markup scheme's tables: start and end
// tags matched, elements left open inside a closed one or ended by a start
// tag they cannot contain counted as implied ends, empty elements counted by
// token. Annotated output is compared with its source by these counts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro::markup_test {

struct WellFormedWalk {
    // By upper-case element name.
    std::map<std::string, int> mismatched, unclosed, implied, elements;
    // Empty elements by serial number: how often each came.
    std::map<std::uint32_t, int> empties;
    // The elements open at each token that is not markup, outermost first.
    std::map<TokenId, std::vector<std::string>> openAt;

    WellFormedWalk(const MarkupTags& tags, const TokenTextTable& texts,
                   const std::vector<TokenId>& tokens) {
        std::vector<std::pair<std::string, std::u16string>> stack;  // upper name, text
        for (TokenId id : tokens) {
            const std::u16string text(texts.TextOf(id));
            std::u16string name16;
            MarkupKind kind{};
            if (!tags.IsMarkupToken(id) || !tags.Classify(text, &name16, &kind)) {
                std::vector<std::string>& names = openAt[id];
                for (const auto& open : stack) names.push_back(open.first);
                continue;
            }
            std::string name;
            for (char16_t c : name16) name += c < 0x80 ? static_cast<char>(std::toupper(c)) : '?';
            if (kind == MarkupKind::Reference) continue;
            if (kind == MarkupKind::Start) {
                ++elements[name];
                if (tags.IsEmpty(text)) {
                    ++empties[TokenSerialOf(id)];
                    continue;
                }
                while (!stack.empty() && !tags.CanContain(stack.back().second, text)) {
                    ++implied[stack.back().first];
                    stack.pop_back();
                }
                stack.emplace_back(name, text);
                continue;
            }
            auto match = stack.end();
            for (auto it = stack.begin(); it != stack.end(); ++it) {
                if (it->first == name) match = it;
            }
            if (match == stack.end()) {
                ++mismatched[name];
                continue;
            }
            for (auto it = match + 1; it != stack.end(); ++it) ++implied[it->first];
            stack.erase(match, stack.end());
        }
        for (const auto& open : stack) ++unclosed[open.first];
    }

    // Empty elements of the given names among the elements.
    std::size_t ElementsNamed(std::initializer_list<const char*> names) const {
        std::size_t count = 0;
        for (const char* name : names) {
            const auto found = elements.find(name);
            if (found != elements.end()) count += static_cast<std::size_t>(found->second);
        }
        return count;
    }
};

inline void ExpectNoMoreThan(const std::map<std::string, int>& out,
                             const std::map<std::string, int>& in, const char* what) {
    for (const auto& [name, count] : out) {
        const auto found = in.find(name);
        EXPECT_LE(count, found == in.end() ? 0 : found->second) << what << " " << name;
    }
}

// What annotation may not do to a page: no more mismatched, unclosed or
// implicitly ended elements than the source had, no element the source did
// not have, every IMG, BR and HR of the source exactly once.
inline void ExpectWellFormedAsItsSource(const WellFormedWalk& in, const WellFormedWalk& out) {
    ExpectNoMoreThan(out.mismatched, in.mismatched, "mismatched");
    ExpectNoMoreThan(out.unclosed, in.unclosed, "unclosed");
    ExpectNoMoreThan(out.implied, in.implied, "implied end");
    for (const auto& [name, count] : out.elements) {
        EXPECT_TRUE(in.elements.count(name) != 0) << "new element " << name;
    }
    EXPECT_EQ(out.empties.size(), in.ElementsNamed({"IMG", "BR", "HR"}));
    for (const auto& [serial, count] : out.empties)
        EXPECT_EQ(count, 1) << "empty element " << serial;
}

}  // namespace pennaro::markup_test
