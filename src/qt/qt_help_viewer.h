#pragma once
// The help viewer: KS.HLP of the start directory opened by the desktop.

#include "platform/help_viewer.h"
#include "platform/ui.h"

namespace ks::qt {

class QtHelpViewer : public platform::HelpViewer {
  public:
    explicit QtHelpViewer(platform::Ui& ui) : ui_(ui) {}
    bool showIndex(const std::string& helpFile) override;

  private:
    platform::Ui& ui_;
};

} // namespace ks::qt
