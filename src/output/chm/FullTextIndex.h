#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "output/chm/PageText.h"

namespace pagora::chm {

// The full-text index of a CHM ($FIftiMain): every word of every page with the pages
// (numbered as in #TOPICS) and the places in them where it stands.
//
// Words are what the viewer's search splits a query into. Letters and digits make a
// word, kept in lower case ("hx", "001" from "HX-001"). Chinese, Japanese and Korean
// text has no spaces between words, so each of its characters is a word of its own,
// at its own place: the viewer finds "保温杯" as three characters one after the
// other. Readers that look a query up as one word instead (chmlib's search) find any
// run of up to kRunWordCharacters characters too: each character also starts a word
// of the characters that follow it in its run.
inline constexpr size_t kRunWordCharacters = 8;
inline constexpr uint32_t kIndexNodeSize = 4096;

// The words of `utf8` in the code page, lower case, with their places from
// `location` on (a run's longer words share the place of their first character);
// returns the next free place.
uint32_t ForEachIndexWord(std::string_view utf8, uint32_t location,
                          const std::function<void(const std::string& word, uint32_t at)>& word);

class FullTextIndex {
 public:
  void AddTopic(uint32_t topic, const PageText& page);
  bool Empty() const { return words_.empty(); }
  // The file $FIftiMain.
  std::string Build(uint32_t languageId) const;

 private:
  // Places of a word in each topic, in title ([1]) or body ([0]).
  using Places = std::map<uint32_t, std::vector<uint32_t>>;
  // The root sizes that code the topics, counts and places best.
  struct Roots {
    int topic, count, place;
  };
  // A word's places in body or title, coded at `offset` of the file.
  struct LeafEntry {
    std::string word;
    bool title;
    uint32_t topics, offset, size;
  };
  Roots BestRoots() const;
  std::vector<LeafEntry> CodePlaces(const Roots& roots, std::string& codes) const;
  std::string Header(const Roots& roots, uint32_t root, uint32_t leaves, uint16_t depth, uint32_t lastLeafFree,
                     uint32_t languageId) const;

  std::map<std::string, std::array<Places, 2>> words_;
  uint32_t topics_ = 0;
  uint32_t occurrences_ = 0;
  uint64_t occurrenceBytes_ = 0;
};

}  // namespace pagora::chm
