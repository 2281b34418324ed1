// The spell checker at its largest: a 20,480-byte message checked against a
// 100,000-word dictionary (target: 5 ms), and the check while typing on one
// keystroke of that message (target: 1 ms). Every word of the message is in
// the dictionary, so no dialog opens and the figure is the checking itself.

#include <benchmark/benchmark.h>

#include <random>
#include <set>

#include "compose/compose_fixture.h"
#include "compose/spelling.h"
#include "compose/word_wrap.h"

namespace {

using namespace ks;

constexpr int kWords = 100000;
constexpr std::size_t kMessageBytes = 20480;

std::vector<std::string> dictionaryWords() {
    std::mt19937 dice(7);
    std::set<std::string> words;
    while (static_cast<int>(words.size()) < kWords) {
        std::string w(3 + dice() % 8, ' ');
        for (char& c : w)
            c = static_cast<char>('a' + dice() % 26);
        words.insert(w);
    }
    return {words.begin(), words.end()};
}

// Lines of 4 margin spaces and dictionary words up to column 72, some with
// a comma, CR LF between them, 20,480 bytes in all.
std::string message(const std::vector<std::string>& words) {
    std::mt19937 dice(11);
    std::string text, line = "    ";
    while (text.size() + line.size() < kMessageBytes - 80) {
        std::string w = words[dice() % words.size()];
        if (dice() % 8 == 0) w += ',';
        if (line.size() + w.size() + 1 > 72) {
            text += line + "\r\n";
            line = "    ";
        }
        line += w + ' ';
    }
    text += line;
    text.resize(kMessageBytes, ' ');
    return text;
}

struct Bench {
    test::FakeHost host;
    display::DisplayState display;
    std::string currentWord;
    compose::Dictionary dictionary{host.session.lists.dictionary, host.dir()};
    compose::SpellChecker checker{host.session, host.view, display, dictionary, currentWord};
    std::vector<std::string> words = dictionaryWords();

    Bench() {
        dictionary.assign(words);
        host.box.setText(message(words));
        checker.setDialog([] { std::abort(); }); // every word is known
    }
};

void spellCheckRun(benchmark::State& st, int colourTextView) {
    Bench b;
    b.host.config().setByte(model::cfg::kColourTextView, static_cast<std::uint8_t>(colourTextView));
    int checked = 0;
    for (auto _ : st) {
        b.checker.errorsFound = false;
        benchmark::DoNotOptimize(b.checker.run());
        ++checked;
    }
    st.counters["bytes"] = static_cast<double>(b.host.box.length());
    st.counters["lines"] = b.host.box.lineCount();
    st.counters["dictionary"] = b.dictionary.count();
}
BENCHMARK_CAPTURE(spellCheckRun, colour_text_view, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(spellCheckRun, edit_box_view, 0)->Unit(benchmark::kMillisecond);

// The typing handler after a space was typed at the end of the message: the
// word before it is looked up.
struct TypingSpeller : compose::Speller {
    compose::SpellChecker& checker;
    explicit TypingSpeller(compose::SpellChecker& c) : checker(c) {}
    void checkTypedWord(const std::string& word, int start, int end) override {
        checker.checkTypedWord(word, start, end);
    }
    compose::SpellResult spellCheck() override {
        return checker.run() ? compose::SpellResult::ErrorsFound : compose::SpellResult::AllCorrect;
    }
};

void checkWhileTyping(benchmark::State& st) {
    Bench b;
    TypingSpeller speller(b.checker);
    compose::Host h{b.host.session,  b.host.folder, b.host.view, b.host.bbs,
                    b.host.workflow, b.host.state,  speller};
    b.host.config().setFlag(model::cfg::kCheckWhileTyping, true);
    b.host.fields().from.set("ZZ ZZ"); // no line is guarded
    auto& box = b.host.box;
    box.setText(box.text().substr(0, kMessageBytes - 40) + "\r\n    " + b.words[5] + " " +
                b.words[9] + " ");
    box.setSelection(box.length(), box.length());
    box.setModified(true);
    for (auto _ : st) {
        b.host.typing().lastTypedWord.clear(); // a new word every keystroke
        compose::onTextChanged(h);
    }
    if (b.host.typing().lastTypedWord != b.words[9]) st.SkipWithError("the word was not looked up");
}
BENCHMARK(checkWhileTyping)->Unit(benchmark::kMicrosecond);

} // namespace
