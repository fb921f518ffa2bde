#pragma once
// How common a Japanese word is, from the word costs of IPAdic's source
// files (Debian's mecab-ipadic: EUC-JP CSV lines "surface,left,right,cost,
// ..."): a lower cost is a commoner word (銀行 4499, 岸 7400).
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pennaro {

class JapaneseWordCosts {
  public:
    // The cost given to a word no file lists: rarer than almost every listed
    // word, so a phrase or an unusual spelling comes after a listed word.
    static constexpr int kUnlisted = 12000;

    // Reads one CSV file (EUC-JP); lines that are not a surface and three
    // numbers are skipped. A surface listed more than once
    // keeps its lowest cost. Returns the number of lines taken.
    std::size_t ReadCsv(std::istream& in);
    // Reads every *.csv file of a folder; false when there is none.
    bool ReadFolder(const std::string& folder);

    // The cost of a word given in code page 932. A word no file lists but
    // that splits into listed words (専門家 as 専門 and 家, greedily, the
    // longest first) costs as its rarest part plus kPartSurcharge for each
    // further part; any other word costs kUnlisted.
    static constexpr int kPartSurcharge = 1000;
    int CostOf(std::string_view cp932) const;
    std::size_t size() const { return costs_.size(); }

  private:
    std::unordered_map<std::string, int> costs_;  // code page 932 surface -> cost
};

}  // namespace pennaro
