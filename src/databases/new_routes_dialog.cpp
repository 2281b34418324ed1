/*
 * Collects a destination for each unrouted key in one dialog, holding the choices in memory until
 * the caller reads them through routes(). Line n of the pair list stands for entry n of routes_,
 * and this shared index ties the list to the data. Picking a pair moves the destination box to its
 * database; picking a destination rewrites the pair and its line.
 */
#include "databases/new_routes_dialog.h"

#include "core/text.h"
#include "databases/folder_list.h"
#include "databases/routes.h"
#include "folders/database_list.h"

namespace ks::databases {

namespace {

using namespace new_routes;
using platform::ControlKind;

platform::DialogTemplate buildTemplate() {
    platform::DialogTemplate t{"NEWROUTES", "Route New Conferences", 520, 330};
    // The pair list has no kSorted flag because its line numbers index routes_; sorting it would
    // attach choices to the wrong keys. The destination box may be sorted, as its entries are
    // looked up by text.
    t.controls = {
        {-1,
         ControlKind::Static,
         "This packet has mail from conferences not routed yet.\n"
         "Choose where each one's mail goes; it is remembered for later packets.",
         {10, 8, 500, 36}},
        {kPairs, ControlKind::ListBox, "", {10, 48, 500, 170}, platform::kNotify},
        {-1, ControlKind::Static, "&To:", {10, 230, 34, 20}},
        {kDestination, ControlKind::ComboBox, "", {48, 226, 220, 200}, platform::kSorted},
        {kNewDb,
         ControlKind::Button,
         "&New DB",
         {276, 224, 80, 28},
         0,
         0,
         "Create a database to route to"},
        {kAllPersonal,
         ControlKind::Button,
         "Route all to &PERSONAL",
         {364, 224, 146, 28},
         0,
         0,
         "Every conference listed goes to the database PERSONAL"},
        {platform::kOkId,
         ControlKind::DefaultButton,
         "&Route",
         {10, 284, 90, 34},
         platform::kDefault,
         0,
         "Route the packet as listed"},
        {platform::kCancelId,
         ControlKind::Button,
         "&Skip",
         {110, 284, 90, 34},
         0,
         0,
         "Leave the mail of these conferences in the INBOX"},
        platform::helpButton({420, 284, 90, 34}),
    };
    return t;
}

} // namespace

const model::DialogResource& newRoutesDialog() {
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // every dialog that uses it.
    static const model::DialogResource r{
        buildTemplate(),
        {
            "The conferences of this packet that have no route yet, all at once.",
            "Pick a line, then the database its mail goes to (INBOX: nowhere).",
            "Route all to PERSONAL sends every one of them to PERSONAL.",
            "Skip leaves them in the INBOX. Each choice is remembered;",
            "change it later in Conferences | Route.",
        },
        "new-routes.html"};
    return r;
}

std::string newRouteLine(const std::string& key, const std::string& destination) {
    return key + "  ->  " + destination;
}

NewRoutesDialog::NewRoutesDialog(model::Session& session, const std::vector<std::string>& keys)
    : ResourceDialog(newRoutesDialog(), session), session_(session) {
    for (const auto& key : keys)
        routes_.emplace_back(key, std::string(kInboxDestination));
    on(kPairs, SelChange, &NewRoutesDialog::pairChosen);
    on(kDestination, SelChange, &NewRoutesDialog::destinationChosen);
    on(kAllPersonal, Clicked, &NewRoutesDialog::allPersonal);
    on(kNewDb, Clicked, &NewRoutesDialog::newDatabase);
    // Cancel needs its own handler because the caller reads routes() however the dialog ended;
    // without it, choices made before Skip would still be learned.
    on(platform::kCancelId, Clicked, &NewRoutesDialog::skip);
}

void NewRoutesDialog::onInit(platform::DialogHost& host) {
    auto& pairs = host.list(kPairs);
    pairs.clear();
    for (const auto& [key, destination] : routes_)
        pairs.append(newRouteLine(key, destination));
    auto& destinations = host.list(kDestination);
    destinations.clear();
    // No database yet is the usual case here: nothing to warn about.
    (void)folders::loadDatabaseList(session_.startDirectory, destinations);
    // INBOX is added to the loaded databases as a destination of its own. PERSONAL is added only
    // when no database supplied it, so that it is offered before it exists and not listed twice.
    destinations.add(kInboxDestination);
    if (destinations.findPrefix(kPersonalDatabase) == core::StringList::kNone)
        destinations.add(kPersonalDatabase);
    if (!pairs.empty()) pairs.select(0);
    // Brings the destination box in line with the first pair. With no pairs nothing is selected
    // and the call returns at its range check.
    pairChosen(host);
}

void NewRoutesDialog::pairChosen(platform::DialogHost& host) {
    int pair = host.list(kPairs).selected();
    // Covers a list without a selection, whose negative index must not reach routes_.
    if (pair < 0 || pair >= static_cast<int>(routes_.size())) return;
    auto& destinations = host.list(kDestination);
    destinations.select(destinations.findPrefix(routes_[pair].second));
}

void NewRoutesDialog::destinationChosen(platform::DialogHost& host) {
    auto& destinations = host.list(kDestination);
    if (destinations.selected() == core::StringList::kNone) return;
    // The text is trimmed because it becomes the stored destination, not just a label. If no pair
    // is selected, setDestination() drops the choice.
    setDestination(host, host.list(kPairs).selected(),
                   core::rightTrim(destinations.get(destinations.selected())));
}

// Changes the data and the visible line together, so they cannot drift apart. For the key "NODE :
// General - 1" and PERSONAL the line becomes "NODE : General - 1  ->  PERSONAL".
void NewRoutesDialog::setDestination(platform::DialogHost& host, int pair,
                                     const std::string& destination) {
    if (pair < 0 || pair >= static_cast<int>(routes_.size())) return;
    routes_[pair].second = destination;
    (void)host.list(kPairs).replace(pair, newRouteLine(routes_[pair].first, destination));
}

void NewRoutesDialog::allPersonal(platform::DialogHost& host) {
    for (int pair = 0; pair < static_cast<int>(routes_.size()); ++pair)
        setDestination(host, pair, std::string(kPersonalDatabase));
    // The loop changes the pairs but not the destination box, which would otherwise still show the
    // selected pair's former database.
    pairChosen(host);
}

void NewRoutesDialog::newDatabase(platform::DialogHost& host) {
    // addNewDatabase() leaves the new name selected in the box, so calling the handler directly
    // assigns it to the selected pair without counting on a SelChange for a selection made by
    // code.
    if (addNewDatabase(session_, host.list(kDestination))) destinationChosen(host);
}

void NewRoutesDialog::skip(platform::DialogHost& host) {
    // Resets the routes only; a database created with New DB in the meantime remains.
    for (auto& route : routes_)
        route.second = std::string(kInboxDestination);
    host.end(platform::kCancelId);
}

} // namespace ks::databases
