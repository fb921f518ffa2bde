#pragma once
// The resolver of tests: names answer from a table ("localhost" is
// 127.0.0.1 unless the table says otherwise); every other name is not
// found. No query ever leaves the process.
#include <map>
#include <string>
#include <vector>

#include "platform/net/Connect.h"

namespace pennaro::testing {

class TableResolver : public NameResolver {
public:
    TableResolver() { names_["localhost"] = {"127.0.0.1"}; }

    // The numeric addresses a name answers.
    void Add(const std::string& name, std::vector<std::string> addresses) { names_[name] = std::move(addresses); }

    std::vector<Endpoint> Resolve(const std::string& name, std::uint16_t port) const override {
        std::vector<Endpoint> endpoints;
        const auto found = names_.find(name);
        if (found == names_.end()) return endpoints;
        for (const std::string& address : found->second) {
            if (const auto endpoint = Endpoint::FromNumeric(address, port)) endpoints.push_back(*endpoint);
        }
        return endpoints;
    }

private:
    std::map<std::string, std::vector<std::string>> names_;
};

}  // namespace pennaro::testing
