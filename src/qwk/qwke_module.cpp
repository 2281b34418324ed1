#include "qwk/qwke_module.h"

#include <filesystem>
#include <system_error>

#include "core/files.h"
#include "folders/folder_files.h"
#include "formats/bbs_info.h"
#include "formats/message_record.h"
#include "qwk/conference_select.h"

namespace ks::qwk {

using namespace model;

namespace {

// The changes go out in a REP, which the Outbox/Rep manager makes from an
// outbox file: one with no messages yet is made for them (the doors take no
// REP without its message file). False when it could not be made.
bool outboxWaits(const std::string& startDir, const std::string& bbsId) {
    const std::string dir = folders::outboxDirectory(startDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return folders::createFolderFile(dir, bbsId + std::string(folders::kOutboxExtension), bbsId) !=
           folders::CreateFileResult::Failed;
}

} // namespace

QwkeModule::QwkeModule(model::Session& session, const formats::CurrentBbs& bbs,
                       packets::CurrentFolder& folder)
    : session_(session), bbs_(bbs), folder_(folder) {
    session_.commands.bind(cmd::kConfSelect, [this] { selectConferences(); });
    session_.commands.bindAvailability(cmd::kConfSelect, [this] {
        return core::findExisting(session_.config.path(kWorkPath), kToReaderFileName).has_value();
    });
}

void QwkeModule::started() {
    auto& commands = session_.commands;
    auto guard = [this](CommandMap::Action action) -> CommandMap::Action {
        if (!action) return action;
        return [this, action] {
            if (!refusesMessages()) action();
        };
    };
    for (int id : {cmd::kNew, cmd::kReply})
        commands.bind(id, guard(commands.action(id)));
    for (int id : {ctl::kButtonNew, ctl::kButtonReply})
        commands.bindButton(id, guard(commands.buttonAction(id)));
}

bool QwkeModule::refusesMessages() {
    // The packet's own messages: those of the INBOX.
    if (!folder_.inboxIsCurrent()) return false;
    const auto toReader = readToReader(session_.config.path(kWorkPath));
    if (!toReader) return false;
    const QwkeArea* area = toReader->area(folder_.message().conference);
    if (!area || !area->readOnly()) return false;
    session_.message(std::string(kNoMessagesHereText), platform::Icon::Exclamation);
    return true;
}

void QwkeModule::selectConferences() {
    // Grayed for other packets: nothing to do, nothing to say.
    const auto toReader = readToReader(session_.config.path(kWorkPath));
    if (!toReader) return;
    const std::string bbsId = bbs_.bbsId();
    if (!formats::isPlainBbsId(bbsId)) {
        session_.message(std::string(kNoBbsIdText), platform::Icon::Information);
        return;
    }
    const formats::ConferenceLists lists{session_.lists.confNumbers, session_.lists.confNames};
    // Whole: the list has room for the long names of QWKE.
    auto names = [&lists](int conference) {
        const int at = formats::findConference(conference, lists.numbers);
        return at == core::StringList::kNone ? std::to_string(conference)
                                             : std::string(lists.names.get(at));
    };
    const std::string& start = session_.startDirectory;
    ConferenceSelectDialog logic(conferenceStates(*toReader, waitingChanges(start, bbsId), names),
                                 session_.ui(), session_.services.helpViewer);
    if (conferenceSelectDialog().run(session_.ui(), logic) != platform::kOkId) return;
    const auto changes = changesFrom(*toReader, logic.states());
    if (auto kept = keepChanges(start, bbsId, changes); !kept) {
        session_.message("\r\n" + kept.message(), platform::Icon::Stop);
        return;
    }
    if (!changes.empty() && !outboxWaits(start, bbsId))
        session_.message("\r\nCannot write\r\n" +
                             folders::outboxFilePath(start, bbsId).value_or(bbsId),
                         platform::Icon::Stop);
}

} // namespace ks::qwk
