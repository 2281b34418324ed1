#pragma once
// The "Mail Router" dialog (resource ROUTER): the learned routes, their
// destinations and the two routing switches; opened from the menu, or by the
// routing run with the key of a pair it meets for the first time.

#include <optional>
#include <string>

#include "databases/routes.h"
#include "model/dialog_resource.h"
#include "model/session.h"

namespace ks::databases {

namespace router {
constexpr int kKeys = 101, kDestinations = 102, kEnable = 103, kPersonal = 104, kNewDb = 525,
              kHelp = 205;
constexpr int kRouterSound = 23;
} // namespace router

const model::DialogResource& routerDialog();

class RouterDialog : public model::ResourceDialog {
  public:
    // Without a pending key the dialog edits the routes (from the menu);
    // with one it chooses the destination of that key.
    RouterDialog(model::Session& session, RouteList& routes,
                 std::optional<std::string> pendingKey = std::nullopt);

    void onInit(platform::DialogHost& host) override;

    // The destination chosen with OK, without the padding of the database
    // list's lines.
    const std::optional<std::string>& result() const { return result_; }

  private:
    void keyChosen(platform::DialogHost& host);
    void destinationChosen(platform::DialogHost& host);
    void newDatabase(platform::DialogHost& host);
    void accept(platform::DialogHost& host);
    std::string menuKey() const;
    void addOpenPacketKeys(core::StringList& keys) const;
    std::string selectedKey(platform::DialogHost& host) const;

    model::Session& session_;
    RouteList& routes_;
    std::optional<std::string> pending_;
    std::optional<std::string> result_;
};

} // namespace ks::databases
