#include "output/chm/FullTextIndex.h"

#include <algorithm>

#include "base/Gb18030.h"
#include "base/Strings.h"
#include "output/chm/ChmBytes.h"

namespace pagora::chm {
namespace {

constexpr uint32_t kHeaderSize = 0x400;
constexpr size_t kLongestWord = 99;  // bytes; longer words are not indexed

bool IsRunCharacter(uint32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Full-width letters and digits ("ＨＸ－００９", as Chinese input methods type them) are
// indexed as the ASCII ones, and Latin capitals as small letters: a query typed
// either way finds them.
uint32_t Folded(uint32_t c) {
  if (c >= 0xFF10 && c <= 0xFF19) return c - 0xFF10 + '0';
  if (c >= 0xFF21 && c <= 0xFF3A) return c - 0xFF21 + 'a';
  if (c >= 0xFF41 && c <= 0xFF5A) return c - 0xFF41 + 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  return c;
}

bool IsWordCharacter(uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x52F);
}

// A number in groups of seven bits, lowest first, the high bit set on all but the last.
void PutCompressed(std::string& out, uint64_t value) {
  do {
    const auto group = uint8_t(value & 0x7F);
    value >>= 7;
    out += char(value ? group | 0x80 : group);
  } while (value);
}

int BitLength(uint64_t value) {
  int bits = 0;
  for (; value; value >>= 1) ++bits;
  return bits;
}

// Scale-and-root coding with scale 2: below 2^root, a 0 and `root` bits; else as many
// 1s as the value is longer than `root` bits, a 0, and the value without its top bit.
int ScaleRootBits(uint64_t value, int root) {
  const int length = BitLength(value);
  return length <= root ? 1 + root : (length - root) + 1 + (length - 1);
}

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Put(uint64_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = uint8_t(byte_ << 1 | (bits >> i & 1));
      if (++used_ == 8) Flush();
    }
  }
  void PutScaleRoot(uint64_t value, int root) {
    const int length = BitLength(value);
    if (length <= root) {
      Put(0, 1);
      Put(value, root);
    } else {
      Put((uint64_t(1) << (length - root)) - 1, length - root);
      Put(0, 1);
      Put(value & ((uint64_t(1) << (length - 1)) - 1), length - 1);
    }
  }
  // Each topic's codes start on a byte.
  void Align() {
    if (used_) {
      byte_ = uint8_t(byte_ << (8 - used_));
      Flush();
    }
  }

 private:
  void Flush() {
    out_ += char(byte_);
    byte_ = 0;
    used_ = 0;
  }
  std::string& out_;
  uint8_t byte_ = 0;
  int used_ = 0;
};

// The root size that codes `values` in the fewest bits.
int BestRoot(const std::vector<uint64_t>& values) {
  int best = 1;
  uint64_t bestBits = UINT64_MAX;
  for (int root = 1; root <= 24; ++root) {
    uint64_t bits = 0;
    for (const uint64_t value : values) bits += uint64_t(ScaleRootBits(value, root));
    if (bits < bestBits) {
      bestBits = bits;
      best = root;
    }
  }
  return best;
}

size_t CommonPrefix(const std::string& a, const std::string& b) {
  const size_t limit = std::min({a.size(), b.size(), size_t(255)});
  size_t n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// A word of a node: its length byte, how much it shares with the word before it in
// the node, and the rest.
std::string NodeWord(const std::string& word, const std::string& previous) {
  const size_t shared = previous.empty() ? 0 : CommonPrefix(word, previous);
  std::string out;
  out += char(word.size() - shared + 1);
  out += char(shared);
  out += word.substr(shared);
  return out;
}

struct NodeRef {
  std::string lastWord;
  uint32_t offset;
};

// Packs entries into nodes of kIndexNodeSize bytes, `header` bytes at the start of
// each; `entry(i, previous)` gives entry i after the word `previous` in its node.
template <typename Entry>
std::vector<std::string> PackNodes(size_t count, size_t header, const std::vector<std::string>& words,
                                   const Entry& entry, std::vector<std::string>& lastWords) {
  std::vector<std::string> nodes;
  std::string node, previous;
  for (size_t i = 0; i < count; ++i) {
    std::string bytes = entry(i, previous);
    if (!node.empty() && node.size() + bytes.size() > kIndexNodeSize) {
      nodes.push_back(std::move(node));
      lastWords.push_back(previous);
      node.clear();
      previous.clear();
      bytes = entry(i, previous);
    }
    if (node.empty()) node.assign(header, '\0');
    node += bytes;
    previous = words[i];
  }
  if (!node.empty()) {
    nodes.push_back(std::move(node));
    lastWords.push_back(previous);
  }
  return nodes;
}

}  // namespace

uint32_t ForEachIndexWord(std::string_view utf8, uint32_t location,
                          const std::function<void(const std::string&, uint32_t)>& word) {
  std::string letters;           // the word being read
  std::vector<std::string> run;  // the run of characters being read
  auto endWord = [&] {
    if (letters.empty()) return;
    const std::string bytes = EncodeGb18030(letters);
    if (bytes.size() <= kLongestWord) word(bytes, location);
    ++location;
    letters.clear();
  };
  auto endRun = [&] {
    for (size_t i = 0; i < run.size(); ++i) {
      const std::string single = EncodeGb18030(run[i]);
      word(single, location + uint32_t(i));
      std::string longer = single;
      for (size_t j = i + 1; j < run.size() && j - i < kRunWordCharacters; ++j) {
        longer += EncodeGb18030(run[j]);
      }
      if (longer.size() > single.size()) word(longer, location + uint32_t(i));
    }
    location += uint32_t(run.size());
    run.clear();
  };
  for (size_t at = 0; at < utf8.size();) {
    const size_t start = at;
    const uint32_t c = Folded(NextCodePoint(utf8, at));
    if (IsRunCharacter(c)) {
      endWord();
      run.emplace_back(utf8.substr(start, at - start));
    } else if (IsWordCharacter(c)) {
      endRun();
      AppendUtf8(letters, c);
    } else {
      endWord();
      endRun();
    }
  }
  endWord();
  endRun();
  return location;
}

void FullTextIndex::AddTopic(uint32_t topic, const PageText& page) {
  topics_ = std::max(topics_, topic + 1);
  auto add = [&](int kind, const std::string& word, uint32_t at) {
    words_[word][size_t(kind)][topic].push_back(at);
    ++occurrences_;
    occurrenceBytes_ += word.size();
  };
  // The title's words are words of the page as well, after its body: a search of the
  // page's text finds a word that only its title holds.
  const uint32_t end = ForEachIndexWord(page.body, 0, [&](const std::string& word, uint32_t at) {
    add(0, word, at);
  });
  ForEachIndexWord(page.title, 0, [&](const std::string& word, uint32_t at) {
    add(1, word, at);
    add(0, word, end + at);
  });
}

namespace {

// Appends the leaves of the index after the codes: the next leaf's offset, a zero, the
// free space at the end, then the entries. Returns the leaves as the level above sees
// them; `lastLeafFree` receives the free space of the last.
std::vector<NodeRef> AppendLeaves(std::vector<std::string> leaves, const std::vector<std::string>& lastWords,
                                  std::string& file, uint32_t& lastLeafFree) {
  const auto firstLeaf = uint32_t(file.size());
  std::vector<NodeRef> level;
  for (size_t i = 0; i < leaves.size(); ++i) {
    std::string& leaf = leaves[i];
    const uint32_t next = i + 1 < leaves.size() ? firstLeaf + uint32_t(i + 1) * kIndexNodeSize : 0;
    const auto free = uint16_t(kIndexNodeSize - leaf.size());
    lastLeafFree = free;
    std::string head;
    PutU32(head, next);
    PutU16(head, 0);
    PutU16(head, free);
    leaf.replace(0, 8, head);
    leaf.resize(kIndexNodeSize, '\0');
    level.push_back({lastWords[i], uint32_t(file.size())});
    file += leaf;
  }
  return level;
}

// Appends the index nodes above the leaves, level by level, until one node is the
// root: an entry per node below, naming the last word in it. Returns the root's offset;
// `depth` counts the levels.
uint32_t AppendIndexNodes(std::vector<NodeRef> level, std::string& file, uint16_t& depth) {
  depth = 1;
  while (level.size() > 1) {
    std::vector<std::string> words, upperWords;
    for (const NodeRef& ref : level) words.push_back(ref.lastWord);
    std::vector<std::string> nodes = PackNodes(
        level.size(), 2, words,
        [&](size_t i, const std::string& previous) {
          std::string bytes = NodeWord(level[i].lastWord, previous);
          PutU32(bytes, level[i].offset);
          PutU16(bytes, 0);
          return bytes;
        },
        upperWords);
    std::vector<NodeRef> upper;
    for (size_t i = 0; i < nodes.size(); ++i) {
      std::string free;
      PutU16(free, uint16_t(kIndexNodeSize - nodes[i].size()));
      nodes[i].replace(0, 2, free);
      nodes[i].resize(kIndexNodeSize, '\0');
      upper.push_back({upperWords[i], uint32_t(file.size())});
      file += nodes[i];
    }
    level = std::move(upper);
    ++depth;
  }
  return level.empty() ? 0 : level.front().offset;
}

}  // namespace

FullTextIndex::Roots FullTextIndex::BestRoots() const {
  std::vector<uint64_t> topicSteps, counts, placeSteps;
  for (const auto& [word, kinds] : words_) {
    for (const Places& places : kinds) {
      uint32_t lastTopic = 0;
      for (const auto& [topic, at] : places) {
        topicSteps.push_back(topic - lastTopic);
        lastTopic = topic;
        counts.push_back(at.size());
        uint32_t lastPlace = 0;
        for (const uint32_t place : at) {
          placeSteps.push_back(place - lastPlace);
          lastPlace = place;
        }
      }
    }
  }
  return {BestRoot(topicSteps), BestRoot(counts), BestRoot(placeSteps)};
}

// The places of every word, body before title as the viewer lists them, one after
// another after the header; each leaf entry points at its own.
std::vector<FullTextIndex::LeafEntry> FullTextIndex::CodePlaces(const Roots& roots, std::string& codes) const {
  std::vector<LeafEntry> entries;
  for (const auto& [word, kinds] : words_) {
    for (int inTitle = 0; inTitle < 2; ++inTitle) {
      const Places& places = kinds[size_t(inTitle)];
      if (places.empty()) continue;
      const size_t start = codes.size();
      BitWriter bits(codes);
      uint32_t lastTopic = 0;
      for (const auto& [topic, at] : places) {
        bits.PutScaleRoot(topic - lastTopic, roots.topic);
        lastTopic = topic;
        bits.PutScaleRoot(at.size(), roots.count);
        uint32_t lastPlace = 0;
        for (const uint32_t place : at) {
          bits.PutScaleRoot(place - lastPlace, roots.place);
          lastPlace = place;
        }
        bits.Align();
      }
      entries.push_back({word, inTitle == 1, uint32_t(places.size()), uint32_t(kHeaderSize + start),
                         uint32_t(codes.size() - start)});
    }
  }
  return entries;
}

std::string FullTextIndex::Header(const Roots& roots, uint32_t root, uint32_t leaves, uint16_t depth,
                                  uint32_t lastLeafFree, uint32_t languageId) const {
  size_t longest = 0, totalLength = 0;
  for (const auto& [word, kinds] : words_) {
    longest = std::max(longest, word.size());
    totalLength += word.size();
  }
  std::string header;
  header += std::string("\0\0\x28\0", 4);
  PutU32(header, topics_);
  PutU32(header, root);
  PutU32(header, 0);
  PutU32(header, leaves);
  PutU32(header, root);
  PutU16(header, depth);
  PutU32(header, 7);
  for (const int rootSize : {roots.topic, roots.count, roots.place}) {
    header += char(2);  // scale
    header += char(rootSize);
  }
  header.append(10, '\0');
  PutU32(header, kIndexNodeSize);
  PutU32(header, 0);
  PutU32(header, 1);
  PutU32(header, 5);
  PutU32(header, uint32_t(longest));
  PutU32(header, occurrences_);
  PutU32(header, uint32_t(words_.size()));
  PutU32(header, uint32_t(occurrenceBytes_));
  PutU32(header, 0);
  PutU32(header, uint32_t(totalLength));
  PutU32(header, lastLeafFree);
  PutU32(header, 0);
  PutU32(header, topics_ ? topics_ - 1 : 0);
  header.append(24, '\0');
  const bool chinese = (languageId & 0x3FF) == 0x04;
  PutU32(header, chinese ? 936 : 1252);
  PutU32(header, languageId);
  return header;
}

std::string FullTextIndex::Build(uint32_t languageId) const {
  const Roots roots = BestRoots();
  std::string codes;
  const std::vector<LeafEntry> entries = CodePlaces(roots, codes);
  std::vector<std::string> entryWords, lastWords;
  for (const LeafEntry& entry : entries) entryWords.push_back(entry.word);
  std::vector<std::string> leaves = PackNodes(
      entries.size(), 8, entryWords,
      [&](size_t i, const std::string& previous) {
        const LeafEntry& e = entries[i];
        std::string bytes = NodeWord(e.word, previous);
        bytes += char(e.title ? 1 : 0);
        PutCompressed(bytes, e.topics);
        PutU32(bytes, e.offset);
        PutU16(bytes, 0);
        PutCompressed(bytes, e.size);
        return bytes;
      },
      lastWords);
  std::string file(kHeaderSize, '\0');
  file += codes;
  const auto leafCount = uint32_t(leaves.size());
  uint32_t lastLeafFree = 0;
  uint16_t depth = 1;
  const uint32_t root = AppendIndexNodes(AppendLeaves(std::move(leaves), lastWords, file, lastLeafFree), file, depth);
  const std::string header = Header(roots, root, leafCount, depth, lastLeafFree, languageId);
  file.replace(0, header.size(), header);
  return file;
}

}  // namespace pagora::chm
