#include "packets/packet_module.h"

#include "packets/packet_info.h"
#include "packets/text_files.h"

namespace ks::packets {

using namespace model;

PacketModule::PacketModule(model::Session& session, CurrentFolder& folder, MessageView& view,
                           formats::BbsState& bbs, ReplyExportModule& replies,
                           const PacketFormats& formats)
    : session_(session), folder_(folder), view_(view), bbs_(bbs), replies_(replies),
      formats_(formats) {
    bindCommands();
}

WorkflowContext PacketModule::context() const {
    const auto& s = session_.services;
    return {s.ui,
            s.helpViewer,
            s.programs,
            s.aliases,
            s.clock,
            session_.config,
            session_.startDirectory,
            formats_};
}

SlideShowState PacketModule::slideShowState() const {
    // The last value is true when the current folder holds no messages.
    return {view_.slideShowOn(), view_.slideShowSeconds(), folder_.counts().messages == 0};
}

void PacketModule::afterStart() {
    // The instance lock is held: temporaries left now are an earlier run's.
    removeStaleTemporaries(context().dirs());
    auto o = ops();
    startupPacketCheck(workflow_, context(), o);
}

void PacketModule::processPacket() {
    auto o = ops();
    // The namespace is needed: inside the class the plain name finds the member function, which
    // takes no arguments.
    packets::processPacket(workflow_, context(), o);
}

bool PacketModule::openChosenPacket(const PacketChoice& choice) {
    auto o = ops();
    return packets::openChosenPacket(workflow_, context(), o, choice);
}

// The goodbye screen, before the configuration is written.
void PacketModule::beforeSave() {
    if (auto p = findPacketText(session_.config.path(kWorkPath), PacketText::Goodbye))
        showPacketText(*p, true);
}

void PacketModule::afterSave() {
    // The question waits until after the save, while the goodbye text is shown before it.
    auto o = ops();
    exitQuestion(workflow_, context(), o);
}

void PacketModule::onTimer(int timerId) {
    if (timerId != ctl::kMainTimer) return;
    auto o = ops();
    // The slide show state is read anew for each tick, so a changed setting or folder counts from
    // the next tick on.
    packetTick(workflow_, context(), o, slideShowState());
}

void PacketModule::showWindow() {
    session_.window().showWindow();
    session_.window().repaint();
}

void PacketModule::loadDataFiles() {
    // Does nothing until onReadDataFiles has supplied a function.
    if (readDataFiles_) readDataFiles_();
}

bool PacketModule::convert(const PacketFormat& format, const std::string& bbsId) {
    auto converted = format.convert({session_.config.path(kWorkPath), session_.startDirectory,
                                     bbsId, session_.config, session_.ui()});
    if (!converted) return false;
    bbs_.setBbsId(*converted);
    return true;
}

std::vector<NamedBulletin> PacketModule::namedBulletins() const {
    std::vector<NamedBulletin> named;
    for (const auto* format : formats_.all()) {
        auto more = format->namedBulletins(session_.config.path(kWorkPath));
        named.insert(named.end(), more.begin(), more.end());
    }
    return named;
}

void PacketModule::showPacketText(const std::string& path, bool refresh) {
    // The view takes directory and name separately. Without a slash find_last_of gives npos, and
    // adding 1 wraps to 0, so the whole string is the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // On failure the user is told and the return comes before the view is reset or refreshed.
    if (!view_.showTextFile(session_.config.path(kWorkPath), name)) {
        session_.message("\r\nCannot read\r\n" + path, platform::Icon::Stop);
        return;
    }
    if (refresh) {
        view_.resetTextView();
        view_.refreshView();
    }
}

void PacketModule::bindCommands() {
    auto& commands = session_.commands;
    commands.bind(cmd::kOpenPacket, [this] {
        auto o = ops();
        openPacketCommand(workflow_, context(), o);
    });
    commands.bindButton(ctl::kButtonQwk, [this] { session_.commands.dispatch(cmd::kOpenPacket); });
    commands.bind(cmd::kClosePacket, [this] {
        auto o = ops();
        (void)closePacket(workflow_, context(), o); // a failure is told there
    });
    commands.bind(cmd::kPacketInfo, [this] {
        session_.playSound(kPacketInfoSound);
        showPacketInfo(session_.ui(), session_.config, session_.config.path(kWorkPath));
    });
    struct TextCommand {
        int id;
        PacketText which;
    };
    static const TextCommand kTexts[] = {{cmd::kWelcome, PacketText::Welcome},
                                         {cmd::kNews, PacketText::News},
                                         {cmd::kNewFiles, PacketText::NewFiles},
                                         {cmd::kGoodbye, PacketText::Goodbye}};
    for (const auto& t : kTexts) {
        auto which = t.which;
        commands.bind(t.id, [this, which] {
            if (auto p = findPacketText(session_.config.path(kWorkPath), which))
                showPacketText(*p, true);
        });
    }
    commands.bind(cmd::kBulletins, [this] {
        session_.playSound(kBulletinsSound);
        if (auto p = chooseBulletin(
                session_.ui(), session_.services.helpViewer, session_.config.path(kWorkPath),
                {session_.lists.confNumbers, session_.lists.confNames}, namedBulletins()))
            showPacketText(*p, true); // painted now, not at the next resize
    });
}

} // namespace ks::packets
