#include "shell/text_box_module.h"

#include "core/files.h"
#include "core/text.h"

namespace ks::shell {

using namespace model;
using platform::Icon;

namespace {
constexpr std::size_t kImportLineWidth = 511;
constexpr std::size_t kBoxLineWidth = 250;
constexpr int kSelectAllEnd = 20000;
} // namespace

TextBoxModule::TextBoxModule(model::Session& session, packets::MessageView& view)
    : session_(session), view_(view) {
    bindCommands();
}

void TextBoxModule::bindCommands() {
    auto& commands = session_.commands;
    auto& box = session_.editBox();
    commands.bind(cmd::kCut, [&box] { box.cut(); });
    commands.bind(cmd::kCopy, [&box] { box.copy(); });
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

std::string TextBoxModule::textFilePattern() const {
    return core::joinPath(session_.startDirectory, session_.config.text(cfg::kTextFileMask));
}

void TextBoxModule::importText() {
    auto chosen = session_.ui().openFile("Import Text", textFilePattern());
    if (!chosen) return;
    session_.editBox().hide();
    if (!loadTextFile(*chosen)) session_.message("\r\nCannot read\r\n" + *chosen, Icon::Stop);
    auto slash = chosen->find_last_of('/');
    auto name = chosen->substr(slash == std::string::npos ? 0 : slash + 1);
    auto dot = chosen->find('.', chosen->size() - name.size());
    session_.config.setText(cfg::kTextFileMask,
                            dot == std::string::npos ? "*" : "*" + chosen->substr(dot));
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
    while (auto line = reader.next(kImportLineWidth)) {
        std::size_t bar =
            line->size() > kBoxLineWidth ? line->find('|', line->size() / 2) : std::string::npos;
        if (bar == std::string::npos) {
            // A long line without a '|' after its middle stays whole.
            text += *line + "\r\n";
        } else {
            // A long picture command line stays two command lines.
            text += line->substr(0, bar) + "\r\n!" + line->substr(bar) + "\r\n";
        }
    }
    session_.editBox().replaceSelection(text);
    return true;
}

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
