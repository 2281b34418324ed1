/*
 * Runs the database, routing, packing and overview dialogs behind the main window's commands, and
 * routes a packet. Each dialog runs to its end first, and what it reports, such as an opened
 * database or chosen destinations, is applied to the current folder or the route list afterwards.
 * One route list serves the router dialog, the questions asked before routing and the run itself,
 * so a destination learned in one is there for the next.
 */
#include "databases/databases_module.h"

#include "databases/database_manager.h"
#include "databases/folder_list.h"
#include "databases/new_routes_dialog.h"
#include "databases/pack_dialog.h"
#include "databases/router.h"
#include "databases/routing.h"

namespace ks::databases {

using platform::Icon;

// The bound lambdas capture this, so the module must stay at one address and outlive the dispatch
// of these commands.
DatabasesModule::DatabasesModule(model::Session& session, packets::CurrentFolder& folder,
                                 formats::CurrentBbs& bbs, std::function<OverviewColours()> colours)
    : session_(session), folder_(folder), bbs_(bbs), colours_(std::move(colours)) {
    auto& commands = session_.commands;
    commands.bind(model::cmd::kDatabaseManager, [this] { manager(); });
    commands.bindButton(model::ctl::kButtonDb, [this] { manager(); });
    // 502 is also the Last button, which the button map keeps apart.
    commands.bind(model::cmd::kRoute, [this] { router(); });
    commands.bind(model::cmd::kPack, [this] { pack(); });
    commands.bind(model::cmd::kOverview, [this] { overview(); });
    routes_.load(session_.startDirectory);
}

void DatabasesModule::manager() {
    session_.playSound(manager::kManagerSound);
    DatabaseManagerDialog dialog(session_, folder_, bbs_, notice_);
    databaseDialog().run(session_.ui(), dialog);
    if (dialog.opened()) showOpenedFolder(session_, folder_);
}

void DatabasesModule::router() {
    session_.playSound(router::kRouterSound);
    RouterDialog dialog(session_, routes_);
    routerDialog().run(session_.ui(), dialog);
}

void DatabasesModule::pack() {
    session_.playSound(pack::kPackSound);
    PackDialog dialog(session_, folder_);
    packDialog().run(session_.ui(), dialog);
    // A folder emptied by packing has no message to load, hence the count test. When another
    // database was packed, the message on display is left as it is.
    if (dialog.packedCurrent() && folder_.counts().messages > 0) folder_.loadMessage();
}

void DatabasesModule::overview() {
    session_.playSound(overview::kOverviewSound);
    OverviewDialog dialog(session_, colours_());
    overviewDialog().run(session_.ui(), dialog);
    if (dialog.opened().empty()) return;
    // The folder has to be switched first: showOpenedFolder() reads the counts and pick position
    // of whichever folder is current.
    openDatabase(session_, folder_, dialog.opened());
    showOpenedFolder(session_, folder_);
}

std::optional<std::string> DatabasesModule::askRoute(const std::string& key) {
    RouterDialog dialog(session_, routes_, key);
    if (routerDialog().run(session_.ui(), dialog) != platform::kOkId) return std::nullopt;
    return dialog.result();
}

// One question for every pair of the packet without a route, before the run.
void DatabasesModule::askNewRoutes(const RoutingInput& input) {
    // With no unrouted pair the dialog is never raised, so a packet of known conferences goes
    // straight to the run.
    auto keys = newRouteKeys(input, routes_);
    if (keys.empty()) return;
    NewRoutesDialog dialog(session_, keys);
    newRoutesDialog().run(session_.ui(), dialog);
    // The dialog's end code is ignored on purpose: Skip has already set each destination to INBOX,
    // and that is learned as a route like any other choice.
    for (const auto& [key, destination] : dialog.routes())
        routes_.learn(key, destination);
    // A failed save is shown but does not stop the routing; the routes just learned stay in memory
    // for this run.
    if (auto saved = routes_.save(session_.startDirectory); !saved)
        session_.message("\r\n" + saved.message(), Icon::Stop);
}

bool DatabasesModule::routePacket() {
    RoutingInput input{session_.config.path(model::kWorkPath),
                       session_.startDirectory,
                       bbs_.bbsId(),
                       session_.config.packetInfo(model::kUserName),
                       {session_.lists.confNumbers, session_.lists.confNames},
                       session_.config.flag(model::cfg::kRoutePersonalMail)};
    // Must come before the first step of the run, which works from the same routes_.
    askNewRoutes(input);
    RoutingRun run(
        input, routes_, [this](const std::string& key) { return askRoute(key); },
        [this](const std::string& text) { session_.message(text, Icon::Stop); });
    packets::ProgressDialog progress(run, routingProgressTexts());
    session_.ui().runDialog(packets::progressTemplate(), progress);
    // Whatever ended the dialog, the run is completed.
    while (run.step()) {
    }
    // Asked after the last step, so that a database created late in the run still updates both
    // lists.
    if (run.createdDatabase()) {
        rebuildDatabaseList(session_);
        folder_.fillFolderList();
    }
    return run.completed();
}

} // namespace ks::databases
