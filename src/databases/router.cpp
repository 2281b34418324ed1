/*
 * Shows the learned routes and lets the user change them, or asks for the destination of one new
 * key. pending_ separates the two uses: without it, a newly chosen destination goes into routes_
 * and is saved at once; with it, routes_ is left alone and the choice is handed back through
 * result(). Choosing a key selects its destination in the second list, so both lists must be
 * filled before the first selection. The two routing switches are stored only by accept.
 */
#include "databases/router.h"

#include "core/text.h"
#include "databases/folder_list.h"
#include "folders/database_list.h"

namespace ks::databases {

namespace {

using namespace router;
using platform::ControlKind;
using platform::Icon;

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t{"ROUTER", "Mail Router", 420, 236};
    t.controls = {
        {-1, ControlKind::Frame, "From: BBS - Conference", {10, 8, 400, 56}},
        {kKeys, ControlKind::ComboBox, "", {20, 28, 380, 200}, platform::kSorted},
        {-1, ControlKind::Frame, "To: Database", {10, 72, 400, 56}},
        {kDestinations, ControlKind::ComboBox, "", {20, 92, 380, 200}, platform::kSorted},
        {kEnable, ControlKind::CheckBox, "Enable Routing", {20, 140, 180, 22}},
        {kPersonal, ControlKind::CheckBox, "Route Personal Mail ", {210, 140, 190, 22}},
        platform::okButton({10, 190, 90, 32}),
        platform::cancelButton({110, 190, 90, 32}),
        {kNewDb, ControlKind::Button, "New DB", {210, 190, 90, 32}},
        platform::helpButton({310, 190, 90, 32}),
    };
    return t;
}

} // namespace

const model::DialogResource& routerDialog() {
    // Built on the first call and kept from then on, so the reference given to ResourceDialog
    // stays valid.
    static const model::DialogResource r{
        buildTemplate(),
        {
            "Major new feature. The router lets you route the mail of opened packets",
            "to the databases of your choice, on a per-conference basis.",
            "Once a bbs/conference is learned, it will not ask again.",
            "You may route instead to the regular inbox, or uncheck Enable Routing",
            "to turn routing off completely. The guide tells more: Help below, or F1.",
        },
        "router.html"};
    return r;
}

// Builds the key of the conference selected in the main window, so the dialog can open on its
// route.
std::string RouterDialog::menuKey() const {
    auto& runs = session_.window().list(model::ctl::kConferenceCombo);
    // With no conference selected the key has only its BBS part, and the prefix search in onInit
    // can still land on a key of that BBS.
    if (runs.selected() == core::StringList::kNone)
        return routeKey(session_.config.text(model::cfg::kBbsId), "");
    std::string run(runs.get(runs.selected()));
    // Keeps the part before the first " : ", so "General Chat - 3 : 5" gives "General Chat - 3".
    // Without a separator, find returns npos and substr keeps the whole line.
    return routeKey(session_.config.text(model::cfg::kBbsId), run.substr(0, run.find(" : ")));
}

// The pairs of the open packet not learned yet, so their routes can be set
// before the packet is routed.
void RouterDialog::addOpenPacketKeys(core::StringList& keys) const {
    // Only an open inbox has packet conferences to offer; for other folders the list shows just
    // the learned keys.
    if (session_.config.folderKind() != model::FolderKind::Inbox) return;
    const auto& runs = session_.window().list(model::ctl::kConferenceCombo);
    const std::string bbsId = session_.config.text(model::cfg::kBbsId);
    for (int i = 0; i < runs.count(); ++i) {
        std::string run(runs.get(i));
        std::string key = routeKey(bbsId, run.substr(0, run.find(" : ")));
        // Skips keys that have a route, which onInit has listed already, and conferences that
        // occur more than once in the main window's list.
        if (!routes_.destination(key) && keys.findExact(key) == core::StringList::kNone)
            keys.add(key);
    }
}

// An empty string means that no key is selected; destinationChosen relies on this to store
// nothing.
std::string RouterDialog::selectedKey(platform::DialogHost& host) const {
    auto& keys = host.list(kKeys);
    if (keys.selected() == core::StringList::kNone) return {};
    return std::string(keys.get(keys.selected()));
}

RouterDialog::RouterDialog(model::Session& session, RouteList& routes,
                           std::optional<std::string> pendingKey)
    : ResourceDialog(routerDialog(), session), session_(session), routes_(routes),
      pending_(std::move(pendingKey)) {
    on(kKeys, SelChange, &RouterDialog::keyChosen);
    on(kDestinations, SelChange, &RouterDialog::destinationChosen);
    on(kNewDb, Clicked, &RouterDialog::newDatabase);
    // OK has its own handler, which must end the dialog itself.
    on(platform::kOkId, Clicked, &RouterDialog::accept);
}

void RouterDialog::onInit(platform::DialogHost& host) {
    auto& keys = host.list(kKeys);
    keys.clear();
    for (const auto& key : routes_.keys())
        keys.add(key);
    auto& destinations = host.list(kDestinations);
    if (pending_) {
        // The result of loading is ignored: even with no databases listed, the inbox added below
        // remains as a choice.
        destinations.clear();
        (void)folders::loadDatabaseList(session_.startDirectory, destinations);
    } else {
        addOpenPacketKeys(keys);
        fillDatabaseList(session_, destinations);
    }
    // Added after the list is filled, in both uses, because the inbox is a destination but not a
    // database.
    destinations.add(kInboxDestination);

    if (pending_) {
        // The list is sorted, so the key's place is taken from what add returns and not assumed to
        // be the end.
        keys.select(keys.add(*pending_));
        // The inbox is preselected, so OK without another choice returns "INBOX", which means the
        // mail is copied nowhere.
        destinations.select(destinations.findExact(kInboxDestination));
    } else {
        keys.select(keys.findPrefix(menuKey()));
        if (auto destination = routes_.destination(selectedKey(host))) {
            // The lines of the database list are padded, so the trimmed name is looked up as a
            // prefix and not as a whole line.
            int found = destinations.findPrefix(core::rightTrim(*destination));
            if (found == core::StringList::kNone)
                session_.message("The database '" + *destination +
                                     "' was not found. Create a new one, " +
                                     "or select the correct database.",
                                 Icon::Stop);
            else
                destinations.select(found);
        }
    }
    host.setChecked(kEnable, session_.config.flag(model::cfg::kRoutingEnabled));
    host.setChecked(kPersonal, session_.config.flag(model::cfg::kRoutePersonalMail));
}

void RouterDialog::keyChosen(platform::DialogHost& host) {
    auto destination = routes_.destination(selectedKey(host));
    // A key from the open packet may have no route yet; the destination list then keeps its
    // present selection.
    if (!destination) return;
    auto& destinations = host.list(kDestinations);
    int found = destinations.findPrefix(core::rightTrim(*destination));
    // The route itself stays as it is; the user is only told to pick or create a database.
    if (found == core::StringList::kNone)
        session_.message("The database: \r\n" + *destination +
                             "\r\nwas not found. Please select\r\nor create a new one!",
                         Icon::Stop);
    else
        destinations.select(found);
}

void RouterDialog::destinationChosen(platform::DialogHost& host) {
    auto& destinations = host.list(kDestinations);
    std::string key = selectedKey(host);
    // With a pending key the choice is left to accept and the caller. Without a key or a
    // destination there is no pair to store.
    if (pending_ || key.empty() || destinations.selected() == core::StringList::kNone) return;
    // The change holds even when the dialog is cancelled.
    std::string destination = core::rightTrim(destinations.get(destinations.selected()));
    // setDestination fails for a key that is not in the list yet, such as one from the open
    // packet, and the pair is then learned as a new entry.
    if (!routes_.setDestination(key, destination)) routes_.learn(key, destination);
    // A failed save is reported, but the changed route stays in memory.
    if (auto saved = routes_.save(session_.startDirectory); !saved)
        session_.message("\r\n" + saved.message(), Icon::Stop);
}

void RouterDialog::newDatabase(platform::DialogHost& host) {
    (void)addNewDatabase(session_, host.list(kDestinations));
}

// Unlike the routes, the two switches change only on OK.
void RouterDialog::accept(platform::DialogHost& host) {
    session_.config.setFlag(model::cfg::kRoutingEnabled, host.checked(kEnable));
    session_.config.setFlag(model::cfg::kRoutePersonalMail, host.checked(kPersonal));
    auto& destinations = host.list(kDestinations);
    // With nothing selected, result_ stays empty, which the caller can tell apart from "INBOX".
    if (destinations.selected() != core::StringList::kNone)
        result_ = core::rightTrim(destinations.get(destinations.selected()));
    host.end(platform::kOkId);
}

} // namespace ks::databases
