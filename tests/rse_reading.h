// Reading a RockSim motor file as OpenRocket's RockSim loader and RockSim
// read it, strictly: well-formed XML (a small reader of its own, which takes
// elements, attributes, character references and comments and refuses
// anything else), one <engine> in <engine-database><engine-list> with the
// attributes a simulator needs, and a mass curve a flight can trust.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "eng_reading.h"

namespace tervol_test {

struct xml_element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in order, references resolved
  std::vector<xml_element> children;
  std::string text;  // character data, references resolved
};

// A strict reader of XML 1.0 as the motor file uses it: an optional
// declaration, comments, one root element; elements with quoted attributes
// (none repeated), character data without '<' and with '&' only in the five
// named references or a character reference; nothing else (no DTD, CDATA or
// processing instruction after the declaration). Every breach goes into
// `problems`.
class xml_reader {
 public:
  explicit xml_reader(std::string_view bytes) : s_(bytes) {}

  xml_element read(std::vector<std::string>& problems) {
    problems_ = &problems;
    xml_element root;
    if (s_.substr(0, 5) == "<?xml") {
      const std::size_t end = s_.find("?>");
      if (end == std::string_view::npos) return fail("declaration not closed"), root;
      k_ = end + 2;
    }
    skip_misc();
    if (k_ >= s_.size() || s_[k_] != '<') return fail("no root element"), root;
    root = element();
    skip_misc();
    if (k_ < s_.size()) fail("content after the root element");
    return root;
  }

 private:
  void fail(const std::string& what) { problems_->push_back("xml: " + what + " at byte " + std::to_string(k_)); }
  static bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
  static bool name_char(char c) { return name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

  void skip_space() {
    while (k_ < s_.size() && space(s_[k_])) ++k_;
  }
  // Blanks and comments between the top-level parts.
  void skip_misc() {
    for (;;) {
      skip_space();
      if (s_.substr(k_, 4) != "<!--") return;
      comment();
    }
  }
  void comment() {
    const std::size_t end = s_.find("--", k_ + 4);
    if (end == std::string_view::npos || s_.substr(end, 3) != "-->") {
      fail("comment with \"--\" inside or not closed");
      k_ = s_.size();
      return;
    }
    k_ = end + 3;
  }
  std::string name() {
    const std::size_t start = k_;
    if (k_ >= s_.size() || !name_start(s_[k_])) {
      fail("name expected");
      return {};
    }
    while (k_ < s_.size() && name_char(s_[k_])) ++k_;
    return std::string(s_.substr(start, k_ - start));
  }
  // Character data up to `stop` (a quote, or '<'), its references resolved.
  std::string characters(char stop) {
    std::string out;
    while (k_ < s_.size() && s_[k_] != stop) {
      const char c = s_[k_];
      if (c == '<') {
        fail("'<' in an attribute value");
        return out;
      }
      if (c != '&') {
        out += c;
        ++k_;
        continue;
      }
      const std::size_t semi = s_.find(';', k_);
      const std::string_view ref = semi == std::string_view::npos ? s_.substr(k_) : s_.substr(k_ + 1, semi - k_ - 1);
      static const std::map<std::string_view, char> named = {
          {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      if (auto n = named.find(ref); semi != std::string_view::npos && n != named.end()) {
        out += n->second;
      } else if (semi != std::string_view::npos && ref.size() > 1 && ref[0] == '#' &&
                 ref.find_first_not_of(ref[1] == 'x' ? "0123456789abcdefABCDEF" : "0123456789",
                                       ref[1] == 'x' ? 2 : 1) == std::string_view::npos &&
                 ref.size() > (ref[1] == 'x' ? 2u : 1u)) {
        out += '?';  // a character reference: valid, its character not needed here
      } else {
        fail("'&' that starts no reference");
        ++k_;
        continue;
      }
      k_ = semi + 1;
    }
    return out;
  }
  xml_element element() {
    xml_element e;
    ++k_;  // '<'
    e.name = name();
    for (;;) {
      const bool spaced = k_ < s_.size() && space(s_[k_]);
      skip_space();
      if (k_ >= s_.size()) return fail("tag not closed"), e;
      if (s_[k_] == '/' || s_[k_] == '>') break;
      if (!spaced) fail("attributes not separated by a blank");
      std::string key = name();
      if (key.empty()) {
        k_ = s_.size();
        return e;
      }
      skip_space();
      if (k_ >= s_.size() || s_[k_] != '=') return fail("'=' expected after " + key), k_ = s_.size(), e;
      ++k_;
      skip_space();
      if (k_ >= s_.size() || (s_[k_] != '"' && s_[k_] != '\'')) return fail("quoted value expected"), k_ = s_.size(), e;
      const char quote = s_[k_++];
      std::string value = characters(quote);
      if (k_ >= s_.size()) return fail("value not closed"), e;
      ++k_;
      for (const auto& [other, v] : e.attributes)
        if (other == key) fail("attribute " + key + " repeated");
      e.attributes.emplace_back(std::move(key), std::move(value));
    }
    if (s_[k_] == '/') {
      if (s_.substr(k_, 2) != "/>") fail("'/>' expected");
      k_ += 2;
      return e;
    }
    ++k_;  // '>'
    for (;;) {
      e.text += characters('<');
      if (k_ >= s_.size()) return fail("element " + e.name + " not closed"), e;
      if (s_.substr(k_, 4) == "<!--") {
        comment();
      } else if (s_.substr(k_, 2) == "</") {
        k_ += 2;
        const std::string end = name();
        if (end != e.name) fail("</" + end + "> closes <" + e.name + ">");
        skip_space();
        if (k_ >= s_.size() || s_[k_] != '>') return fail("'>' expected"), e;
        ++k_;
        return e;
      } else if (s_.substr(k_, 2) == "<!" || s_.substr(k_, 2) == "<?") {
        fail("markup this file does not use");
        k_ = s_.size();
        return e;
      } else {
        e.children.push_back(element());
      }
    }
  }

  std::string_view s_;
  std::size_t k_ = 0;
  std::vector<std::string>* problems_ = nullptr;
};

inline const std::string* attribute_of(const xml_element& e, std::string_view key) {
  for (const auto& [k, v] : e.attributes)
    if (k == key) return &v;
  return nullptr;
}

inline bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// One point of a RockSim file: time (s), thrust (N), the motor's mass (g) and
// its centre of gravity (mm from the forward end), with the texts of t and f.
struct rse_point {
  double t, f, m, cg;
  std::string t_text, f_text;
};

struct rse_file {
  std::map<std::string, std::string> engine;  // the <engine>'s attributes
  rse_point launch{};                         // the first point, the motor at t = 0
  std::vector<rse_point> points;              // the points after it
  std::vector<std::string> problems;  // every rule the file breaks
};

// The strict reading: printable ASCII with CR LF line ends, well-formed XML;
// the root <engine-database> holds one <engine-list>, which holds one
// <engine>; its attributes mfg and code, and dia, len, initWt, propWt,
// avgThrust, peakThrust, Itot, burn-time and Isp as plain decimals (the sizes
// and masses above zero); delays "P" or plain decimals joined by ',';
// auto-calc-mass and auto-calc-cg "0" (else the simulator ignores the points'
// mass and centre); propWt at most initWt. Its <data> holds the points as
// <eng-data> with t, f, m and cg, plain decimals: first the motor at launch,
// t = 0 with zero thrust and m the text of initWt (a simulator takes the first
// point's mass as the launch mass, and the curve's impulse from there); then
// times above zero and strictly increasing, one zero thrust, the last; m
// never above initWt and never rising, down to initWt - propWt at the last
// point within 0.5 % of propWt; cg within 0 and len.
inline rse_file read_rse_file(const std::string& bytes) {
  rse_file f;
  for (unsigned char c : bytes) {
    if (!(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F))) {
      f.problems.push_back("byte outside printable ASCII");
      break;
    }
  }
  for (const std::string& r : crlf_records(bytes))
    if (r.starts_with("<bare LF>") || r.starts_with("<no line end>")) f.problems.push_back("line not ended by CR LF");

  const xml_element root = xml_reader(bytes).read(f.problems);
  if (root.name != "engine-database") f.problems.push_back("root <" + root.name + ">");
  const xml_element* engine = nullptr;
  if (root.children.size() != 1 || root.children[0].name != "engine-list") {
    f.problems.push_back("not one <engine-list> in <engine-database>");
  } else if (root.children[0].children.size() != 1 || root.children[0].children[0].name != "engine") {
    f.problems.push_back("not one <engine> in <engine-list>");
  } else {
    engine = &root.children[0].children[0];
  }
  if (!blank(root.text) || (!root.children.empty() && !blank(root.children[0].text)))
    f.problems.push_back("text outside <engine>");
  if (engine == nullptr) return f;

  for (const auto& [k, v] : engine->attributes) f.engine[k] = v;
  auto value = [&](const char* key, bool positive) {
    const std::string* text = attribute_of(*engine, key);
    if (text == nullptr) {
      f.problems.push_back(std::string("no attribute ") + key);
      return 0.0;
    }
    if (!plain_decimal(*text) || (positive && !(number(*text) > 0)))
      f.problems.push_back(std::string("attribute ") + key + " '" + *text + "'");
    return number(*text);
  };
  for (const char* key : {"mfg", "code"})
    if (const std::string* text = attribute_of(*engine, key); text == nullptr || text->empty())
      f.problems.push_back(std::string("no attribute ") + key);
  const double len = value("len", true);
  const double init = value("initWt", true);
  const double prop = value("propWt", true);
  value("dia", true);
  for (const char* key : {"avgThrust", "peakThrust", "Itot", "burn-time", "Isp"}) value(key, false);
  if (prop > init) f.problems.push_back("propWt above initWt");
  if (const std::string* delays = attribute_of(*engine, "delays"); delays == nullptr) {
    f.problems.push_back("no attribute delays");
  } else if (*delays != "P") {
    std::stringstream in(*delays);
    for (std::string d; std::getline(in, d, ',');)
      if (!plain_decimal(d)) f.problems.push_back("delays '" + *delays + "'");
    if (delays->empty() || delays->back() == ',') f.problems.push_back("delays '" + *delays + "'");
  }
  for (const char* key : {"auto-calc-mass", "auto-calc-cg"})
    if (const std::string* text = attribute_of(*engine, key); text == nullptr || *text != "0")
      f.problems.push_back(std::string(key) + " not \"0\"");

  const xml_element* data = nullptr;
  for (const xml_element& child : engine->children) {
    if (child.name == "data") {
      if (data != nullptr) f.problems.push_back("a second <data>");
      data = &child;
    } else if (child.name != "comments") {
      f.problems.push_back("<" + child.name + "> in <engine>");
    }
  }
  if (data == nullptr) {
    f.problems.push_back("no <data>");
    return f;
  }
  bool launch_read = false;
  for (const xml_element& point : data->children) {
    if (point.name != "eng-data") {
      f.problems.push_back("<" + point.name + "> in <data>");
      continue;
    }
    rse_point p{};
    bool sound = true;
    double* slots[] = {&p.t, &p.f, &p.m, &p.cg};
    const char* keys[] = {"t", "f", "m", "cg"};
    for (int k = 0; k < 4; ++k) {
      const std::string* text = attribute_of(point, keys[k]);
      if (text == nullptr || !plain_decimal(*text)) {
        f.problems.push_back(std::string("point ") + std::to_string(f.points.size() + 1) + ": " + keys[k]);
        sound = false;
        continue;
      }
      *slots[k] = number(*text);
      if (k == 0) p.t_text = *text;
      if (k == 1) p.f_text = *text;
    }
    if (!sound) continue;
    const std::string at = " at t = " + p.t_text;
    if (!launch_read) {
      launch_read = true;
      f.launch = p;
      if (p.t != 0) f.problems.push_back("first point not at t = 0" + at);
      if (p.f != 0) f.problems.push_back("thrust at t = 0");
      if (const std::string* init_text = attribute_of(*engine, "initWt");
          init_text && *attribute_of(point, "m") != *init_text)
        f.problems.push_back("m at t = 0 not initWt");
      if (!(p.cg >= 0 && p.cg <= len)) f.problems.push_back("cg outside 0..len" + at);
      continue;
    }
    if (f.points.empty() ? !(p.t > 0) : !(p.t > f.points.back().t)) f.problems.push_back("time not increasing" + at);
    if (!f.points.empty() && f.points.back().f == 0) f.problems.push_back("a zero thrust before the last point");
    if (p.m > init) f.problems.push_back("m above initWt" + at);
    if (p.m > (f.points.empty() ? f.launch.m : f.points.back().m)) f.problems.push_back("m rising" + at);
    if (!(p.cg >= 0 && p.cg <= len)) f.problems.push_back("cg outside 0..len" + at);
    f.points.push_back(p);
  }
  if (f.points.size() < 2) f.problems.push_back("no thrust point");
  if (f.points.empty() || f.points.back().f != 0) f.problems.push_back("no closing zero");
  if (!f.points.empty() && !(std::fabs(f.points.back().m - (init - prop)) <= 0.005 * prop))
    f.problems.push_back("m at the last point not initWt - propWt within 0.5 % of propWt");
  return f;
}

}  // namespace tervol_test
