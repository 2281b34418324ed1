#pragma once
// "Route New Conferences" (resource NEWROUTES): every BBS and conference
// pair of a new packet that has no route yet, in one list, each with the
// database its mail goes to; asked once, before the packet is routed.

#include <string>
#include <utility>
#include <vector>

#include "model/dialog_resource.h"
#include "model/session.h"

namespace ks::databases {

namespace new_routes {
constexpr int kPairs = 101, kDestination = 102, kAllPersonal = 104, kNewDb = 525;
} // namespace new_routes

const model::DialogResource& newRoutesDialog();

// A pair's line in the list: "NODE : General - 1  ->  INBOX".
std::string newRouteLine(const std::string& key, const std::string& destination);

class NewRoutesDialog : public model::ResourceDialog {
  public:
    using Routes = std::vector<std::pair<std::string, std::string>>; // key, destination

    // Each key starts routed to the INBOX.
    NewRoutesDialog(model::Session& session, const std::vector<std::string>& keys);

    void onInit(platform::DialogHost& host) override;

    // The destination of every key: as chosen after Route, INBOX after Skip.
    const Routes& routes() const { return routes_; }

  private:
    void pairChosen(platform::DialogHost& host);
    void destinationChosen(platform::DialogHost& host);
    void allPersonal(platform::DialogHost& host);
    void newDatabase(platform::DialogHost& host);
    void skip(platform::DialogHost& host);
    void setDestination(platform::DialogHost& host, int pair, const std::string& destination);

    model::Session& session_;
    Routes routes_;
};

} // namespace ks::databases
