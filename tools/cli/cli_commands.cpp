/*
 * Carries out one command line: runCommandLine picks a command by its first word and hands it the
 * remaining words. A command with options takes them out of a copy of those words first, so that
 * what is left can be checked by count and read by position. Commands that read mail open an
 * Input, whose destructor clears up an unpacked archive; list, show and search walk it through
 * eachMessage, which gives all three the same numbering. Results go to out and complaints to err,
 * and the returned status tells done, nothing and failed apart.
 */
#include "cli/cli_commands.h"

#include <filesystem>
#include <map>

#include "archive/archive_io.h"
#include "cli/cli_input.h"
#include "core/cp437.h"
#include "core/files.h"
#include "core/save_file.h"
#include "core/string_list.h"
#include "core/text.h"
#include "databases/routes.h"
#include "databases/routing.h"
#include "databases/search.h"
#include "folders/export_record.h"
#include "folders/folder_files.h"
#include "formats/bbs_info.h"
#include "formats/kludges.h"
#include "formats/utf8_body.h"
#include "model/config.h"
#include "packets/quick_index.h"
#include "packets/reply_headers.h"

namespace ks::cli {

// Printed to out for help and to err by usageError. The statuses it promises are the values of
// kDone, kNothing and kFailed, so a change to either must be made in both.
const char* const kUsage =
    "usage: kestrelon-cli COMMAND ...\n"
    "  list PACKET|DB                     the index lines, numbered\n"
    "  show PACKET|DB N                   message N as mail text\n"
    "  search PACKET|DB TEXT              messages whose body holds TEXT\n"
    "         [--from T] [--to T] [--subject T] [--and]   or whose fields do\n"
    "  export PACKET|DB --format mbox|maildir|html DEST\n"
    "  route PACKET --home DIR            route the packet into DIR's databases\n"
    "  rep --home DIR BBSID               pack DIR's outbox of BBSID into its REP\n"
    "PACKET is a packet archive (a reply packet too), a directory holding one\n"
    "unpacked, or its MESSAGES.DAT; DB is a database or outbox file. Exit status: 0 done,\n"
    "1 nothing found or to do, 2 failed.\n";

namespace {

// The record walk every reading command shares: each sound message with its
// 1-based position among them.
template <class Visit> void eachMessage(const exports::ExportSource& source, Visit&& visit) {
    folders::FolderReader reader(source.folderFile);
    folders::FolderReader::Block name;
    // The name record stands before the messages and has to be read first; without one the walk
    // ends before any visit, and the caller finds its count still at zero.
    if (!reader.readNameRecord(name)) return;
    int position = 0;
    for (auto step = reader.next(); step != folders::FolderReader::Step::End;
         step = reader.next()) {
        // Other steps are passed over without using up a number: if the second of three steps is
        // no message, the third is visited as position 2.
        if (step != folders::FolderReader::Step::Message) continue;
        // The view handed to visit holds for that call only; a visitor must copy what it wants to
        // keep.
        const auto body = reader.body();
        if (!visit(++position, reader, std::string_view(body.data(), body.size()))) return;
    }
}

// The index line of a message in UTF-8, with the whole texts the packet gives.
std::string listLine(const exports::ExportSource& source, const folders::FolderReader& record,
                     std::string_view body) {
    const formats::LongHeader* dat = nullptr;
    if (auto it = source.context.longHeaders.find(record.offset());
        it != source.context.longHeaders.end())
        dat = &it->second;
    // The index line is the program's own, in CP437; HEADERS.DAT values as
    // written are UTF-8 or CP437.
    formats::LongHeader cp437;
    if (dat)
        for (auto field :
             {&formats::LongHeader::from, &formats::LongHeader::to, &formats::LongHeader::subject})
            cp437.*field = formats::readableText(dat->*field);
    const formats::LongHeader whole =
        formats::wholeFields(dat ? &cp437 : nullptr, body, record.header());
    return core::cp437ToUtf8(packets::indexLine(record.header(), whole));
}

std::optional<Input> openInput(const std::string& path, std::ostream& err) {
    std::string error;
    auto input = Input::open(path, error);
    if (!input) err << "kestrelon-cli: " << error << "\n";
    return input;
}

// The value after an option ("--home DIR"), taken out of args.
std::optional<std::string> takeOption(Args& args, std::string_view name) {
    // The bound wants a word after the option. In "route P --home" the last word is therefore not
    // taken, two words remain where one is wanted, and the command ends in its usage error.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) {
            std::string value = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i),
                       args.begin() + static_cast<long>(i) + 2);
            return value;
        }
    return std::nullopt;
}

// Removes the first occurrence only; a repeated flag stays in args and then trips the caller's
// count check.
bool takeFlag(Args& args, std::string_view name) {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == name) {
            args.erase(args.begin() + static_cast<long>(i));
            return true;
        }
    return false;
}

int usageError(std::ostream& err, std::string_view what) {
    err << "kestrelon-cli: " << what << "\n" << kUsage;
    return kFailed;
}

} // namespace

int listCommand(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return usageError(err, "list takes PACKET|DB");
    auto input = openInput(args[0], err);
    if (!input) return kFailed;
    int count = 0;
    eachMessage(input->source(), [&](int position, const auto& record, std::string_view body) {
        out << position << '\t' << listLine(input->source(), record, body) << '\n';
        count = position;
        return true;
    });
    if (count == 0) err << "kestrelon-cli: no messages\n";
    return count ? kDone : kNothing;
}

int showCommand(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return usageError(err, "show takes PACKET|DB N");
    const std::string& n = args[1];
    // Nine digits at most keep the value inside an int: 999999999 is below 2147483647. A 0 gets
    // through but equals no position, so it ends as a message not found.
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 9)
        return usageError(err, "N is a message number from 1");
    const int wanted = static_cast<int>(core::leadingInt(n));
    auto input = openInput(args[0], err);
    if (!input) return kFailed;
    bool shown = false;
    eachMessage(input->source(), [&](int position, const auto& record, std::string_view body) {
        if (position != wanted) return true;
        out << exports::mailText(exports::mailMessageOf(record.header(), body, record.offset(),
                                                        input->source().context));
        shown = true;
        return false;
    });
    if (!shown) err << "kestrelon-cli: no message " << n << "\n";
    return shown ? kDone : kNothing;
}

int searchCommand(const Args& given, std::ostream& out, std::ostream& err) {
    Args args = given;
    databases::SearchCriteria criteria;
    // Converts the value to CP437, the form in which the index line is compared below. An empty
    // value is taken out of args too but leaves the criterion off.
    auto field = [&](std::string_view option, std::string& text, bool& use) {
        if (auto value = takeOption(args, option)) {
            text = core::utf8ToCp437(*value);
            use = !text.empty();
        }
    };
    field("--from", criteria.from, criteria.useFrom);
    field("--to", criteria.to, criteria.useTo);
    field("--subject", criteria.subject, criteria.useSubject);
    criteria.andMode = takeFlag(args, "--and");
    const bool byFields = criteria.useFrom || criteria.useTo || criteria.useSubject;
    // A field search needs the input alone, a body search the text as well: "search P --from Ann"
    // leaves one word, "search P hello" two.
    if (args.size() != (byFields ? 1u : 2u))
        return usageError(err, "search takes PACKET|DB and TEXT, or field options");
    auto input = openInput(args[0], err);
    if (!input) return kFailed;
    // The body text as typed and in CP437, for bodies of either kind.
    const std::string typed = byFields ? std::string() : args[1];
    const databases::BodyMatcher utf8(typed), cp437(core::utf8ToCp437(typed));
    int found = 0;
    eachMessage(input->source(), [&](int position, const auto& record, std::string_view body) {
        const std::string line = listLine(input->source(), record, body);
        // Fields are looked for in the very line that would be printed, turned back into CP437 to
        // agree with the criteria. A body is tried against both forms of the text, and one match
        // is enough.
        const bool hit = byFields ? databases::fieldMatch(core::utf8ToCp437(line), criteria)
                                  : utf8.matches(body) || cp437.matches(body);
        if (hit) {
            out << position << '\t' << line << '\n';
            ++found;
        }
        return true;
    });
    if (found == 0) err << "kestrelon-cli: no messages found\n";
    return found ? kDone : kNothing;
}

int exportCommand(const Args& given, std::ostream& out, std::ostream& err) {
    Args args = given;
    const auto format = takeOption(args, "--format");
    if (!format || args.size() != 2)
        return usageError(err, "export takes PACKET|DB --format F DEST");
    static const std::map<std::string, exports::ExportFormat> kFormats{
        {"mbox", exports::ExportFormat::Mbox},
        {"maildir", exports::ExportFormat::Maildir},
        {"html", exports::ExportFormat::Html}};
    // Lowered by hand for ASCII letters only, so the locale has no say: "MBOX" becomes "mbox", a
    // key of the map.
    std::string lower = *format;
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const auto chosen = kFormats.find(lower);
    if (chosen == kFormats.end()) return usageError(err, "the format is mbox, maildir or html");
    auto input = openInput(args[0], err);
    if (!input) return kFailed;
    exports::ExportRun run(input->source(), {}, exports::makeWriter(chosen->second, args[1]));
    // Each call works through a further batch until there is no more to do or the run has failed;
    // the status has to be asked afterwards to tell which.
    while (run.stepRecords(1000)) {
    }
    if (run.status() != exports::ExportRun::Status::Done) {
        err << "kestrelon-cli: " << run.failure() << "\n";
        return kFailed;
    }
    out << run.exported() << (run.exported() == 1 ? " message" : " messages") << " exported to "
        << args[1] << "\n";
    return run.exported() ? kDone : kNothing;
}

int routeCommand(const Args& given, std::ostream& out, std::ostream& err) {
    Args args = given;
    const auto home = takeOption(args, "--home");
    if (!home || args.size() != 1) return usageError(err, "route takes PACKET --home DIR");
    auto input = openInput(args[0], err);
    if (!input) return kFailed;
    // Routing works on the files of a packet directory, CONTROL.DAT among them, so a database or
    // outbox file is turned away here.
    if (!input->isPacket()) return usageError(err, "route takes a packet, not a folder file");
    auto config = std::make_unique<model::ConfigRecord>();
    (void)model::loadConfiguration(*config, *home);
    core::StringList numbers(false), names(false);
    // Has to come before routing is built, which takes the user name from config and is given both
    // lists.
    if (!formats::readControlFile(input->workDir(), *config, {numbers, names})) {
        err << "kestrelon-cli: " << args[0] << ": no CONTROL.DAT\n";
        return kFailed;
    }
    databases::RouteList routes;
    routes.load(*home);
    databases::RoutingInput routing{input->workDir(),
                                    *home,
                                    input->source().context.bbsId,
                                    config->packetInfo(model::kUserName),
                                    {numbers, names},
                                    config->flag(model::cfg::kRoutePersonalMail)};
    bool failed = false;
    // A pair not routed yet is not asked about: its messages stay.
    databases::RoutingRun run(
        routing, routes,
        [&err](const std::string& key) -> std::optional<std::string> {
            err << "kestrelon-cli: no route for " << core::cp437ToUtf8(key) << "\n";
            return std::nullopt;
        },
        [&](const std::string& text) {
            // Noted for the exit status without ending the loop: five messages routed and one
            // fault reported still give kFailed.
            failed = true;
            err << "kestrelon-cli: " << core::cp437ToUtf8(core::oneLine(text)) << "\n";
        });
    while (run.step()) {
    }
    out << run.firstCount() << " routed, " << run.secondCount() << " not routed\n";
    if (failed || !run.completed()) return kFailed;
    return run.firstCount() ? kDone : kNothing;
}

int repCommand(const Args& given, std::ostream& out, std::ostream& err) {
    Args args = given;
    const auto home = takeOption(args, "--home");
    if (!home || args.size() != 1) return usageError(err, "rep takes --home DIR BBSID");
    const std::string& bbsId = args[0];
    // Checked before the name goes into the outbox path and the packet's file name.
    if (!formats::isPlainBbsId(bbsId)) return usageError(err, "BBSID is no BBS ID");
    auto outbox = folders::outboxFilePath(*home, bbsId);
    const auto size = outbox ? core::fileSize(*outbox) : std::nullopt;
    // A file no longer than its name record holds no message. Like a missing outbox, it ends as
    // kNothing before anything is written.
    if (!size || *size <= folders::kNameRecordSize) {
        err << "kestrelon-cli: Nothing to export.\n";
        return kNothing;
    }
    auto config = std::make_unique<model::ConfigRecord>();
    (void)model::loadConfiguration(*config, *home);
    (void)model::loadPaths(*config, *home);
    core::StringList numbers(false), names(false);
    std::string id = bbsId;
    (void)formats::readBbsInformation(*home, id, *config, {numbers, names});
    // Needs the user name, so the configuration and the BBS information are read before it.
    auto files = packets::replyFiles(*outbox, config->packetInfo(model::kUserName));
    if (!files) {
        err << "kestrelon-cli: " << *outbox << ": cannot be read\n";
        return kFailed;
    }
    // The outbox file itself is packed unless replyFiles gave message bytes of its own; then the
    // first member is the file those are saved to.
    std::vector<std::string> members{*outbox};
    if (!files->messages.empty()) {
        members[0] = packets::replyMessagesPath(*home, bbsId);
        std::filesystem::create_directories(std::filesystem::path(members[0]).parent_path());
        if (auto saved = core::saveFile(members[0], files->messages); !saved) {
            err << "kestrelon-cli: " << saved.message() << "\n";
            return kFailed;
        }
    }
    if (!files->headers.empty()) {
        // Exactly one member is there before this, so the headers path becomes members[1], which
        // the lines below rely on.
        members.push_back(packets::replyHeadersPath(*home, bbsId));
        std::filesystem::create_directories(std::filesystem::path(members[1]).parent_path());
        if (auto saved = core::saveFile(members[1], files->headers); !saved) {
            err << "kestrelon-cli: " << saved.message() << "\n";
            return kFailed;
        }
    }
    std::string repDir = config->path(model::kRepPath);
    if (repDir.empty()) repDir = *home + "/REP";
    if (!std::filesystem::path(repDir).is_absolute()) repDir = *home + "/" + repDir;
    std::error_code ec;
    std::filesystem::create_directories(repDir, ec);
    const std::string packet = repDir + "/" + bbsId + ".REP";
    std::string error;
    if (!archive::packFiles(packet, members, error)) {
        err << "kestrelon-cli: " << packet << ": " << error << "\n";
        return kFailed;
    }
    // Kept in the outbox's export record, as the Outbox/Rep Manager keeps it.
    static const platform::SystemClock clock;
    // Reached only after the packet was written, so a failed pack leaves the export record as it
    // was. Each message gets the packet's bare name, such as KNEST.REP, and the time.
    auto messages = folders::readOutboxMessages(*outbox);
    for (auto& m : messages)
        m.exported = folders::stampAt(clock.now(), bbsId + ".REP");
    // The packet already exists here, so a record that cannot be saved is reported but does not
    // change the status.
    if (auto saved = folders::saveExportRecord(*outbox, messages); !saved)
        err << "kestrelon-cli: " << saved.message() << "\n";
    out << packet << "\n";
    return kDone;
}

int runCommandLine(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usageError(err, "no command");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << kUsage;
        return kDone;
    }
    // The commands share one signature so that a table can hold them; a new one needs an entry
    // here and its lines in kUsage.
    static const std::map<std::string, int (*)(const Args&, std::ostream&, std::ostream&)>
        kCommands{{"list", listCommand},     {"show", showCommand},   {"search", searchCommand},
                  {"export", exportCommand}, {"route", routeCommand}, {"rep", repCommand}};
    const auto command = kCommands.find(args[0]);
    if (command == kCommands.end()) return usageError(err, "unknown command " + args[0]);
    // The command word is left off, so a command finds its own first word at args[0].
    return command->second(Args(args.begin() + 1, args.end()), out, err);
}

} // namespace ks::cli
