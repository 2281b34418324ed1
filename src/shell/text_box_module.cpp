#include "shell/text_box_module.h"

#include <limits>
#include <string_view>

#include "core/files.h"
#include "core/text.h"

namespace ks::shell {

using namespace model;
using platform::Icon;

namespace {
constexpr std::size_t kBoxLineWidth = 250;
constexpr int kSelectAllEnd = 20000;

// What of a long file line is still to place: the rest of the line, with a
// "!" before it once it was cut at a '|' (it goes on as a command line).
struct LineRest {
    std::string_view text;
    bool command = false;

    std::size_t size() const { return text.size() + (command ? 1 : 0); }
    char front() const { return command ? '!' : text.front(); }
    // The first n characters as a box line, and the rest from n on.
    std::string take(std::size_t n, bool restIsCommand) {
        const std::size_t own = n - (command ? 1 : 0);
        std::string line = (command ? "!" : "") + std::string(text.substr(0, own));
        text.remove_prefix(own);
        command = restIsCommand;
        return line;
    }
    // The last c within the first n + 1 characters at or after from, or npos.
    std::size_t lastWithin(char c, std::size_t from, std::size_t n) const {
        const std::size_t shift = command ? 1 : 0;
        const std::size_t at = text.substr(0, n + 1 - shift).rfind(c);
        return at == std::string_view::npos || at + shift < from ? std::string_view::npos
                                                                 : at + shift;
    }
    // The first c at or after from within the first n + 1 characters, or npos.
    std::size_t firstWithin(char c, std::size_t from, std::size_t n) const {
        const std::size_t shift = command ? 1 : 0;
        if (from < shift || from > n) return std::string_view::npos;
        const std::size_t at = text.substr(0, n + 1 - shift).find(c, from - shift);
        return at == std::string_view::npos ? at : at + shift;
    }
};

// Where a line longer than a box line is cut: at the first '|' from its
// middle (a picture command line stays two command lines), for a picture
// line ('!' first) with no such '|' in reach at its last '|' that is, else
// after its last space, else at the box line's width.
struct Cut {
    std::size_t at;
    bool atBar;
};
Cut cutOf(const LineRest& rest) {
    constexpr auto npos = std::string_view::npos;
    std::size_t bar = rest.firstWithin('|', rest.size() / 2, kBoxLineWidth);
    if (bar == npos && rest.front() == '!') bar = rest.lastWithin('|', 2, kBoxLineWidth);
    if (bar != npos && bar > 0) return {bar, true};
    const std::size_t space = rest.lastWithin(' ', 0, kBoxLineWidth - 1);
    if (space != npos) return {space + 1, false};
    return {kBoxLineWidth, false};
}

// A file line as box lines of at most 250 characters, every character kept.
void appendBoxLines(std::string& text, std::string_view fileLine) {
    LineRest rest{fileLine};
    while (rest.size() > kBoxLineWidth) {
        const Cut cut = cutOf(rest);
        text += rest.take(cut.at, cut.atBar) + "\r\n";
    }
    text += rest.take(rest.size(), false) + "\r\n";
}
} // namespace

TextBoxModule::TextBoxModule(model::Session& session, packets::MessageView& view)
    : session_(session), view_(view) {
    bindCommands();
}

void TextBoxModule::bindCommands() {
    auto& commands = session_.commands;
    auto& box = session_.editBox();
    commands.bind(cmd::kCut, [&box] { box.cut(); });
    commands.bind(cmd::kCopy, [this] { copy(); });
    commands.bind(cmd::kCopyMessage, [this, &box] { session_.window().copyText(box.text()); });
    commands.bind(cmd::kPaste, [this, &box] {
        box.paste();
        if (session_.config.byte(cfg::kColourTextView) == 1) view_.refreshView();
    });
    commands.bind(cmd::kSelectAll, [&box] {
        box.setSelection(0, kSelectAllEnd);
        box.setFocus();
    });
    commands.bind(cmd::kImportText, [this] { importText(); });
    commands.bind(cmd::kExportText, [this] { exportText(); });
    commands.bind(cmd::kUserEditor, [this] { userEditor(); });
}

void TextBoxModule::copy() {
    auto& box = session_.editBox();
    if (box.isVisible() && box.selectionStart() != box.selectionEnd()) {
        box.copy();
        return;
    }
    // An empty last line of the box is only what follows the last line end.
    int lines = box.lineCount();
    if (lines > 0 && box.lineText(lines - 1).empty()) --lines;
    std::string marked;
    for (int i = 0; i < lines; ++i)
        if (view_.lineMarked(i)) marked += box.lineText(i) + "\r\n";
    session_.window().copyText(marked.empty() ? box.text() : marked);
}

std::string TextBoxModule::textFilePattern() const {
    return core::joinPath(session_.startDirectory, session_.config.text(cfg::kTextFileMask));
}

void TextBoxModule::importText() {
    auto chosen = session_.ui().openFile("Import Text", textFilePattern());
    if (chosen) importFile(*chosen);
}

void TextBoxModule::importFile(const std::string& path) {
    session_.editBox().hide();
    if (!loadTextFile(path)) session_.message("\r\nCannot read\r\n" + path, Icon::Stop);
    auto slash = path.find_last_of('/');
    auto name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    auto dot = path.find('.', path.size() - name.size());
    session_.config.setText(cfg::kTextFileMask,
                            dot == std::string::npos ? "*" : "*" + path.substr(dot));
    // The scroll bar starts at the top with the new text.
    view_.resetTextView();
    view_.refreshView();
}

void TextBoxModule::exportText() {
    auto chosen = session_.ui().saveFile("Export Text", textFilePattern());
    if (!chosen) return;
    if (!saveTextBox(*chosen)) session_.message("\r\nCannot write\r\n" + *chosen, Icon::Stop);
}

bool TextBoxModule::loadTextFile(const std::string& path) {
    core::LineReader reader(path);
    if (!reader.isOpen()) return false;
    BusyScope busy(session_);
    std::string text;
    // Whole lines, however long: the box takes them in pieces.
    while (auto line = reader.next(std::numeric_limits<std::size_t>::max()))
        appendBoxLines(text, *line);
    session_.editBox().replaceSelection(text);
    return true;
}

// Writes the lines as the box divides them, and true means the file was written.
bool TextBoxModule::saveTextBox(const std::string& path) {
    auto& box = session_.editBox();
    std::vector<std::string> lines;
    for (int i = 0; i < box.lineCount(); ++i)
        lines.push_back(box.lineText(i));
    return core::writeLines(path, lines).ok();
}

void TextBoxModule::userEditor() {
    auto& box = session_.editBox();
    const auto& start = session_.startDirectory;
    std::string file = core::joinPath(start, "USEREDIT.TXT");
    if (!saveTextBox(file)) {
        session_.message("\r\nCannot write\r\n" + file, Icon::Stop);
        return;
    }
    auto& programs = session_.services.programs;
    const auto before = core::readFile(file);
    auto argv = platform::editorArgv(session_.config.path(kTextEditorCommand), file,
                                     session_.services.desktop);
    if (argv.empty() || !programs.run(argv, start, {}))
        session_.message("\r\nUser editor failed.", Icon::Stop);
    else if (!programs.waitsForEnd() || core::readFile(file) == before)
        // An editor that handed the file on (xdg-open, a running instance)
        // is still at work: the user says when it is done.
        session_.message("\r\nWait for editor.", Icon::Information);
    box.hide();
    box.setText("");
    if (!loadTextFile(file)) session_.message("\r\nCannot read\r\n" + file, Icon::Stop);
    view_.refreshView();
}

RunMenuModule::RunMenuModule(model::Session& session) : session_(session) {
    for (int id = cmd::kRunFirst; id <= cmd::kRunLast; ++id)
        session_.commands.bind(id, [this, id] { runProgram(id); });
}

void RunMenuModule::runProgram(int item) {
    const auto choice =
        platform::runMenuChoice(item, session_.startDirectory, session_.services.desktop);
    if (choice.argv.empty())
        session_.message("\r\n" + platform::missingProgramText(choice), Icon::Exclamation);
    else if (!session_.services.programs.start(choice.argv, session_.startDirectory))
        session_.message("\r\nCannot start " + choice.argv.front(), Icon::Stop);
}

} // namespace ks::shell
