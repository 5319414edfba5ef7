// Reading kurpo-trace output back: a small JSON reader for its lines, and the digest of a run that
// a replay pins: hashes of the whole output at a few ticks, which say whether anything changed, and
// short hashes per tick and per field and block of ticks, which say where it changed first.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kurpo::testing {

// A JSON value as kurpo-trace writes them: objects keep their keys in order, numbers their text.
struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object };
  Type type = Type::Null;
  std::string text;  // number as written, string decoded, "true"/"false"
  std::vector<Json> items;
  // A list of pairs rather than a map: the order of writing is kept, and the digest depends on it.
  std::vector<std::pair<std::string, Json>> members;

  // Gives the first member of that name, or null when there is none, as for a value that is not an
  // object. The pointer leads into this value and lasts no longer than it does.
  const Json* Find(std::string_view key) const {
    for (const auto& [name, value] : members)
      if (name == key) return &value;
    return nullptr;
  }
  // Judges the text, not the amount: "-12" is an integer, "1.0" and "1e3" are not.
  bool IsInteger() const {
    if (type != Type::Number || text.empty()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-')) return false;
    }
    return true;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& member : members)
      keys.push_back(member.first);
    return keys;
  }
};

class JsonReader {
 public:
  // Throws std::runtime_error on anything that is not one JSON value.
  static Json Parse(std::string_view text) {
    JsonReader reader(text);
    Json value = reader.Value();
    // Blanks may follow the value; anything else left over is an error.
    reader.Blank();
    if (reader.pos_ != text.size()) reader.Fail("text after the value");
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(pos_));
  }
  // Skips spaces and tabs but not line ends, so a value has to stand on one line.
  void Blank() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
      ++pos_;
  }
  // Steps over the character just when it matches. Blanks before it are skipped either way, which
  // does no harm between tokens.
  bool Take(char c) {
    Blank();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail(std::string("expected '") + c + "'");
  }
  // Reads from the opening quote through the closing one and returns the text with its escapes
  // decoded.
  std::string String() {
    Expect('"');
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c == '\\') {
        if (pos_ >= text_.size()) Fail("cut escape");
        c = text_[pos_++];
        switch (c) {
          case 'n':
            out.push_back('\n');
            break;
          case 't':
            out.push_back('\t');
            break;
          case 'r':
            out.push_back('\r');
            break;
          case 'b':
            out.push_back('\b');
            break;
          case 'f':
            out.push_back('\f');
            break;
          case 'u': {
            // Checked before the four digits are cut out, so a short rest is reported as a cut
            // escape.
            if (pos_ + 4 > text_.size()) Fail("cut \\u escape");
            const unsigned code =
                unsigned(std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16));
            pos_ += 4;
            if (code >= 0x80) Fail("\\u escape beyond ASCII");
            out.push_back(char(code));
            break;
          }
          default:
            // Covers the quote, the backslash and the slash, which stand for themselves.
            out.push_back(c);
        }
      } else {
        out.push_back(c);
      }
    }
    // Text that ends before the closing quote fails here.
    Expect('"');
    return out;
  }
  // Picks the kind by the first character and calls itself for nested values, leaving pos_ just
  // behind what it read.
  Json Value() {
    Blank();
    if (pos_ >= text_.size()) Fail("no value");
    Json value;
    const char c = text_[pos_];
    if (c == '{') {
      value.type = Json::Type::Object;
      ++pos_;
      // The empty object is settled before the loop; inside it a key must follow each comma, so a
      // trailing comma fails.
      if (Take('}')) return value;
      do {
        std::string key = String();
        Expect(':');
        value.members.emplace_back(std::move(key), Value());
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      value.type = Json::Type::Array;
      ++pos_;
      if (Take(']')) return value;
      do {
        value.items.push_back(Value());
      } while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.type = Json::Type::String;
      value.text = String();
    } else if (text_.substr(pos_, 4) == "true" || text_.substr(pos_, 5) == "false") {
      value.type = Json::Type::Bool;
      value.text = text_[pos_] == 't' ? "true" : "false";
      pos_ += value.text.size();
    } else if (text_.substr(pos_, 4) == "null") {
      // The type is Null from the start, so stepping over the word is enough.
      pos_ += 4;
    } else {
      value.type = Json::Type::Number;
      const size_t start = pos_;
      // Takes the run of number characters as written. Without a conversion no digit is rounded,
      // and a change in how a number is written shows in the hashes.
      while (pos_ < text_.size() &&
             std::string_view("+-.0123456789eE").find(text_[pos_]) != std::string_view::npos)
        ++pos_;
      // Nothing was taken, so the character starts no JSON value.
      if (pos_ == start) Fail("unexpected character");
      value.text = std::string(text_.substr(start, pos_ - start));
    }
    return value;
  }

  // A view of the caller's text, which must outlive the reader; the values it returns own their
  // strings.
  std::string_view text_;
  size_t pos_ = 0;
};

// FNV-1a, 64 bits: small, and the same on every machine.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  // Continues the running hash: adding "ab" and then "c" equals adding "abc". Callers that must
  // tell the pieces apart add separators.
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      // Without the cast a negative char would spread its sign over the upper bits, and machines
      // with signed and unsigned char would disagree.
      h ^= uint8_t(c);
      h *= 0x100000001b3ull;
    }
  }
};

// Twelve well-mixed bits of a hash as two characters.
inline std::string Short(uint64_t h) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  // The shifts and the multiplication carry the influence of all bits towards the top, where the
  // twelve bits are taken: 63 to 58 for the first character, 57 to 52 for the second. A hash of 0
  // stays 0 and gives "AA".
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return {kDigits[(h >> 58) & 63], kDigits[(h >> 52) & 63]};
}

// Writes a value back in one canonical form, so that a field's values can be hashed.
inline void Canonical(const Json& v, std::string& out) {
  switch (v.type) {
    case Json::Type::Null:
      out += "null";
      break;
    case Json::Type::Bool:
    case Json::Type::Number:
      out += v.text;
      break;
    case Json::Type::String:
      out += '"';
      // The decoded text goes in without new escapes: the form is meant for hashing, not for
      // parsing again.
      out += v.text;
      out += '"';
      break;
    case Json::Type::Array:
      out += '[';
      for (const Json& item : v.items) {
        Canonical(item, out);
        // A comma follows the last item too: [1,2] becomes "[1,2,]", and {"a":1} becomes "{a:1,}".
        out += ',';
      }
      out += ']';
      break;
    case Json::Type::Object:
      out += '{';
      for (const auto& [name, value] : v.members) {
        out += name;
        out += ':';
        Canonical(value, out);
        out += ',';
      }
      out += '}';
      break;
  }
}

// One line split into its fields: a single variable or a direction table under its own name
// ("ScrollX", "ShotDX"), a record field under table and field ("Enemies.X": the X of every enemy,
// in slot order), and "draw" and "menu" when the line has them.
inline std::vector<std::pair<std::string, std::string>> Fields(const Json& line) {
  std::vector<std::pair<std::string, std::string>> fields;
  const Json* world = line.Find("world");
  if (world == nullptr) throw std::runtime_error("a line without \"world\"");
  for (const auto& [name, value] : world->members) {
    // The first item decides for the whole array. An empty array has none, so it becomes one field
    // under the table's own name.
    const bool records = value.type == Json::Type::Array && !value.items.empty() &&
                         value.items[0].type == Json::Type::Object;
    if (!records) {
      std::string text;
      Canonical(value, text);
      fields.emplace_back(name, std::move(text));
      continue;
    }
    std::vector<std::pair<std::string, std::string>> columns;
    for (const Json& record : value.items) {
      for (size_t k = 0; k < record.members.size(); ++k) {
        // Columns are matched by position and named by the first record that reaches them, so the
        // records of a table must list the same fields in the same order.
        if (k >= columns.size()) columns.emplace_back(name + "." + record.members[k].first, "");
        Canonical(record.members[k].second, columns[k].second);
        // Ends each value, so X values 1 and 23 give "1;23;" and cannot be mistaken for 12 and 3.
        columns[k].second += ';';
      }
    }
    for (auto& column : columns)
      fields.push_back(std::move(column));
  }
  for (const char* extra : {"draw", "menu"}) {
    // An absent part makes no field at all, which the block hashes mark as missing.
    if (const Json* value = line.Find(extra); value != nullptr) {
      std::string text;
      Canonical(*value, text);
      fields.emplace_back(extra, std::move(text));
    }
  }
  return fields;
}

// What a replay pins. Lines are ticks 0, 1, 2, ... in order.
struct Digest {
  int64_t block = 50;  // ticks per block of field hashes
  int64_t lines = 0;
  std::vector<std::pair<int64_t, uint64_t>> checks;  // tick, hash of every line up to it
  std::vector<std::string> fields;                   // in the order they first appear
  std::string ticks;                                 // two characters per line
  std::vector<std::string> blocks;                   // per block, two characters per field

  // The digest of an output, with whole-output hashes at checkTicks (those within the run).
  static Digest Of(std::string_view output, const std::vector<int64_t>& checkTicks, int64_t block) {
    // Reads the output once, line by line, for the line hashes, the checks and the field names,
    // then hashes the fields block by block.
    Digest d;
    d.block = block;
    // Kept until the end because a field may first appear late, and the blocks need the full list
    // of names.
    std::vector<std::vector<std::pair<std::string, std::string>>> perLine;
    Fnv all;
    size_t check = 0;
    size_t start = 0;
    while (start < output.size()) {
      const size_t end = output.find('\n', start);
      // A last line without its line end is taken as a run that was cut off.
      if (end == std::string_view::npos) throw std::runtime_error("output ends inside a line");
      const std::string_view text = output.substr(start, end - start);
      // The running hash includes the line end; the line's own hash below leaves it out.
      all.Add(output.substr(start, end + 1 - start));
      Fnv one;
      one.Add(text);
      d.ticks += Short(one.h);
      const Json line = JsonReader::Parse(text);
      const Json* tick = line.Find("tick");
      // The place of a line stands for its tick from here on, so a gap, a repeat or a wrong start
      // is refused.
      if (tick == nullptr || tick->text != std::to_string(d.lines))
        throw std::runtime_error("line " + std::to_string(d.lines) + " is not that tick");
      perLine.push_back(Fields(line));
      for (const auto& field : perLine.back()) {
        bool known = false;
        for (const std::string& name : d.fields)
          known = known || name == field.first;
        // New names go to the end, so the places of earlier fields stay fixed.
        if (!known) d.fields.push_back(field.first);
      }
      // One index moves forward through the list, so checkTicks has to be in ascending order.
      // Ticks past the end of the run are not recorded.
      while (check < checkTicks.size() && checkTicks[check] < d.lines)
        ++check;
      if (check < checkTicks.size() && checkTicks[check] == d.lines)
        d.checks.emplace_back(d.lines, all.h);
      ++d.lines;
      start = end + 1;
    }
    const size_t size = size_t(block);
    // The block size must be at least 1 for this to advance. The last block may be short: 120
    // lines in blocks of 50 give 50, 50 and 20.
    for (size_t first = 0; first < perLine.size(); first += size) {
      std::string hashes;
      for (const std::string& name : d.fields) {
        Fnv h;
        for (size_t t = first; t < perLine.size() && t < first + size; ++t) {
          bool present = false;
          for (const auto& [fieldName, value] : perLine[t]) {
            if (fieldName != name) continue;
            h.Add(value);
            present = true;
          }
          // The line end separates the ticks, and the dash marks a tick without the field, so a
          // field that comes or goes changes the hash.
          h.Add(present ? "\n" : "-\n");
        }
        // Two characters per field in the order of d.fields: field k stands at offset 2k, where
        // Compare looks for it.
        hashes += Short(h.h);
      }
      d.blocks.push_back(std::move(hashes));
    }
    return d;
  }

  std::string Write() const {
    std::ostringstream out;
    out << "# kurpo-trace replay pin, written by the re-pin mode of tests/trace_test.cpp.\n"
        << "lines " << lines << "\n"
        << "block-size " << block << "\n";
    for (const auto& [tick, hash] : checks) {
      // Sixteen hex digits, padded with zeros, and the closing null.
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
      out << "check " << tick << " " << hex << "\n";
    }
    // Names are separated by spaces and Read splits there, so a name must not contain one.
    out << "fields";
    for (const std::string& name : fields)
      out << " " << name;
    out << "\n";
    constexpr size_t kTicksPerRow = 100;
    // Here t counts ticks, each two characters wide: the row for tick 100 starts at character 200
    // and holds up to 200 characters.
    for (size_t t = 0; t * 2 < ticks.size(); t += kTicksPerRow)
      out << "ticks " << t << " " << ticks.substr(t * 2, kTicksPerRow * 2) << "\n";
    for (size_t b = 0; b < blocks.size(); ++b)
      out << "block " << b * size_t(block) << " " << blocks[b] << "\n";
    return out.str();
  }

  // Takes back the rows that Write puts out; a row with an unknown first word throws instead of
  // being skipped.
  static Digest Read(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Digest d;
    std::string row;
    while (std::getline(in, row)) {
      if (row.empty() || row[0] == '#') continue;
      std::istringstream words(row);
      std::string what;
      words >> what;
      if (what == "block-size") {
        words >> d.block;
      } else if (what == "lines") {
        words >> d.lines;
      } else if (what == "check") {
        int64_t tick = 0;
        std::string hex;
        words >> tick >> hex;
        d.checks.emplace_back(tick, std::stoull(hex, nullptr, 16));
      } else if (what == "fields") {
        for (std::string name; words >> name;)
          d.fields.push_back(name);
      } else if (what == "ticks") {
        size_t first = 0;
        std::string chars;
        // The tick number is read just to get past it: rows are joined in file order, so their
        // order in the file matters.
        words >> first >> chars;
        d.ticks += chars;
      } else if (what == "block") {
        size_t first = 0;
        std::string chars;
        words >> first >> chars;
        d.blocks.push_back(chars);
      } else {
        throw std::runtime_error(path + ": unknown row '" + what + "'");
      }
    }
    return d;
  }

  // Handing these to Of makes a new run hash at the same ticks, which the comparison of checks
  // needs.
  std::vector<int64_t> CheckTicks() const {
    std::vector<int64_t> ticksOf;
    for (const auto& check : checks)
      ticksOf.push_back(check.first);
    return ticksOf;
  }

  // Empty when now matches this pin; otherwise where the output first differs, and in what.
  std::string Compare(const Digest& now) const {
    // The line count and the full 64-bit hashes decide alone; the short hashes serve to find the
    // place once these disagree.
    if (now.lines == lines && now.checks == checks) return "";
    // Blocks of different lengths cover different ticks, so their hashes could not be set against
    // each other.
    if (now.block != block) return "the pin and the run use different block sizes";
    std::ostringstream report;
    const int64_t common = std::min(lines, now.lines);
    int64_t first = -1;
    // A changed line keeps its two characters by chance about once in 4096, so finding nothing
    // here does not prove the lines equal.
    for (int64_t t = 0; t < common && first < 0; ++t)
      if (ticks.compare(size_t(t) * 2, 2, now.ticks, size_t(t) * 2, 2) != 0) first = t;
    if (now.lines != lines)
      report << "the run now has " << now.lines << " lines, the pinned one " << lines << "; ";
    if (first < 0) {
      // Every short line hash agrees: either the run only ends elsewhere, or the short hashes
      // missed the difference and the blocks have to tell.
      first = common;
      for (size_t b = 0; b < blocks.size() && b < now.blocks.size(); ++b) {
        // With other field names or another order the same offset means another field, so the
        // search stops at the first block.
        if (blocks[b] != now.blocks[b] || now.fields != fields) {
          first = int64_t(b) * block;
          break;
        }
      }
      report << "no single tick tells; first block that differs begins at tick " << first;
    } else {
      report << "first tick whose line differs: " << first;
    }
    // The block that holds the tick: 137 with blocks of 50 gives block 2, reported as ticks 100 to
    // 149.
    const size_t b = size_t(first / block);
    report << "; fields that differ in ticks " << int64_t(b) * block << " to "
           << int64_t(b + 1) * block - 1 << ":";
    bool any = false;
    for (size_t k = 0; k < now.fields.size(); ++k) {
      // Starts one past the end, which stands for a field the pin does not have. The place is
      // looked up by name because pin and run may order their fields differently.
      size_t pinnedIndex = fields.size();
      for (size_t j = 0; j < fields.size(); ++j)
        if (fields[j] == now.fields[k]) pinnedIndex = j;
      // The tests before the comparison guard it: a new field or a block missing on either side
      // counts as different without being read.
      const bool differs = pinnedIndex == fields.size() || b >= blocks.size() ||
                           b >= now.blocks.size() ||
                           blocks[b].compare(pinnedIndex * 2, 2, now.blocks[b], k * 2, 2) != 0;
      if (differs) {
        report << " " << now.fields[k];
        any = true;
      }
    }
    // The loop above goes through the run's fields, so pinned ones that have vanished need this
    // second pass.
    for (const std::string& name : fields) {
      bool kept = false;
      for (const std::string& nowName : now.fields)
        kept = kept || nowName == name;
      if (!kept) {
        report << " " << name << " (gone)";
        any = true;
      }
    }
    if (!any) report << " (none: the difference lies past the block)";
    return report.str();
  }
};

}  // namespace kurpo::testing
