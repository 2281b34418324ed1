#pragma once
// The help viewer: the user guide (HTML pages beside an index.html) shown in
// the program's own help window.

#include <memory>
#include <string>

#include "platform/help_viewer.h"
#include "platform/ui.h"

namespace ks::qt {

class HelpWindow;

class QtHelpViewer : public platform::HelpViewer {
  public:
    // guideDirectory holds the guide's pages (installedGuideDirectory()).
    QtHelpViewer(platform::Ui& ui, std::string guideDirectory);
    ~QtHelpViewer() override;
    [[nodiscard]] bool showIndex(const std::string& helpFile) override;
    [[nodiscard]] bool showPage(const std::string& helpFile, const std::string& page) override;
    // The guide's window once it has been opened, else null.
    HelpWindow* window() const { return window_.get(); }

  private:
    platform::Ui& ui_;
    std::string guideDirectory_;
    std::unique_ptr<HelpWindow> window_;
};

// Where the guide is: "help" beside the program (a build tree), else
// share/kestrelon/help of the prefix it was installed into. When neither
// holds the guide, the installed place, for the message that names it.
std::string installedGuideDirectory();

} // namespace ks::qt
