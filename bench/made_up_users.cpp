#include "made_up_users.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace bench {

namespace {

constexpr std::uint32_t kPercent = 100;
constexpr std::size_t kNameRoom = 30;

constexpr std::array<std::string_view, 32> kFirstNames{
    "Anna", "Mikko",  "Jukka",  "Sanna",      "Pekka",       "Laura",     "Timo",   "Kaisa",
    "John", "Mary",   "Robert", "Linda",      "Michael",     "Susan",     "David",  "Karen",
    "Hans", "Ingrid", "Lars",   "Astrid",     "Pierre",      "Marie",     "Jan",    "Eva",
    "Ossi", "Jo",     "Q",      "Maximilian", "Christopher", "Alexandra", "Tuomas", "Riikka"};

constexpr std::array<std::string_view, 24> kLastNames{
    "Virtanen",  "Korhonen",  "Nieminen",          "Makinen", "Smith",     "Johnson",
    "Miller",    "Brown",     "Schmidt",           "Larsen",  "Dubois",    "Novak",
    "Jansen",    "Lindqvist", "Hamalainen",        "O'Brien", "Rosewater", "Kowalski",
    "Andersson", "Heikkinen", "Vanderbilt-Smythe", "Li",      "Ng",        "Lehtonen"};

constexpr std::array<std::string_view, 20> kHandleWords{
    "Dark", "Neon",  "Pixel", "Thunder", "Byte",  "Ghost", "Silicon", "Modem", "Phreak", "Vector",
    "Ansi", "Cyber", "Zero",  "Iron",    "Night", "Storm", "Chrome",  "Turbo", "Static", "Wizard"};

constexpr std::array<std::string_view, 24> kPlaces{
    "Helsinki", "Tampere", "Turku",       "Oulu",     "Vaasa",  "Espoo",  "Stockholm", "Oslo",
    "Berlin",   "Hamburg", "Amsterdam",   "Brussels", "Paris",  "London", "Leeds",     "Dublin",
    "New York", "Anytown", "Springfield", "Toronto",  "Sydney", "Austin", "Lakeside",  "Retro Hall"};

constexpr std::array<std::string_view, 12> kGroups{"Ascii Artists Guild",
                                                   "Serial Cable Society",
                                                   "Lakeside Computer Society",
                                                   "The Northern Lights BBS Co",
                                                   "Demo Scene",
                                                   "Amiga Users",
                                                   "Ice Fjord Fan Club of Tampere Harbour",
                                                   "FidoNet Point",
                                                   "Shareware Crew",
                                                   "Retro Gamers Union",
                                                   "Sysop Support",
                                                   "Modem Fans"};

constexpr std::array<std::string_view, 4> kColourCodes{"@X0E", "@X0B", "@X0C", "@X0A"};

template <typename Words>
std::string_view pick(Random& random, const Words& words) {
  return words[random.below(static_cast<std::uint32_t>(words.size()))];
}

std::string nameOf(Random& random) {
  std::string name;
  if (random.percent(3)) {
    name += pick(random, kColourCodes);
  }
  if (random.percent(40)) {
    name += pick(random, kHandleWords);
    name += ' ';
    name += pick(random, kHandleWords);
  } else {
    name += pick(random, kFirstNames);
    name += ' ';
    name += pick(random, kLastNames);
  }
  return name.substr(0, kNameRoom);
}

std::string locationOf(Random& random) {
  const std::uint32_t kind = random.below(kPercent);
  if (kind < 5) {
    return {};
  }
  if (kind < 35) {
    return std::string(pick(random, kGroups));
  }
  std::string location(pick(random, kPlaces));
  if (kind < 60) {
    location += ", ";
    location += pick(random, kPlaces);
  }
  return location;
}

// A few users are a hundred times as busy as the typical one.
std::int32_t skewed(Random& random, std::uint32_t typical) {
  const std::uint32_t scale = random.percent(5) ? typical * 100 : typical;
  return static_cast<std::int32_t>(random.below(scale + 1));
}

}  // namespace

std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
  return z ^ (z >> 31);
}

bool Random::percent(std::uint32_t chance) { return below(kPercent) < chance; }

fixtures::UserEntry madeUpUser(Random& random) {
  fixtures::UserEntry user{nameOf(random), locationOf(random)};
  if (!random.percent(60)) {
    user.monthFiles = skewed(random, 50);
    user.monthUploadK = user.monthFiles * static_cast<std::int32_t>(random.below(2000) + 1);
  }
  user.posted = skewed(random, 5000);
  if (random.percent(1)) {
    user.posted = -user.posted;  // damaged by the host now and then
  }
  return user;
}

}  // namespace bench
