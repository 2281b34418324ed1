/*
 * Builds a sorted word list without duplicates from a fixed set of common words and the text of
 * the demo packet. Both sources go through the same splitter into one set, which merges repeats
 * and gives the output its order. The demo packet is built anew on each call, so a change to its
 * messages reaches the list without further work.
 */
#include "packet_builder/demo_dictionary.h"

#include <set>
#include <sstream>

#include "compose/spelling.h"
#include "core/text.h"
#include "packet_builder/demo_packet.h"

namespace ks::builder {

namespace {

// Enough common words for a short reply to check clean.
constexpr const char* kCommonWords = "about above after again against all also always and another "
                                     "any are around ask back because been "
                                     "before being below best better between both bring but call "
                                     "came can come could day did different "
                                     "does done down each early end enough even every few find "
                                     "first for found from get give good great "
                                     "had hand has have help her here him his home hope house how "
                                     "idea into just keep kind know last late "
                                     "learn least let life like line little long look made mail "
                                     "make many may mean message might more "
                                     "most much must name need never new next nice night nothing "
                                     "now number off often old once only open "
                                     "other our out over own part people place point put question "
                                     "quite read real reply right said same "
                                     "saw say see seem send set should show side since small some "
                                     "something soon start still such sure "
                                     "take tell than thank thanks that the their them then there "
                                     "these they thing think this those though "
                                     "thought through time today together too took try turn under "
                                     "until upon use very want was way week "
                                     "well went were what when where which while who why will wish "
                                     "with without word work world would "
                                     "write wrong year yes yet you your";

// Alternates between skipping characters that are not part of a word and collecting those that
// are, by the spell checker's own test, so the list is split where the checker splits text.
void addWords(std::set<std::string>& words, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && !compose::isWordChar(text[at]))
            ++at;
        const std::size_t from = at;
        while (at < text.size() && compose::isWordChar(text[at]))
            ++at;
        // Drops words of one or two characters, and also the empty run left when the text ends in
        // punctuation. Upper case makes "Mail" and "mail" one entry.
        if (at - from > 2) words.insert(core::toUpper(text.substr(from, at - from)));
    }
}

} // namespace

std::string demoWordList() {
    std::set<std::string> words;
    addWords(words, kCommonWords);
    // Subjects and bodies are taken, but not the sender and addressee fields; a name enters the
    // list only where a text mentions it.
    const QwkBuilder packet = demoPacket();
    for (const auto& m : packet.messages()) {
        addWords(words, m.subject);
        for (const auto& line : m.bodyLines)
            addWords(words, line);
    }
    std::ostringstream out;
    for (const auto& w : words)
        out << w << '\n';
    return out.str();
}

} // namespace ks::builder
