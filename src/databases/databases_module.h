#pragma once
// The message bases of the main window: Database|Manager (F5), Pack and
// Overview, Conferences|Route, and the routing of a newly opened packet.
// It owns the route list, read again with the other data files.

#include <functional>

#include "databases/overview.h"
#include "databases/routes.h"
#include "databases/routing.h"
#include "formats/current_bbs.h"
#include "model/module.h"
#include "model/session.h"
#include "packets/current_folder.h"

namespace ks::databases {

class DatabasesModule final : public model::Module {
  public:
    DatabasesModule(model::Session& session, packets::CurrentFolder& folder,
                    formats::CurrentBbs& bbs, std::function<OverviewColours()> colours);

    // The routing run over the packet in WORK, in the progress dialog.
    // False when routing stopped at a fault before its end.
    [[nodiscard]] bool routePacket();
    const RouteList& routes() const { return routes_; }
    // Where a done deed is told in the header panel ("Appended to ...").
    void tellNoticesTo(std::function<void(const std::string&)> notice) {
        notice_ = std::move(notice);
    }

    // Module.
    void readDataFiles() override { routes_.load(session_.startDirectory); }

  private:
    void manager();
    void router();
    void pack();
    void overview();
    std::optional<std::string> askRoute(const std::string& key);
    void askNewRoutes(const RoutingInput& input);

    model::Session& session_;
    packets::CurrentFolder& folder_;
    formats::CurrentBbs& bbs_;
    // The palette and window colours live above this layer; asked when drawn.
    std::function<OverviewColours()> colours_;
    RouteList routes_;
    std::function<void(const std::string&)> notice_;
};

} // namespace ks::databases
